# cmake -DPROGRAMS_DIR=DIR -DTEXTS_DIR=DIR -DRELEASE_DATE_FILE=FILE
#       -DZIP_PROGRAM=ZIP -DSTAGING=DIR -DOUT=FILE -P dos_zip.cmake
# The DOS release zip OUT: the three programs from PROGRAMS_DIR and the two
# texts from TEXTS_DIR (given CR LF line ends), every member dated at the
# release and of one mode, so that two runs give the same zip whatever the
# time zone, the umask or the files' own dates. The release date is read
# here, once, from the one file that holds it.
set(programs SCRLOOP.COM SCRONCE.COM BYTELOOM.EXE)
set(texts FILE_ID.DIZ README.TXT)
file(STRINGS ${RELEASE_DATE_FILE} epoch LIMIT_COUNT 1)
file(REMOVE_RECURSE ${STAGING})
file(MAKE_DIRECTORY ${STAGING})
set(members)
foreach(name IN LISTS programs)
  file(COPY ${PROGRAMS_DIR}/${name} DESTINATION ${STAGING})
  list(APPEND members ${name})
endforeach()
foreach(name IN LISTS texts)
  file(READ ${TEXTS_DIR}/${name} content)
  string(REPLACE "\r\n" "\n" content "${content}")
  string(REPLACE "\n" "\r\n" content "${content}")
  file(WRITE ${STAGING}/${name} "${content}")
  list(APPEND members ${name})
endforeach()
# A zip holds local times: everything here runs in UTC.
set(ENV{TZ} UTC)
execute_process(COMMAND chmod 0644 ${members} WORKING_DIRECTORY ${STAGING}
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND touch -d @${epoch} ${members} WORKING_DIRECTORY ${STAGING}
                COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE ${OUT}.new)
execute_process(COMMAND ${ZIP_PROGRAM} -X -q -9 ${OUT}.new ${members} WORKING_DIRECTORY ${STAGING}
                COMMAND_ERROR_IS_FATAL ANY)
file(RENAME ${OUT}.new ${OUT})
