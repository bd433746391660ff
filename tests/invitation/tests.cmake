# Invitation files: the rules as `invitation check` reports them, the
# message they make, and the programs `invitation make` writes.
add_executable(invitation_check_tests ${CMAKE_CURRENT_LIST_DIR}/check_test.cpp)
target_compile_definitions(invitation_check_tests PRIVATE
  INVITATION_PATH="$<TARGET_FILE:invitation>" PACKAGE_VERSION="${PACKAGE_VERSION}"
  INTROSHOT_PATH="$<TARGET_FILE:introshot>"
  STOCK_INVITATION="${PROJECT_SOURCE_DIR}/intro/invitation.txt")
target_include_directories(invitation_check_tests PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(invitation_check_tests PRIVATE child_process GTest::gtest_main)
add_dependencies(invitation_check_tests invitation introshot)
gtest_discover_tests(invitation_check_tests PROPERTIES LABELS invitation)

add_executable(invitation_message_tests ${CMAKE_CURRENT_LIST_DIR}/message_test.cpp)
target_compile_definitions(invitation_message_tests PRIVATE
  SHIPPED_MESSAGE="${CMAKE_CURRENT_LIST_DIR}/stock-message.bin"
  STOCK_INVITATION="${PROJECT_SOURCE_DIR}/intro/invitation.txt")
target_link_libraries(invitation_message_tests PRIVATE
  invitation_rules invitation_programs GTest::gtest_main)
gtest_discover_tests(invitation_message_tests PROPERTIES LABELS invitation)

# The tests that need the DOS programs.
include(${CMAKE_CURRENT_LIST_DIR}/dos_tests.cmake)
