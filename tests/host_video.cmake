# The host screen: its pieces on their own, then scrloop itself in a virtual
# X server (label "window") and in tmux (label "terminal").
add_executable(host_video_tests
  host_picture_layout_test.cpp host_braille_test.cpp host_retrace_clock_test.cpp
  host_window_keys_test.cpp host_terminal_abilities_test.cpp host_vga_palette_test.cpp)
target_include_directories(host_video_tests PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(host_video_tests PRIVATE platform_host_video GTest::gtest_main)
target_compile_definitions(host_video_tests PRIVATE
  KEY_CASES_PATH="${CMAKE_CURRENT_SOURCE_DIR}/key_cases.txt")
gtest_discover_tests(host_video_tests PROPERTIES TIMEOUT 60 LABELS screen)

add_library(child_process STATIC child_process.cpp)
target_include_directories(child_process PUBLIC ${PROJECT_SOURCE_DIR})
add_library(tmux_pane STATIC tmux_pane.cpp)
target_link_libraries(tmux_pane PUBLIC child_process)

find_package(X11 REQUIRED)
if(NOT X11_Xdamage_FOUND)
  message(FATAL_ERROR "the window tests and bench need the X damage extension's headers")
endif()
add_library(x11_probe STATIC x11_probe.cpp)
target_link_libraries(x11_probe PUBLIC child_process X11::X11 X11::Xdamage)

add_executable(host_window_tests host_window_test.cpp)
target_link_libraries(host_window_tests PRIVATE x11_probe tmux_pane GTest::gtest_main)
target_compile_definitions(host_window_tests PRIVATE SCRLOOP_PATH="$<TARGET_FILE:scrloop>"
  SDL_LEAKS_SUPPRESSIONS="${CMAKE_CURRENT_SOURCE_DIR}/sdl_leaks.supp")
add_dependencies(host_window_tests scrloop)
gtest_discover_tests(host_window_tests PROPERTIES LABELS window TIMEOUT 120)

add_executable(host_terminal_tests host_terminal_test.cpp)
target_link_libraries(host_terminal_tests PRIVATE tmux_pane GTest::gtest_main)
target_compile_definitions(host_terminal_tests PRIVATE SCRLOOP_PATH="$<TARGET_FILE:scrloop>"
  SCRONCE_PATH="$<TARGET_FILE:scronce>")
add_dependencies(host_terminal_tests scrloop scronce)
gtest_discover_tests(host_terminal_tests PROPERTIES LABELS terminal TIMEOUT 120)
