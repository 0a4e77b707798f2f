# What a distribution needs beyond the game's own files: the manual page, the copyright
# and changelog files, an uninstall target and the Debian package (cpack -G DEB).
find_program(BREVANT_GZIP gzip REQUIRED)
set(BREVANT_PACKAGING_OUT ${PROJECT_BINARY_DIR}/packaging)

# The project has no address of its own: the package names whoever builds it, taken as
# Debian's tools take it from DEBFULLNAME and DEBEMAIL unless given.
# DEBEMAIL may hold the name as well, "Name <address>".
set(BREVANT_MAINTAINER_DEFAULT "")
if("$ENV{DEBEMAIL}" MATCHES "<.*@.*>")
  set(BREVANT_MAINTAINER_DEFAULT "$ENV{DEBEMAIL}")
elseif(NOT "$ENV{DEBFULLNAME}" STREQUAL "" AND NOT "$ENV{DEBEMAIL}" STREQUAL "")
  set(BREVANT_MAINTAINER_DEFAULT "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
endif()
set(BREVANT_MAINTAINER "${BREVANT_MAINTAINER_DEFAULT}" CACHE STRING
  "The Debian package's maintainer, Name <address>")
# The changelog entry is signed by the package's maintainer, as Debian's are.
set(BREVANT_CHANGELOG_SIGNATURE "the Brevant developers")
if(BREVANT_MAINTAINER)
  set(BREVANT_CHANGELOG_SIGNATURE "${BREVANT_MAINTAINER}")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${BREVANT_PACKAGING_OUT}/changelog @ONLY)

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

# Compressed as Debian wants it: the best compression, no name or time stamp inside. The
# manual page is compressed the same way when it is installed.
add_custom_command(OUTPUT ${BREVANT_PACKAGING_OUT}/changelog.gz
  COMMAND ${BREVANT_GZIP} -9 -n -k -f ${BREVANT_PACKAGING_OUT}/changelog
  DEPENDS ${BREVANT_PACKAGING_OUT}/changelog VERBATIM)
add_custom_target(brevant_docs ALL DEPENDS ${BREVANT_PACKAGING_OUT}/changelog.gz)

install(FILES ${BREVANT_PACKAGING_OUT}/copyright ${BREVANT_PACKAGING_OUT}/changelog.gz DESTINATION ${BREVANT_DOC_DIR})
# The manual page names the paths of the installation it belongs to, so it is written when
# the game is installed, with the prefix given then.
install(CODE "set(BREVANT_MAN_SOURCE \"${CMAKE_CURRENT_LIST_DIR}/brevant.6.in\")
  set(BREVANT_MAN_WORK \"${BREVANT_PACKAGING_OUT}\")
  set(BREVANT_GZIP \"${BREVANT_GZIP}\")
  set(PROJECT_VERSION \"${PROJECT_VERSION}\")
  set(BREVANT_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
  set(BREVANT_DATA_DIR \"${BREVANT_DATA_DIR}\")
  set(BREVANT_DATA_FROM_BIN \"${BREVANT_DATA_FROM_BIN}\")
  set(BREVANT_MANDIR \"${CMAKE_INSTALL_MANDIR}\")
  include(\"${CMAKE_CURRENT_LIST_DIR}/ManPage.cmake\")")

# Each installation from this build folder is recorded, last of all, with every file's
# checksum (one record for each prefix and DESTDIR, under installs/), so that uninstalling
# removes only what an installation wrote and what is still as it wrote it.
set(BREVANT_INSTALLS ${PROJECT_BINARY_DIR}/installs)
file(MAKE_DIRECTORY ${BREVANT_INSTALLS})
install(CODE "set(BREVANT_INSTALLS \"${BREVANT_INSTALLS}\")
  set(BREVANT_OWN_DIRECTORIES \"${BREVANT_DATA_DIR};${BREVANT_DOC_DIR}\")
  include(\"${CMAKE_CURRENT_LIST_DIR}/RecordInstall.cmake\")")
# cmake -P uninstall.cmake removes every recorded installation, or with -D PREFIX=... the one
# in that prefix (under DESTDIR, when it is set).
set(BREVANT_UNINSTALL_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/Uninstall.cmake)
configure_file(${CMAKE_CURRENT_LIST_DIR}/uninstall.cmake.in ${PROJECT_BINARY_DIR}/uninstall.cmake @ONLY)
add_custom_target(uninstall COMMAND ${CMAKE_COMMAND} -P ${PROJECT_BINARY_DIR}/uninstall.cmake VERBATIM)

# The Debian package. Its Depends come from the shared libraries the game links, worked
# out when cpack runs (CPackProjectConfig.cmake), with the Wayland build of GLFW allowed.
set(CPACK_PACKAGE_NAME brevant)
set(CPACK_PACKAGE_VENDOR "the Brevant developers")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${BREVANT_MAINTAINER}")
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
