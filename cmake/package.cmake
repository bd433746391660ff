# The Debian package: `cpack -G DEB` in the build tree after a build, or
# `cmake --build BUILD --target package`. Its dependencies come from the
# libraries the programs link (dpkg-shlibdeps); the files are those that
# `cmake --install` puts under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PACKAGE_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "VGA invitation scroller and file-to-db-lines converter")
set(CPACK_PACKAGE_DESCRIPTION "\
Three small programs written for MS-DOS on a VGA PC, here as native Linux
programs and as the DOS programs themselves.

scrloop and scronce are an invitation scroller in VGA mode 13h: a message
runs across the bottom of the screen and stamps the event's title, date and
place onto title lines above it. They show it in a window, or in braille
characters in a terminal without a display. scrloop repeats the message
until a key is pressed, scronce shows it once.

byteloom turns any file into assembler db lines of decimal byte values.

invitation puts your own titles and text into the scroller's programs and
pages; introshot saves frames of the scroller as pictures. The DOS programs
SCRLOOP.COM, SCRONCE.COM and BYTELOOM.EXE, and the scrollers as web pages
that need nothing but a browser, are in /usr/share/byteloom-intro.")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${PACKAGE_MAINTAINER})
# Its main programs are the scrollers, in /usr/games.
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Only `invitation video` runs it, and it is large: recommended, not needed.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS ffmpeg)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Every archive's modes fixed, whatever the builder's umask: the staged
# files' before they are packed, the .deb's own members after.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/package_modes.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/package_files_modes.cmake)

# Every member of the .deb dated at the release (cmake/release_date.cmake),
# so that two packages of one commit are the same bytes. cpack reads this
# file when it runs; a SOURCE_DATE_EPOCH given to cpack itself wins.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackReleaseDate.cmake)
file(CONFIGURE OUTPUT ${CPACK_PROJECT_CONFIG_FILE} CONTENT [[
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} @RELEASE_DATE_EPOCH@)
endif()
if(CPACK_GENERATOR STREQUAL "TXZ")
  set(CPACK_INSTALLED_DIRECTORIES "")
  set(CPACK_PACKAGING_INSTALL_PREFIX "/")
  set(CPACK_INSTALL_SCRIPTS @PROJECT_SOURCE_DIR@/cmake/tracked_files.cmake)
endif()
]] @ONLY)

# The source archive, `cpack --config CPackSourceConfig.cmake` or
# `cmake --build BUILD --target package_source`: the tracked files of the
# last commit (cmake/tracked_files.cmake) under one folder,
# byteloom-intro-1.01/, in BUILD/byteloom-intro-1.01.tar.xz.
set(CPACK_SOURCE_GENERATOR TXZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME ${PACKAGE_NAME}-${PACKAGE_VERSION})
set(CPACK_TRACKED_SOURCE_DIR ${PROJECT_SOURCE_DIR})

include(CPack)
