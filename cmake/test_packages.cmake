# Whether the tests, the DOS runner and the benchmarks can be built: the
# packages they need beyond the programs' own (tools/install-test-packages.sh
# installs them). CTest's switch BUILD_TESTING decides; left unset, it
# follows what is found, so that a machine with only some of them (GoogleTest
# and nothing else is common) still builds the programs, and says what is
# missing. Given on the command line, -DBUILD_TESTING=ON insists: the
# test folders' own REQUIRED searches then fail on what is missing.

# missing_test_packages(OUT): the missing ones, each with its Debian package.
function(missing_test_packages out)
  set(missing)
  find_package(GTest QUIET)
  if(NOT GTest_FOUND)
    list(APPEND missing "GoogleTest (libgtest-dev)")
  endif()
  find_package(PkgConfig QUIET)
  if(NOT PKG_CONFIG_FOUND)
    list(APPEND missing "pkg-config")
  else()
    pkg_check_modules(TEST_UNICORN QUIET unicorn)
    if(NOT TEST_UNICORN_FOUND)
      list(APPEND missing "Unicorn (libunicorn-dev)")
    endif()
  endif()
  find_package(X11 QUIET)
  if(NOT X11_Xdamage_FOUND)
    list(APPEND missing "the X damage extension's headers (libxdamage-dev)")
  endif()
  set(${out} "${missing}" PARENT_SCOPE)
endfunction()

# A value this file chose is chosen again at every configure, so that
# installing the packages later brings the tests in; a value the user gave
# (on the first configure, or by changing the cache since) stays.
if(NOT DEFINED BUILD_TESTING OR
   (DEFINED TESTS_BY_PACKAGES AND NOT BUILD_TESTING STREQUAL TESTS_BY_PACKAGES))
  if(DEFINED TESTS_BY_PACKAGES)
    unset(TESTS_BY_PACKAGES CACHE)  # the user's choice from now on
  else()
    set(choose_by_packages ON)
  endif()
endif()
if(choose_by_packages OR DEFINED TESTS_BY_PACKAGES)
  missing_test_packages(missing)
  if(missing)
    list(JOIN missing ", " missing)
    message(STATUS "Building the programs without the tests: missing ${missing} "
                   "(bash tools/install-test-packages.sh installs what the tests need)")
    set(tests_found OFF)
  else()
    set(tests_found ON)
  endif()
  set(BUILD_TESTING ${tests_found} CACHE BOOL
      "Build the tests, the DOS runner and the benchmarks" FORCE)
  set(TESTS_BY_PACKAGES ${tests_found} CACHE INTERNAL "BUILD_TESTING as the packages found set it")
endif()
