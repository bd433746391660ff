# The host screen: its pieces on their own, then scrloop itself in a virtual
# X server (label "window") and in tmux (label "terminal").
add_executable(host_video_tests
  ${CMAKE_CURRENT_LIST_DIR}/picture_layout_test.cpp ${CMAKE_CURRENT_LIST_DIR}/braille_test.cpp ${CMAKE_CURRENT_LIST_DIR}/retrace_clock_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_keys_test.cpp ${CMAKE_CURRENT_LIST_DIR}/terminal_abilities_test.cpp ${CMAKE_CURRENT_LIST_DIR}/vga_palette_test.cpp)
target_include_directories(host_video_tests PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(host_video_tests PRIVATE platform_host_video GTest::gtest_main)
target_compile_definitions(host_video_tests PRIVATE
  KEY_CASES_PATH="${PROJECT_SOURCE_DIR}/tests/support/key_cases.txt")
gtest_discover_tests(host_video_tests PROPERTIES TIMEOUT 60 LABELS screen)

# The one module that replaces a file, which byteloom, introshot and the
# invitation tool share.
add_executable(host_replaced_file_tests ${CMAKE_CURRENT_LIST_DIR}/replaced_file_test.cpp)
target_include_directories(host_replaced_file_tests PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(host_replaced_file_tests PRIVATE host_replaced_file GTest::gtest_main)
gtest_discover_tests(host_replaced_file_tests PROPERTIES LABELS "converter;invitation")

add_executable(host_window_tests ${CMAKE_CURRENT_LIST_DIR}/window_test.cpp)
target_link_libraries(host_window_tests PRIVATE x11_probe tmux_pane GTest::gtest_main)
target_compile_definitions(host_window_tests PRIVATE SCRLOOP_PATH="$<TARGET_FILE:scrloop>"
  SDL_LEAKS_SUPPRESSIONS="${CMAKE_CURRENT_LIST_DIR}/sdl_leaks.supp")
add_dependencies(host_window_tests scrloop)
gtest_discover_tests(host_window_tests PROPERTIES LABELS window TIMEOUT 120)

add_executable(host_terminal_tests ${CMAKE_CURRENT_LIST_DIR}/terminal_test.cpp)
target_link_libraries(host_terminal_tests PRIVATE tmux_pane GTest::gtest_main)
target_compile_definitions(host_terminal_tests PRIVATE SCRLOOP_PATH="$<TARGET_FILE:scrloop>"
  SCRONCE_PATH="$<TARGET_FILE:scronce>")
add_dependencies(host_terminal_tests scrloop scronce)
gtest_discover_tests(host_terminal_tests PROPERTIES LABELS terminal TIMEOUT 120)
