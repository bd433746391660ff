# sources_of(out target...): the targets' sources with absolute paths, for
# builds that compile them again (the DOS programs, the web pages, the fuzz
# target).
function(sources_of out)
  set(paths)
  foreach(target IN LISTS ARGN)
    get_target_property(sources ${target} SOURCES)
    get_target_property(dir ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} OUTPUT_VARIABLE path)
      list(APPEND paths ${path})
    endforeach()
  endforeach()
  set(${out} ${paths} PARENT_SCOPE)
endfunction()
