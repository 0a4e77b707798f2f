# Run by cmake --install before anything is installed: notes which of the directories the
# installation writes into (BREVANT_INSTALL_DIRECTORIES, relative to the prefix or absolute)
# and their parents up to the prefix do not exist yet, as BREVANT_NEW_DIRECTORIES, which
# RecordInstall.cmake records for uninstalling.
set(BREVANT_NEW_DIRECTORIES)
foreach(directory IN LISTS BREVANT_INSTALL_DIRECTORIES)
  if(NOT IS_ABSOLUTE "${directory}")
    set(directory "${CMAKE_INSTALL_PREFIX}/${directory}")
  endif()
  while(NOT IS_DIRECTORY "$ENV{DESTDIR}${directory}")
    list(APPEND BREVANT_NEW_DIRECTORIES "${directory}")
    get_filename_component(parent "${directory}" DIRECTORY)
    if(parent STREQUAL directory OR directory STREQUAL CMAKE_INSTALL_PREFIX)
      break()
    endif()
    set(directory "${parent}")
  endwhile()
endforeach()
list(REMOVE_DUPLICATES BREVANT_NEW_DIRECTORIES)
