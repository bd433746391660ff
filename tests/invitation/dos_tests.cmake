# invitation make against the built DOS programs: what it writes, and what
# it leaves alone.
if(NOT TARGET dos_SCRLOOP_COM)
  return()
endif()
set(invitation_tests ${PROJECT_SOURCE_DIR}/tests)
# This runs in the top directory, which has not looked for GoogleTest.
find_package(GTest REQUIRED)
include(GoogleTest)

add_executable(invitation_make_tests ${invitation_tests}/invitation_make_test.cpp)
target_compile_definitions(invitation_make_tests PRIVATE
  INVITATION_PATH="$<TARGET_FILE:invitation>"
  INTROSHOT_PATH="$<TARGET_FILE:introshot>"
  BUILT_DOS_DIR="${CMAKE_BINARY_DIR}/dos"
  INSTALLED_PROGRAMS_DIR="${INVITATION_PROGRAMS_DIR}"
  BUILD_INVITATION="${INVITATION}"
  PARTY_INVITATION="${invitation_tests}/invitation/party.txt"
  STOCK_PREVIEW="${PROJECT_SOURCE_DIR}/docs/scroller.png")
target_link_libraries(invitation_make_tests PRIVATE
  child_process invitation_rules GTest::gtest_main)
add_dependencies(invitation_make_tests invitation introshot dos_SCRLOOP_COM dos_SCRONCE_COM)
gtest_discover_tests(invitation_make_tests PROPERTIES TIMEOUT 120 LABELS invitation)
