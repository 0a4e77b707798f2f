# Run by cmake --install before anything is installed: the game finds its files through
# the relative path from its binary directory to its data directory, compiled in when it
# was built. A build folder configured for another layout since then would install a game
# that looks in the wrong place, so the install stops and says to build again.
# BREVANT_EXECUTABLE is the built game, BREVANT_DATA_FROM_BIN the path now configured.
if(NOT EXISTS "${BREVANT_EXECUTABLE}")
  return()  # install(TARGETS) reports the missing game itself
endif()
file(STRINGS "${BREVANT_EXECUTABLE}" compiled_in REGEX "brevant$")
list(FIND compiled_in "/${BREVANT_DATA_FROM_BIN}" found)
if(found EQUAL -1)
  set(built "another place")
  foreach(line IN LISTS compiled_in)
    if(line MATCHES "^/(\\.\\./)+")
      string(SUBSTRING "${line}" 1 -1 built)
    endif()
  endforeach()
  get_filename_component(build_dir "${BREVANT_EXECUTABLE}" DIRECTORY)
  message(FATAL_ERROR "${BREVANT_EXECUTABLE} was built to find its files in ${built} from "
    "its own directory, but this build folder is now configured to install them in "
    "${BREVANT_DATA_FROM_BIN}. Build it again before installing: cmake --build ${build_dir}")
endif()
