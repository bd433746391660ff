# The DOS programs against the host build. Their directory is read after
# this one, so the tests are added once it has been, and only if it builds
# them: see dos/tests.cmake.
cmake_language(EVAL CODE "
  cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]]
    CALL include [[${CMAKE_CURRENT_LIST_DIR}/dos/tests.cmake]])")
