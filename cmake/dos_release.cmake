# The DOS release archive, as DOS software is shipped: one zip holding the
# three programs, a FILE_ID.DIZ and a README.TXT with CR LF line ends, every
# name in 8.3 capitals. `cmake --build BUILD --target dos_release` makes
# BUILD/BLINTRO.ZIP.
if(NOT DOS_PROGRAMS)
  return()
endif()
find_program(ZIP_PROGRAM zip)
if(NOT ZIP_PROGRAM)
  message(STATUS "No zip: no DOS release archive")
  return()
endif()

set(DOS_RELEASE_ZIP ${CMAKE_BINARY_DIR}/BLINTRO.ZIP)
set(staging ${CMAKE_BINARY_DIR}/dos-release)
set(programs SCRLOOP.COM SCRONCE.COM BYTELOOM.EXE)
set(texts FILE_ID.DIZ README.TXT)
set(members ${programs} ${texts})
set(program_paths)
foreach(program IN LISTS programs)
  list(APPEND program_paths ${CMAKE_BINARY_DIR}/dos/${program})
endforeach()
file(MAKE_DIRECTORY ${staging})
set(text_commands)
foreach(text IN LISTS texts)
  list(APPEND text_commands COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/packaging/${text}
       -DOUT=${staging}/${text} -P ${PROJECT_SOURCE_DIR}/cmake/crlf_text.cmake)
endforeach()

# Every member dated at the release (cmake/release_date.cmake) and with one
# mode, so that two builds of one commit give the same zip. A zip holds
# local times: zip runs in UTC, whatever the builder's time zone.
add_custom_command(OUTPUT ${DOS_RELEASE_ZIP}
  COMMAND ${CMAKE_COMMAND} -E copy ${program_paths} ${staging}
  ${text_commands}
  COMMAND chmod 0644 ${members}
  COMMAND ${CMAKE_COMMAND} -E env TZ=UTC touch -d @${RELEASE_DATE_EPOCH} ${members}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${DOS_RELEASE_ZIP}.new
  COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${ZIP_PROGRAM} -X -q -9 ${DOS_RELEASE_ZIP}.new ${members}
  COMMAND ${CMAKE_COMMAND} -E rename ${DOS_RELEASE_ZIP}.new ${DOS_RELEASE_ZIP}
  WORKING_DIRECTORY ${staging}
  DEPENDS ${program_paths} ${RELEASE_DATE_FILE} ${PROJECT_SOURCE_DIR}/packaging/FILE_ID.DIZ
          ${PROJECT_SOURCE_DIR}/packaging/README.TXT
          ${PROJECT_SOURCE_DIR}/cmake/crlf_text.cmake
  COMMENT "Packing the DOS release BLINTRO.ZIP"
  VERBATIM)
add_custom_target(dos_release ALL DEPENDS ${DOS_RELEASE_ZIP})
add_dependencies(dos_release dos_SCRLOOP_COM dos_SCRONCE_COM dos_BYTELOOM_EXE)
