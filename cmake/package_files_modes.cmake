# cpack's post-build step: the .deb's own ar members at 0644
# (deb_member_modes.py says why).
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "\\.deb$")
    execute_process(COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/deb_member_modes.py ${package}
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
