# cpack's pre-build step: the staged files' modes as Debian and tar users
# expect them (folders and programs 0755, other files 0644), whatever umask
# the builder had when the build and cpack wrote them.
execute_process(COMMAND chmod -R u=rwX,go=rX ${CPACK_TEMPORARY_DIRECTORY}
                COMMAND_ERROR_IS_FATAL ANY)
