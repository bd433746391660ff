# The helper libraries the tests share, defined before any test that links
# them.
set(support ${CMAKE_CURRENT_LIST_DIR})

add_library(child_process STATIC ${support}/child_process.cpp)
target_include_directories(child_process PUBLIC ${PROJECT_SOURCE_DIR})

# The scroller through the scripted backend: with its own message, and with
# one lit at both ends for the first and last frames.
add_library(intro_model STATIC ${support}/intro_run.cpp ${support}/intro_model.cpp)
target_include_directories(intro_model PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(intro_model PUBLIC intro_engine platform_scripted)

# byteloom: an independent model of its text, the converter run on the
# scripted backend, and the host binary run on real files.
add_library(converter_model STATIC ${support}/converter_model.cpp)
target_include_directories(converter_model PUBLIC ${PROJECT_SOURCE_DIR})
add_library(converter_run STATIC ${support}/converter_run.cpp)
target_link_libraries(converter_run PUBLIC converter_core converter_model platform_scripted)
add_library(converter_binary STATIC ${support}/converter_binary.cpp)
target_compile_definitions(converter_binary PUBLIC BYTELOOM_PATH="$<TARGET_FILE:byteloom>")
target_link_libraries(converter_binary PUBLIC converter_model child_process GTest::gtest)

# The host screen: a pane of tmux, and windows read back from an X server.
add_library(tmux_pane STATIC ${support}/tmux_pane.cpp)
target_link_libraries(tmux_pane PUBLIC child_process)
find_package(X11 REQUIRED)
if(NOT X11_Xdamage_FOUND)
  message(FATAL_ERROR "the window tests and bench need the X damage extension's headers")
endif()
add_library(x11_probe STATIC ${support}/x11_probe.cpp)
target_link_libraries(x11_probe PUBLIC child_process X11::X11 X11::Xdamage)
