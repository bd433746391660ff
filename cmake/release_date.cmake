# RELEASE_DATE_EPOCH: the date the release's files carry (the .deb's members,
# the DOS zip's), in seconds since 1970 UTC, so that two builds of one commit
# give the same bytes. SOURCE_DATE_EPOCH when set, as reproducible builds
# agree; else the last commit's date; else, in an unpacked source archive,
# the date of its files, which git archive sets to the commit's.
# RELEASE_DATE_FILE holds it, rewritten only when it changes, for the
# commands that use it to depend on.
set(RELEASE_DATE_FILE ${CMAKE_BINARY_DIR}/release-date.txt)
function(find_release_date)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(RELEASE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH} PARENT_SCOPE)
    return()
  endif()
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --show-toplevel --absolute-git-dir
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE git_places OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    string(REPLACE "\n" ";" git_places "${git_places}")
    list(LENGTH git_places found)
    if(found EQUAL 2)
      list(GET git_places 0 git_top)
      list(GET git_places 1 git_dir)
      file(REAL_PATH ${git_top} git_top)
      file(REAL_PATH ${PROJECT_SOURCE_DIR} source_top)
    endif()
    # Only this tree's own repository: not one it was unpacked inside.
    if(found EQUAL 2 AND git_top STREQUAL source_top)
      execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
                      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                      OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE)
      set(RELEASE_DATE_EPOCH ${epoch} PARENT_SCOPE)
      if(EXISTS ${git_dir}/logs/HEAD)
        # A new commit or checkout takes the build to its date.
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${git_dir}/logs/HEAD)
      endif()
      return()
    endif()
  endif()
  file(TIMESTAMP ${PROJECT_SOURCE_DIR}/CMakeLists.txt epoch "%s" UTC)
  set(RELEASE_DATE_EPOCH ${epoch} PARENT_SCOPE)
endfunction()

find_release_date()
file(CONFIGURE OUTPUT ${RELEASE_DATE_FILE} CONTENT "${RELEASE_DATE_EPOCH}\n")
