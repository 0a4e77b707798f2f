# The browser build's stand-ins for the desktop's libraries, under the same target names:
# Emscripten's own GLFW 3 and WebGL 2 for GLFW, GLEW and OpenGL, and the host's
# header-only GLM and stb_image, reached through a directory that holds only them, so that
# no other host header can shadow Emscripten's. Names stb_image's header directory for the
# decoder the main list builds.
find_path(BREVANT_GLM_ROOT glm/glm.hpp PATHS /usr/include /usr/local/include NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
find_path(BREVANT_STB_ROOT stb/stb_image.h PATHS /usr/include /usr/local/include NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
if(NOT BREVANT_GLM_ROOT OR NOT BREVANT_STB_ROOT)
  message(FATAL_ERROR "The browser build needs GLM and stb_image on the host (libglm-dev, libstb-dev).")
endif()
set(BREVANT_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${BREVANT_HOST_HEADERS})
file(CREATE_LINK ${BREVANT_GLM_ROOT}/glm ${BREVANT_HOST_HEADERS}/glm SYMBOLIC)
file(CREATE_LINK ${BREVANT_STB_ROOT}/stb ${BREVANT_HOST_HEADERS}/stb SYMBOLIC)

add_library(glfw INTERFACE IMPORTED)
target_link_options(glfw INTERFACE -sUSE_GLFW=3)
add_library(OpenGL::GL INTERFACE IMPORTED)
target_link_options(OpenGL::GL INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
add_library(GLEW::GLEW INTERFACE IMPORTED)
add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE ${BREVANT_HOST_HEADERS})
# Debian's libstb is a host library: only its header is used, and the decoder compiled in.
set(BREVANT_STB_INCLUDE_DIR ${BREVANT_HOST_HEADERS}/stb)
