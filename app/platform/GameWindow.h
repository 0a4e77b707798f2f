// The hints for the game's window: an OpenGL 3.2 core-profile, forward-compatible context
// with 24 depth bits, not resizable. Tests and benchmarks open their windows the same way.
#pragma once

#include <GL/glew.h>
#include <GLFW/glfw3.h>

inline void applyContextHints() {
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 2);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
}
