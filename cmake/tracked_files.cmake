# cpack's install step for the source archive: the files of the last commit,
# as `git archive` gives them, and nothing else (no build tree, no stray
# files). cpack runs it with CMAKE_INSTALL_PREFIX at its staging folder.
set(tar ${CMAKE_INSTALL_PREFIX}/../tracked-files.tar)
execute_process(COMMAND git -C ${CPACK_TRACKED_SOURCE_DIR} archive --format=tar -o ${tar} HEAD
                COMMAND_ERROR_IS_FATAL ANY)
file(ARCHIVE_EXTRACT INPUT ${tar} DESTINATION ${CMAKE_INSTALL_PREFIX})
file(REMOVE ${tar})
