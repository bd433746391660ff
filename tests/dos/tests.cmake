# The DOS programs against the host build, in three places: the Unicorn
# runner (exact frames and converter runs, fast), real DOSBox (keystroke at
# start, converter cases, ERRORLEVEL) and DOSBox's debugger under tmux
# (exact frames on a real emulated VGA). Every test is bounded in time and
# labelled "dos" and by its place: "runner", "dosbox" or "debugger".
if(NOT TARGET dos_SCRLOOP_COM)
  return()
endif()

set(dos_programs ${CMAKE_BINARY_DIR}/dos)
set(dos_test_scripts ${CMAKE_CURRENT_LIST_DIR})
set(dos_test_work ${CMAKE_BINARY_DIR}/dos-tests)
set(dosrun $<TARGET_FILE:dosrun>)
set(introshot $<TARGET_FILE:introshot>)
set(host_byteloom $<TARGET_FILE:byteloom>)

# Two helper programs for the DOSBox tests, built by the same toolchain as
# the programs under test.
function(add_dos_test_helper file source)
  set(out ${dos_test_work}/${file})
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dos_test_work}
    COMMAND ${CMAKE_CXX_COMPILER} -m16 -nostdlib -static -Wl,--build-id=none
            -Wl,--no-warn-rwx-segments -L ${PROJECT_SOURCE_DIR}/platform/dos
            -T ${PROJECT_SOURCE_DIR}/platform/dos/com.ld -o ${out}.elf
            ${dos_test_scripts}/${source}
    COMMAND ${CMAKE_OBJCOPY} -O binary ${out}.elf ${out}
    DEPENDS ${dos_test_scripts}/${source} ${PROJECT_SOURCE_DIR}/platform/dos/com.ld
    COMMENT "Linking DOS test helper ${file}")
  string(MAKE_C_IDENTIFIER "dos_test_${file}" target)
  add_custom_target(${target} ALL DEPENDS ${out})
endfunction()
add_dos_test_helper(STUFFKEY.COM stuff_key.S)
add_dos_test_helper(SCRSTATE.COM screen_state.S)
set(stuff_key ${dos_test_work}/STUFFKEY.COM)
set(screen_state ${dos_test_work}/SCRSTATE.COM)

# --- Unicorn runner --------------------------------------------------------

# The frames the host tests check: the first with a lit pixel, the three
# title stamps, the end of the message, and for LOOP the same first frames
# of the second pass.
add_frame_tests(dos.runner SCRONCE 120 STORED_REFERENCES
  CAPTURE ${dos_test_scripts}/runner_frames.sh ${dosrun} ${introshot}
          ${dos_programs}/SCRONCE.COM ONCE
  FRAMES 18 313 320 633 953 10665)
add_frame_tests(dos.runner SCRLOOP 120 STORED_REFERENCES
  CAPTURE ${dos_test_scripts}/runner_frames.sh ${dosrun} ${introshot}
          ${dos_programs}/SCRLOOP.COM LOOP
  FRAMES 18 313 320 633 953 10665 10683 10978 10985)

foreach(program SCRONCE SCRLOOP)
  set(policy LOOP)
  if(program STREQUAL SCRONCE)
    set(policy ONCE)
  endif()
  add_test(NAME dos.runner.${program}.key_waiting_at_start
    COMMAND bash ${dos_test_scripts}/key_at_start_in_runner.sh ${dosrun} ${introshot}
            ${dos_programs}/${program}.COM ${policy}
            ${dos_test_work}/key.${program})
  set_tests_properties(dos.runner.${program}.key_waiting_at_start PROPERTIES
    TIMEOUT 30 LABELS "dos;runner")
endforeach()

set(converter_cases
  empty-source 256-bytes 257-bytes random-1MiB 16MiB-and-1-byte missing-source
  uncreatable-destination destination-is-source destination-is-source-by-drive
  destination-is-source-through-directory destination-is-source-in-lower-case
  destination-differs-in-first-byte destination-differs-in-last-byte write-fails-at-size-limit
  write-short-on-a-full-disk one-name)
foreach(case IN LISTS converter_cases)
  set(name dos.runner.BYTELOOM.${case})
  add_test(NAME ${name}
    COMMAND bash ${dos_test_scripts}/converter_in_runner.sh ${dosrun} ${host_byteloom}
            ${dos_programs}/BYTELOOM.EXE ${case} ${dos_test_work}/converter.${case})
  set_tests_properties(${name} PROPERTIES TIMEOUT 300 LABELS "dos;runner")
endforeach()
# A minute and a half; the host's large-source test covers the same counter
# in a second.
mark_slow_tests(dos.runner.BYTELOOM.16MiB-and-1-byte)

# --- Real DOSBox -----------------------------------------------------------

foreach(program SCRONCE SCRLOOP)
  set(name dos.dosbox.${program}.key_waiting_at_start)
  add_test(NAME ${name}
    COMMAND bash ${dos_test_scripts}/dosbox_key_waiting.sh ${dos_programs}/${program}.COM
            ${stuff_key} ${screen_state} ${dos_test_work}/dosbox-key.${program})
  set_tests_properties(${name} PROPERTIES TIMEOUT 60 LABELS "dos;dosbox")
endforeach()

set(dosbox_converter_cases
  empty-source 257-bytes missing-source uncreatable-destination destination-is-source
  destination-is-source-by-drive destination-is-source-through-directory
  destination-is-source-in-lower-case destination-differs-in-first-byte
  destination-differs-in-last-byte one-name)
set(work ${dos_test_work}/dosbox-converter)
add_test(NAME dos.dosbox.BYTELOOM.run
  COMMAND bash ${dos_test_scripts}/dosbox_converter.sh ${dos_programs}/BYTELOOM.EXE
          ${work} ${dosbox_converter_cases})
set_tests_properties(dos.dosbox.BYTELOOM.run PROPERTIES
  FIXTURES_SETUP dosbox_converter TIMEOUT 90 LABELS "dos;dosbox")
foreach(case IN LISTS dosbox_converter_cases)
  set(name dos.dosbox.BYTELOOM.${case})
  add_test(NAME ${name}
    COMMAND bash ${dos_test_scripts}/dosbox_converter_compare.sh ${host_byteloom}
            ${work} ${case})
  set_tests_properties(${name} PROPERTIES
    FIXTURES_REQUIRED dosbox_converter TIMEOUT 30 LABELS "dos;dosbox")
endforeach()

# Destinations whose names do not say what they are: one folder as C: and
# D:, which TRUENAME cannot tie to one file, and the console device.
add_test(NAME dos.dosbox.BYTELOOM.destinations-unknown-by-name
  COMMAND bash ${dos_test_scripts}/dosbox_destinations.sh ${dos_programs}/BYTELOOM.EXE
          ${host_byteloom} ${dos_test_work}/dosbox-destinations)
set_tests_properties(dos.dosbox.BYTELOOM.destinations-unknown-by-name PROPERTIES
  TIMEOUT 90 LABELS "dos;dosbox")

# --- DOSBox's debugger -----------------------------------------------------

add_frame_tests(dos.debugger SCRLOOP 180 STORED_REFERENCES
  CAPTURE ${dos_test_scripts}/debugger_frames.sh ${introshot}
          ${dos_programs}/SCRLOOP.COM LOOP
  FRAMES 18 313 320 633 953)

