# byteloom: formatter, parser and driver through the scripted backend, and
# the host binary on real files. Every test is labelled "converter".
add_executable(converter_tests
  ${CMAKE_CURRENT_LIST_DIR}/db_writer_test.cpp ${CMAKE_CURRENT_LIST_DIR}/command_tail_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/driver_test.cpp ${CMAKE_CURRENT_LIST_DIR}/large_sizes_test.cpp ${CMAKE_CURRENT_LIST_DIR}/same_file_test.cpp)
# The host's form of the formatter with the DOS build's 256-byte buffer:
# every text of a few lines crosses the buffer's end, which is where the
# host form carries text over.
target_link_libraries(converter_tests PRIVATE
  converter_table_formatter converter_small_out_buffer converter_run GTest::gtest_main)
gtest_discover_tests(converter_tests PROPERTIES LABELS converter)

# The formatter's tests again on the DOS build's one-character-at-a-time form.
add_executable(converter_char_formatter_tests ${CMAKE_CURRENT_LIST_DIR}/db_writer_test.cpp)
target_link_libraries(converter_char_formatter_tests PRIVATE
  converter_char_formatter converter_small_out_buffer converter_run GTest::gtest_main)
gtest_discover_tests(converter_char_formatter_tests
  TEST_PREFIX "ByChar." PROPERTIES LABELS converter)

# The host's form with the host's buffer, as bin/byteloom has them.
add_executable(converter_large_buffer_tests ${CMAKE_CURRENT_LIST_DIR}/large_buffer_test.cpp)
target_link_libraries(converter_large_buffer_tests PRIVATE
  converter_table_formatter converter_large_out_buffer converter_run
  GTest::gtest_main)
gtest_discover_tests(converter_large_buffer_tests PROPERTIES LABELS converter)

add_executable(converter_tail_tests ${CMAKE_CURRENT_LIST_DIR}/tail_test.cpp)
target_link_libraries(converter_tail_tests PRIVATE
  converter_char_formatter converter_small_out_buffer converter_run GTest::gtest_main)
gtest_discover_tests(converter_tail_tests PROPERTIES LABELS converter)

# The host binary on real files, run as a child process.
foreach(kind binary binary_streams binary_contention binary_shell binary_replacement
             binary_system binary_assembler)
  add_executable(converter_${kind}_tests ${CMAKE_CURRENT_LIST_DIR}/${kind}_test.cpp)
  target_link_libraries(converter_${kind}_tests PRIVATE
    converter_binary converter_table_formatter converter_small_out_buffer converter_run
    GTest::gtest_main)
  add_dependencies(converter_${kind}_tests byteloom fault_injection)
  gtest_discover_tests(converter_${kind}_tests PROPERTIES TIMEOUT 60 LABELS converter)
endforeach()

# The signal tests again as a script's background job or nohup starts them,
# with SIGINT and SIGQUIT ignored: the programs they signal must not inherit
# that.
foreach(kind binary_shell binary_replacement)
  add_test(NAME converter.${kind}_signals_ignored_by_caller
    COMMAND sh -c "trap '' INT QUIT && exec \"$0\" --gtest_filter=*Interrupt*"
            $<TARGET_FILE:converter_${kind}_tests>)
  set_tests_properties(converter.${kind}_signals_ignored_by_caller
    PROPERTIES TIMEOUT 120 LABELS converter)
endforeach()

# The fuzz check against the models: on the seed corpus in every build, and
# under libFuzzer where the compiler is clang (tools/fuzz-converter.sh).
set(CONVERTER_FUZZ_CORPUS ${CMAKE_CURRENT_LIST_DIR}/fuzz_corpus)
foreach(form table char)
  add_executable(converter_fuzz_replay_${form} ${CMAKE_CURRENT_LIST_DIR}/fuzz.cpp ${CMAKE_CURRENT_LIST_DIR}/fuzz_replay.cpp)
  target_link_libraries(converter_fuzz_replay_${form} PRIVATE
    converter_${form}_formatter converter_small_out_buffer converter_run)
  add_test(NAME converter_fuzz_corpus_${form}
           COMMAND converter_fuzz_replay_${form} ${CONVERTER_FUZZ_CORPUS})
  set_tests_properties(converter_fuzz_corpus_${form} PROPERTIES TIMEOUT 60 LABELS converter)
endforeach()

if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  # Every source under test is compiled again with the fuzzer's coverage.
  sources_of(fuzz_sources converter_core converter_table_formatter
             converter_small_out_buffer platform_scripted platform_frame_memory
             dos_command_tail converter_model converter_run)
  list(APPEND fuzz_sources ${CMAKE_CURRENT_LIST_DIR}/fuzz.cpp)
  add_executable(converter_fuzz EXCLUDE_FROM_ALL ${fuzz_sources})
  target_include_directories(converter_fuzz PRIVATE ${PROJECT_SOURCE_DIR})
  set(fuzz_flags -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all)
  target_compile_options(converter_fuzz PRIVATE ${fuzz_flags})
  target_link_options(converter_fuzz PRIVATE ${fuzz_flags})
endif()
