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

# invitation video: two videos of the party invitation, made once by
# make_videos.sh (about a minute: 21,330 frames at 1600 x 1200), then
# decoded and set against introshot's frames.
set(invitation_videos ${CMAKE_BINARY_DIR}/invitation-videos)
add_test(NAME invitation.videos.made
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/make_videos.sh $<TARGET_FILE:invitation>
          ${CMAKE_CURRENT_LIST_DIR}/party.txt ${invitation_videos})
set_tests_properties(invitation.videos.made PROPERTIES
  LABELS invitation TIMEOUT 600 FIXTURES_SETUP invitation_videos)

add_executable(invitation_video_tests ${CMAKE_CURRENT_LIST_DIR}/video_test.cpp)
target_compile_definitions(invitation_video_tests PRIVATE
  INVITATION_PATH="$<TARGET_FILE:invitation>" INTROSHOT_PATH="$<TARGET_FILE:introshot>"
  PARTY_INVITATION="${CMAKE_CURRENT_LIST_DIR}/party.txt" VIDEO_DIR="${invitation_videos}")
target_include_directories(invitation_video_tests PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(invitation_video_tests PRIVATE child_process vga_palette GTest::gtest_main)
add_dependencies(invitation_video_tests invitation introshot)
gtest_discover_tests(invitation_video_tests PROPERTIES
  LABELS invitation TIMEOUT 300 FIXTURES_REQUIRED invitation_videos)

# The videos in a <video> element of headless Chromium.
find_program(VIDEO_BROWSER NAMES chromium-headless-shell chromium)
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  add_test(NAME invitation.videos.in_browser
    COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/video_in_browser.py
            --browser "${VIDEO_BROWSER}" --videos ${invitation_videos})
  set_tests_properties(invitation.videos.in_browser PROPERTIES
    LABELS invitation TIMEOUT 180 FIXTURES_REQUIRED invitation_videos SKIP_RETURN_CODE 77)
endif()

add_executable(invitation_set_aside_tests ${CMAKE_CURRENT_LIST_DIR}/set_aside_name_test.cpp)
target_link_libraries(invitation_set_aside_tests PRIVATE invitation_files GTest::gtest_main)
gtest_discover_tests(invitation_set_aside_tests PROPERTIES LABELS invitation)
