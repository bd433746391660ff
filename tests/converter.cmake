# byteloom: formatter, parser and driver through the scripted backend, and
# the host binary on real files.
add_library(converter_model STATIC ${CMAKE_CURRENT_LIST_DIR}/converter_model.cpp)
target_include_directories(converter_model PUBLIC ${PROJECT_SOURCE_DIR})

add_library(converter_run STATIC ${CMAKE_CURRENT_LIST_DIR}/converter_run.cpp)
target_link_libraries(converter_run PUBLIC converter_core converter_model platform_scripted)

add_executable(converter_tests
  converter_db_writer_test.cpp converter_command_tail_test.cpp
  converter_driver_test.cpp converter_mends_test.cpp)
target_link_libraries(converter_tests PRIVATE
  converter_argument_names converter_run GTest::gtest_main)
gtest_discover_tests(converter_tests)

add_executable(converter_tail_tests converter_tail_test.cpp)
target_link_libraries(converter_tail_tests PRIVATE
  converter_tail_names converter_run GTest::gtest_main)
gtest_discover_tests(converter_tail_tests)

# The host binary on real files, run as a child process.
add_executable(converter_binary_tests converter_binary_test.cpp converter_process.cpp)
target_compile_definitions(converter_binary_tests PRIVATE
  BYTELOOM_PATH="$<TARGET_FILE:byteloom>")
target_link_libraries(converter_binary_tests PRIVATE
  converter_argument_names converter_run GTest::gtest_main)
add_dependencies(converter_binary_tests byteloom)
gtest_discover_tests(converter_binary_tests PROPERTIES TIMEOUT 60)
