# What a distribution needs beyond the game's own files: the manual page, the copyright
# and changelog files, an uninstall target and the Debian package (cpack -G DEB).
set(BREVANT_MAINTAINER "Brevant developers <developers@brevant.org>")
find_program(BREVANT_GZIP gzip REQUIRED)
set(BREVANT_PACKAGING_OUT ${PROJECT_BINARY_DIR}/packaging)

# The manual page names the installed data directory as the game looks for it.
set(BREVANT_DATA_DIR_SHOWN ${BREVANT_DATA_DIR})
if(NOT IS_ABSOLUTE "${BREVANT_DATA_DIR_SHOWN}")
  set(BREVANT_DATA_DIR_SHOWN "PREFIX/${BREVANT_DATA_DIR_SHOWN}")
endif()
set(BREVANT_BIN_DIR_SHOWN ${CMAKE_INSTALL_BINDIR})
if(NOT IS_ABSOLUTE "${BREVANT_BIN_DIR_SHOWN}")
  set(BREVANT_BIN_DIR_SHOWN "PREFIX/${BREVANT_BIN_DIR_SHOWN}")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/brevant.6.in ${BREVANT_PACKAGING_OUT}/brevant.6 @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog ${BREVANT_PACKAGING_OUT}/changelog COPYONLY)

# The copyright file in Debian's machine-readable form, holding both licences' texts.
function(brevant_licence_field file variable)
  file(STRINGS ${file} lines)
  set(field "")
  foreach(line IN LISTS lines)
    if(line STREQUAL "")
      string(APPEND field " .\n")
    else()
      string(APPEND field " ${line}\n")
    endif()
  endforeach()
  string(REGEX REPLACE "\n$" "" field "${field}")
  set(${variable} "${field}" PARENT_SCOPE)
endfunction()
brevant_licence_field(${PROJECT_SOURCE_DIR}/LICENSE BREVANT_MIT_TEXT)
brevant_licence_field(${PROJECT_SOURCE_DIR}/assets/font-LICENSE.txt BREVANT_FONT_TEXT)
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${BREVANT_PACKAGING_OUT}/copyright @ONLY)

# Compressed as Debian wants them: the best compression, no name or time stamp inside.
set(BREVANT_COMPRESSED)
foreach(name IN ITEMS brevant.6 changelog)
  add_custom_command(OUTPUT ${BREVANT_PACKAGING_OUT}/${name}.gz
    COMMAND ${BREVANT_GZIP} -9 -n -k -f ${BREVANT_PACKAGING_OUT}/${name}
    DEPENDS ${BREVANT_PACKAGING_OUT}/${name} VERBATIM)
  list(APPEND BREVANT_COMPRESSED ${BREVANT_PACKAGING_OUT}/${name}.gz)
endforeach()
add_custom_target(brevant_docs ALL DEPENDS ${BREVANT_COMPRESSED})

install(FILES ${BREVANT_PACKAGING_OUT}/brevant.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${BREVANT_PACKAGING_OUT}/copyright ${BREVANT_PACKAGING_OUT}/changelog.gz DESTINATION ${BREVANT_DOC_DIR})

# Removes every file of the last installation from this build tree (install_manifest.txt),
# then the game's own directories once they are empty; shared ones stay.
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${PROJECT_BINARY_DIR}/install_manifest.txt
    "-DOWN_DIRECTORIES=${BREVANT_DATA_DIR};${BREVANT_DOC_DIR}" -P ${CMAKE_CURRENT_LIST_DIR}/Uninstall.cmake
  VERBATIM)

# The Debian package. Its Depends come from the shared libraries the game links, worked
# out when cpack runs (CPackProjectConfig.cmake), with the Wayland build of GLFW allowed.
set(CPACK_PACKAGE_NAME brevant)
set(CPACK_PACKAGE_VENDOR "the Brevant developers")
set(CPACK_PACKAGE_CONTACT ${BREVANT_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small 3D snake game")
# Debian shows the description as it is written, so its lines are kept under 80 columns.
set(CPACK_PACKAGE_DESCRIPTION "A single-player snake game on a walled 30 by 20 board drawn as a lit
3D scene. Steer the snake with the arrow keys, eat the food to grow and
score, and keep clear of the walls, the edge of the board and the snake's
own body. It needs an OpenGL 3.2 core-profile driver; Mesa's software
renderer is enough.")
# Debian puts games in /usr/games: the package is meant to be built with that layout
# (-DCMAKE_INSTALL_BINDIR=games -DCMAKE_INSTALL_DATADIR=share/games).
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
# The same permissions whatever the builder's umask, for the same package bytes.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(BREVANT_EXECUTABLE ${PROJECT_BINARY_DIR}/brevant)
set(BREVANT_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR})
configure_file(${CMAKE_CURRENT_LIST_DIR}/CPackProjectConfig.cmake.in ${BREVANT_PACKAGING_OUT}/CPackProjectConfig.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${BREVANT_PACKAGING_OUT}/CPackProjectConfig.cmake)
include(CPack)
