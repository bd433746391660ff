# invitation make against the built DOS programs: what it writes, and what
# it leaves alone.
if(NOT TARGET dos_SCRLOOP_COM)
  return()
endif()
set(invitation_tests ${CMAKE_CURRENT_LIST_DIR})
set(built_web_pages 0)
if(TARGET web_pages)
  set(built_web_pages 1)
endif()

find_package(Python3 COMPONENTS Interpreter)  # make_page.py, for the pages' header
add_executable(invitation_make_tests ${invitation_tests}/make_test.cpp)
target_compile_definitions(invitation_make_tests PRIVATE
  INVITATION_PATH="$<TARGET_FILE:invitation>"
  INTROSHOT_PATH="$<TARGET_FILE:introshot>"
  BUILT_DOS_DIR="${CMAKE_BINARY_DIR}/dos"
  BUILT_WEB_DIR="${CMAKE_BINARY_DIR}/web" BUILT_WEB_PAGES=${built_web_pages}
  PYTHON="${Python3_EXECUTABLE}" MAKE_PAGE="${PROJECT_SOURCE_DIR}/platform/web/make_page.py"
  INSTALLED_PROGRAMS_DIR="${INSTALLED_PROGRAMS_DIR}"
  BUILD_INVITATION="${INVITATION}"
  PARTY_INVITATION="${invitation_tests}/party.txt"
  STOCK_PREVIEW="${PROJECT_SOURCE_DIR}/docs/scroller.png")
target_link_libraries(invitation_make_tests PRIVATE
  child_process invitation_programs GTest::gtest_main)
add_dependencies(invitation_make_tests invitation introshot dos_SCRLOOP_COM dos_SCRONCE_COM)
gtest_discover_tests(invitation_make_tests PROPERTIES TIMEOUT 120 LABELS invitation)

add_executable(invitation_make_failure_tests ${invitation_tests}/make_failure_test.cpp)
target_compile_definitions(invitation_make_failure_tests PRIVATE
  INVITATION_PATH="$<TARGET_FILE:invitation>"
  INTROSHOT_PATH="$<TARGET_FILE:introshot>"
  BUILT_DOS_DIR="${CMAKE_BINARY_DIR}/dos" BUILT_WEB_PAGES=${built_web_pages}
  INSTALLED_PROGRAMS_DIR="${INSTALLED_PROGRAMS_DIR}"
  STOCK_INVITATION="${PROJECT_SOURCE_DIR}/intro/invitation.txt"
  PARTY_INVITATION="${invitation_tests}/party.txt")
target_include_directories(invitation_make_failure_tests PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(invitation_make_failure_tests PRIVATE child_process invitation_files GTest::gtest_main)
add_dependencies(invitation_make_failure_tests invitation introshot dos_SCRLOOP_COM dos_SCRONCE_COM)
gtest_discover_tests(invitation_make_failure_tests PROPERTIES TIMEOUT 120 LABELS invitation)

# util-linux's, to run a case as an ordinary user when the tests run as root.
find_program(SETPRIV setpriv)
add_executable(invitation_make_words_tests ${invitation_tests}/make_words_test.cpp)
target_compile_definitions(invitation_make_words_tests PRIVATE
  INVITATION_PATH="$<TARGET_FILE:invitation>" NAMED_PAGE="$<TARGET_FILE:named_page>"
  BUILT_DOS_DIR="${CMAKE_BINARY_DIR}/dos"
  BUILT_WEB_DIR="${CMAKE_BINARY_DIR}/web" BUILT_WEB_PAGES=${built_web_pages}
  PYTHON="${Python3_EXECUTABLE}" MAKE_PAGE="${PROJECT_SOURCE_DIR}/platform/web/make_page.py"
  PAGE_TEMPLATE="$<$<TARGET_EXISTS:web_pages>:$<TARGET_PROPERTY:web_pages,PAGE_TEMPLATE>>"
  MESSAGE_SYMBOL="$<$<TARGET_EXISTS:web_pages>:$<TARGET_PROPERTY:web_pages,MESSAGE_SYMBOL>>"
  PAGE_DRIVER="$<$<TARGET_EXISTS:web_pages>:$<TARGET_PROPERTY:web_pages,PAGE_DRIVER>>"
  ESBUILD="$<$<TARGET_EXISTS:web_pages>:$<TARGET_PROPERTY:web_pages,ESBUILD>>"
  PARTY_INVITATION="${invitation_tests}/party.txt" SETPRIV="${SETPRIV}")
target_include_directories(invitation_make_words_tests PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(invitation_make_words_tests PRIVATE child_process GTest::gtest_main)
add_dependencies(invitation_make_words_tests invitation named_page dos_SCRLOOP_COM dos_SCRONCE_COM)
gtest_discover_tests(invitation_make_words_tests PROPERTIES TIMEOUT 120 LABELS invitation)

# Made without a compiler or compiled with the option: the same programs.
set(invitation_work ${CMAKE_BINARY_DIR}/invitation-tests)
set(option_build_targets dos_SCRLOOP_COM dos_SCRONCE_COM)
set(option_build_files dos/SCRLOOP.COM dos/SCRONCE.COM)
if(TARGET web_pages)
  list(APPEND option_build_targets web_pages)
  list(APPEND option_build_files web/scrloop.html web/scronce.html)
endif()
add_test(NAME invitation.made_equals_option_build
  COMMAND bash ${invitation_tests}/made_equals_option_build.sh
          $<TARGET_FILE:invitation> ${invitation_tests}/party.txt
          ${PROJECT_SOURCE_DIR} ${invitation_work}/option-build
          ${option_build_targets} -- ${option_build_files})
# The second build uses this one's compilers.
set_tests_properties(invitation.made_equals_option_build PROPERTIES
  TIMEOUT 300 LABELS invitation
  ENVIRONMENT "CC=${CMAKE_C_COMPILER};CXX=${CMAKE_CXX_COMPILER}")

# The made SCRLOOP.COM in DOSBox's debugger against introshot --invitation,
# at the first and the last title stamp.
add_frame_tests(invitation.debugger SCRLOOP 180
  CAPTURE ${invitation_tests}/made_program_frames.sh $<TARGET_FILE:invitation>
          $<TARGET_FILE:introshot> ${invitation_tests}/party.txt
          ${invitation_tests}/../dos/debugger_frames.sh
  FRAMES 313 953)

# The made pages in headless Chromium against introshot --invitation.
if(WEB_TESTS)
  add_test(NAME invitation.web_frames
    COMMAND bash ${invitation_tests}/made_pages_in_browser.sh
            $<TARGET_FILE:invitation> $<TARGET_FILE:introshot>
            ${invitation_tests}/party.txt ${invitation_tests}/../web/web_page_test.py
            ${WEB_BROWSER} ${invitation_work}/web-frames)
  set_tests_properties(invitation.web_frames PROPERTIES TIMEOUT 180 LABELS web)
endif()

# The made programs on the kernel's own FAT, as DOS (DOSBox on the image)
# finds them: proper 8.3 names, and SCRLOOP.COM runs from the stick.
add_test(NAME invitation.vfat_stick_in_dosbox
  COMMAND bash ${invitation_tests}/made_on_vfat_in_dosbox.sh $<TARGET_FILE:invitation>
          ${invitation_tests}/party.txt ${stuff_key} ${invitation_work}/vfat-stick)
set_tests_properties(invitation.vfat_stick_in_dosbox PROPERTIES
  TIMEOUT 120 LABELS "invitation;dosbox" SKIP_RETURN_CODE 77)
