# brevant_copy_files(target [ALL] FROM dir TO dir [PREFIX prefix] FILES file...): a target that
# keeps a copy of each file (a path below FROM) at the same path below TO, its name led by
# PREFIX, copied again whenever the original changes. The game's assets beside the game and
# beside a test that needs its own, and the benchmark's shaders, are copied so.
function(brevant_copy_files target)
  cmake_parse_arguments(PARSE_ARGV 1 copy "ALL" "FROM;TO;PREFIX" "FILES")
  set(copies)
  foreach(file IN LISTS copy_FILES)
    get_filename_component(directory ${file} DIRECTORY)
    get_filename_component(name ${file} NAME)
    if(directory)
      set(copied ${copy_TO}/${directory}/${copy_PREFIX}${name})
    else()
      set(copied ${copy_TO}/${copy_PREFIX}${name})
    endif()
    add_custom_command(OUTPUT ${copied}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${copy_FROM}/${file} ${copied}
      DEPENDS ${copy_FROM}/${file})
    list(APPEND copies ${copied})
  endforeach()
  set(all)
  if(copy_ALL)
    set(all ALL)
  endif()
  add_custom_target(${target} ${all} DEPENDS ${copies})
endfunction()
