# The programs as users get them: installed into a prefix, as a Debian
# package, as the DOS release zip, as the source archive; their man pages
# and the README's pictures. Read once every target is known, so that the
# tests see what the build makes. Label "packaging".
set(packaging_scripts ${CMAKE_CURRENT_LIST_DIR})

add_test(NAME packaging.man_pages
  COMMAND bash ${packaging_scripts}/man_pages.sh ${PROJECT_SOURCE_DIR}/docs/man)
add_test(NAME packaging.installed_programs
  COMMAND bash ${packaging_scripts}/installed_programs.sh ${CMAKE_BINARY_DIR}
          ${PROJECT_SOURCE_DIR}/docs/man $<BOOL:${DOS_PROGRAMS}> $<BOOL:${WEB_PAGES}>)
add_test(NAME packaging.debian_package
  COMMAND bash ${packaging_scripts}/debian_package.sh ${CMAKE_BINARY_DIR})
set_tests_properties(packaging.man_pages packaging.installed_programs packaging.debian_package
  PROPERTIES LABELS packaging TIMEOUT 300)
# cpack builds the tree again before it installs, and both write the build
# tree's install manifest: never at once.
set_tests_properties(packaging.installed_programs packaging.debian_package
  PROPERTIES RESOURCE_LOCK build_tree_install)

# The README's first command where only some of the tests' packages are
# installed: the programs build and the line names what is missing.
add_test(NAME packaging.without_test_packages
  COMMAND bash ${packaging_scripts}/without_test_packages.sh ${PROJECT_SOURCE_DIR})
set_tests_properties(packaging.without_test_packages PROPERTIES LABELS packaging TIMEOUT 300)

# The source archive is made from the repository: not from an unpacked one.
if(EXISTS ${PROJECT_SOURCE_DIR}/.git)
  add_test(NAME packaging.source_archive
    COMMAND bash ${packaging_scripts}/source_archive.sh ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR})
  add_test(NAME packaging.source_archive_builds
    COMMAND bash ${packaging_scripts}/source_archive.sh --build ${CMAKE_BINARY_DIR}
            ${PROJECT_SOURCE_DIR})
  add_test(NAME packaging.copyright_years
    COMMAND bash ${packaging_scripts}/copyright_years.sh ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR})
  set_tests_properties(packaging.source_archive packaging.source_archive_builds
                       packaging.copyright_years
    PROPERTIES LABELS packaging TIMEOUT 300)
  # Building the unpacked archive takes as long as a build; cpack builds
  # this tree again to package it.
  mark_slow_tests(packaging.source_archive_builds)
  set_tests_properties(packaging.source_archive_builds PROPERTIES RESOURCE_LOCK build_tree_install)
endif()

if(TARGET dos_release)
  # It packs the zip again beside itself, as the build does. A cpack run
  # may rebuild the tree's zip meanwhile: never at once.
  add_test(NAME packaging.dos_release
    COMMAND bash ${packaging_scripts}/dos_release.sh ${CMAKE_BINARY_DIR} ${DOS_ZIP_SCRIPT}
            ${DOS_ZIP_DEFINITIONS})
  set_tests_properties(packaging.dos_release PROPERTIES LABELS packaging TIMEOUT 120
    RESOURCE_LOCK build_tree_install)
endif()

if(TARGET readme_pictures)
  add_test(NAME packaging.readme_pictures
    COMMAND ${README_PICTURES_COMMAND} --check ${PROJECT_SOURCE_DIR}/docs
            $<TARGET_FILE:introshot> ${CMAKE_BINARY_DIR}/web ${WEB_BROWSER})
  set_tests_properties(packaging.readme_pictures PROPERTIES LABELS packaging TIMEOUT 60)
endif()
