# The programs as users get them: installed into a prefix, as a Debian
# package, as the DOS release zip; and their man pages. Read once every
# target is known, so that the tests see what the build makes. Label
# "packaging".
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

if(TARGET dos_release)
  add_test(NAME packaging.dos_release
    COMMAND bash ${packaging_scripts}/dos_release.sh ${DOS_RELEASE_ZIP} ${CMAKE_BINARY_DIR}/dos)
  set_tests_properties(packaging.dos_release PROPERTIES LABELS packaging TIMEOUT 60)
endif()
