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
set(program_paths)
foreach(program SCRLOOP.COM SCRONCE.COM BYTELOOM.EXE)
  list(APPEND program_paths ${CMAKE_BINARY_DIR}/dos/${program})
endforeach()
# How it is packed, also used by the zip's test to pack it again.
set(DOS_ZIP_SCRIPT ${PROJECT_SOURCE_DIR}/cmake/dos_zip.cmake)
set(DOS_ZIP_DEFINITIONS -DPROGRAMS_DIR=${CMAKE_BINARY_DIR}/dos
    -DTEXTS_DIR=${SHIPPED_TEXTS_DIR} -DZIP_PROGRAM=${ZIP_PROGRAM})
add_custom_command(OUTPUT ${DOS_RELEASE_ZIP}
  COMMAND ${CMAKE_COMMAND} ${DOS_ZIP_DEFINITIONS} -DRELEASE_DATE_FILE=${RELEASE_DATE_FILE}
          -DSTAGING=${CMAKE_BINARY_DIR}/dos-release -DOUT=${DOS_RELEASE_ZIP} -P ${DOS_ZIP_SCRIPT}
  DEPENDS ${program_paths} ${RELEASE_DATE_FILE} ${DOS_ZIP_SCRIPT}
          ${SHIPPED_TEXTS_DIR}/FILE_ID.DIZ ${SHIPPED_TEXTS_DIR}/README.TXT
  COMMENT "Packing the DOS release BLINTRO.ZIP"
  VERBATIM)
add_custom_target(dos_release ALL DEPENDS ${DOS_RELEASE_ZIP})
add_dependencies(dos_release dos_SCRLOOP_COM dos_SCRONCE_COM dos_BYTELOOM_EXE)
