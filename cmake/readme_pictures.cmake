# `cmake --build BUILD --target readme_pictures` makes the README's pictures
# in BUILD/docs/ (tools/readme-pictures.sh); copied into docs/ they are the
# README's. They need the web pages and the headless Chromium their tests
# use (tests/CMakeLists.txt finds it).
if(NOT TARGET web_pages OR NOT WEB_TESTS)
  return()
endif()
set(README_PICTURES_COMMAND bash ${PROJECT_SOURCE_DIR}/tools/readme-pictures.sh)
add_custom_target(readme_pictures
  COMMAND ${README_PICTURES_COMMAND} ${CMAKE_BINARY_DIR}/docs $<TARGET_FILE:introshot>
          ${CMAKE_BINARY_DIR}/web ${WEB_BROWSER}
  DEPENDS introshot web_pages
  COMMENT "Making the README's pictures in ${CMAKE_BINARY_DIR}/docs"
  VERBATIM)
