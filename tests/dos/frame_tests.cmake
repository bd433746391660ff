# add_frame_tests, for every test of a DOS program's frames against the host
# build's (the runner's and the debugger's here, the made invitation's).

# Stored hashes of the stock invitation's frames, which no build produces
# (reference_frames.txt): reference_frame_<PROGRAM>_<FRAME> holds each. A
# build of another invitation has none.
set(reference_frames ${CMAKE_CURRENT_LIST_DIR}/reference_frames.txt)
if(INVITATION STREQUAL "${PROJECT_SOURCE_DIR}/intro/invitation.txt")
  file(STRINGS ${reference_frames} reference_lines REGEX "^[A-Z]")
  foreach(line IN LISTS reference_lines)
    string(REPLACE " " ";" fields "${line}")
    list(GET fields 0 program)
    list(GET fields 1 frame)
    list(GET fields 2 hash)
    set_property(GLOBAL PROPERTY reference_frame_${program}_${frame} ${hash})
  endforeach()
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${reference_frames})

# One capture of FRAMES by CAPTURE (a script and its arguments up to the work
# directory), then one comparison test per frame, named
# PREFIX.PROGRAM.frame_FRAME: DOS against host and, with STORED_REFERENCES,
# against the stored hash. PREFIX ends in the place the DOS program runs
# ("runner", "debugger"), which labels the tests with "dos".
function(add_frame_tests prefix program timeout)
  cmake_parse_arguments(PARSE_ARGV 3 arg "STORED_REFERENCES" "" "CAPTURE;FRAMES")
  string(REGEX MATCH "[a-z]+$" place ${prefix})
  set(fixture ${prefix}.${program})
  set(work ${CMAKE_BINARY_DIR}/dos-tests/${prefix}.${program})
  add_test(NAME ${prefix}.${program}.capture
    COMMAND bash ${arg_CAPTURE} ${work} ${arg_FRAMES})
  set_tests_properties(${prefix}.${program}.capture PROPERTIES
    FIXTURES_SETUP ${fixture} TIMEOUT ${timeout} LABELS "dos;${place}")
  foreach(frame IN LISTS arg_FRAMES)
    string(LENGTH "0000${frame}" length)
    math(EXPR start "${length} - 5")
    string(SUBSTRING "0000${frame}" ${start} 5 padded)
    set(name ${prefix}.${program}.frame_${frame})
    set(reference)
    if(arg_STORED_REFERENCES)
      get_property(reference GLOBAL PROPERTY reference_frame_${program}_${frame})
    endif()
    add_test(NAME ${name}
      COMMAND bash ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/frame_matches.sh
              ${work}/dos/frame-${padded}.raw ${work}/host/frame-${padded}.raw ${reference})
    set_tests_properties(${name} PROPERTIES
      FIXTURES_REQUIRED ${fixture} TIMEOUT 10 LABELS "dos;${place}")
  endforeach()
endfunction()
