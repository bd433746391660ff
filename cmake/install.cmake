# What `cmake --install` puts where, as a Debian package has them: the
# scrollers in games/ (their man pages are in section 6), the other host
# programs in bin/, the DOS programs, the web pages and the editor in
# share/byteloom-intro/, the man pages compressed in share/man/, and a
# users' README with the copyright and the changelog in
# share/doc/byteloom-intro/. PACKAGE_DATA_DIR is set beside the package's
# name.
set(PACKAGE_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/${PACKAGE_NAME})
set(GAMES_INSTALL_DIR games)

install(TARGETS scrloop scronce RUNTIME DESTINATION ${GAMES_INSTALL_DIR})
install(TARGETS byteloom introshot invitation RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (`--strip`, and so the Debian package) also drops the
# compiler's .comment section, as Debian's dh_strip does.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program ${GAMES_INSTALL_DIR}/scrloop ${GAMES_INSTALL_DIR}/scronce
                    ${CMAKE_INSTALL_BINDIR}/byteloom ${CMAKE_INSTALL_BINDIR}/introshot
                    ${CMAKE_INSTALL_BINDIR}/invitation)
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${program}\"
                      COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()")

if(DOS_PROGRAMS)
  install(FILES ${CMAKE_BINARY_DIR}/dos/SCRLOOP.COM ${CMAKE_BINARY_DIR}/dos/SCRONCE.COM
                ${CMAKE_BINARY_DIR}/dos/BYTELOOM.EXE
          DESTINATION ${PACKAGE_DATA_DIR})
endif()
if(WEB_PAGES)
  install(FILES ${CMAKE_BINARY_DIR}/web/scrloop.html ${CMAKE_BINARY_DIR}/web/scronce.html
          DESTINATION ${PACKAGE_DATA_DIR})
endif()
if(TARGET web_editor)
  install(FILES ${CMAKE_BINARY_DIR}/web/editor.html DESTINATION ${PACKAGE_DATA_DIR})
endif()

# Compressed as Debian wants them: gzip at its best, without a name or time
# inside, so that two builds give the same bytes.
find_program(GZIP_PROGRAM gzip REQUIRED)
function(add_gzipped_file target source gzipped)
  add_custom_command(OUTPUT ${gzipped}
    COMMAND ${GZIP_PROGRAM} -9 -n -c ${source} > ${gzipped}
    DEPENDS ${source}
    VERBATIM)
  set_property(TARGET ${target} APPEND PROPERTY SOURCES ${gzipped})
endfunction()

add_custom_target(compressed_docs ALL)
foreach(page byteloom.1 introshot.1 invitation.1 scrloop.6 scronce.6)
  string(REGEX REPLACE ".*\\." "" section ${page})
  set(gzipped ${CMAKE_BINARY_DIR}/man/${page}.gz)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/man)
  add_gzipped_file(compressed_docs ${PROJECT_SOURCE_DIR}/docs/man/${page} ${gzipped})
  install(FILES ${gzipped} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()

# Signed by the package's maintainer (PACKAGE_MAINTAINER, CMakeLists.txt).
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${CMAKE_BINARY_DIR}/changelog @ONLY)
add_gzipped_file(compressed_docs ${CMAKE_BINARY_DIR}/changelog ${CMAKE_BINARY_DIR}/changelog.gz)
install(FILES ${SHIPPED_TEXTS_DIR}/README ${SHIPPED_TEXTS_DIR}/copyright
              ${CMAKE_BINARY_DIR}/changelog.gz
        DESTINATION ${PACKAGE_DOC_DIR})
# The section is games, and some programs are not: lintian is told why.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ${PACKAGE_NAME})
