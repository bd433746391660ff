# The scroller through the scripted backend, against a model of its screen,
# and introshot as a program. Every test is labelled "intro".
add_executable(intro_tests ${CMAKE_CURRENT_LIST_DIR}/data_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/face_test.cpp ${CMAKE_CURRENT_LIST_DIR}/scroll_test.cpp)
target_link_libraries(intro_tests PRIVATE intro_model intro_message GTest::gtest_main)
target_compile_definitions(intro_tests PRIVATE FACE_PICTURE="${CMAKE_CURRENT_LIST_DIR}/face.txt")
gtest_discover_tests(intro_tests PROPERTIES LABELS intro)

add_executable(introshot_tests ${CMAKE_CURRENT_LIST_DIR}/introshot_test.cpp)
target_link_libraries(introshot_tests PRIVATE child_process GTest::gtest_main)
target_compile_definitions(introshot_tests PRIVATE INTROSHOT_PATH="$<TARGET_FILE:introshot>"
  PACKAGE_VERSION="${PACKAGE_VERSION}")
add_dependencies(introshot_tests introshot)
gtest_discover_tests(introshot_tests PROPERTIES LABELS intro)

add_executable(intro_codes_without_glyph_tests ${CMAKE_CURRENT_LIST_DIR}/codes_without_glyph_test.cpp)
target_link_libraries(intro_codes_without_glyph_tests PRIVATE
  intro_model loaded_message GTest::gtest_main)
gtest_discover_tests(intro_codes_without_glyph_tests PROPERTIES LABELS intro)

add_executable(intro_lit_edges_tests ${CMAKE_CURRENT_LIST_DIR}/lit_edges_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lit_edges_message.cpp)
target_link_libraries(intro_lit_edges_tests PRIVATE intro_model GTest::gtest_main)
gtest_discover_tests(intro_lit_edges_tests PROPERTIES LABELS intro)
