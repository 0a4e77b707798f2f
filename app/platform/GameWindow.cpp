// The window and context bring-up that every build shares.
#include "app/platform/GameWindow.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include "app/platform/GlLoader.h"

void applyContextHints() {
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 2);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
}

GLFWwindow* openGameWindow(int width, int height, const char* title, WindowFailure& failure) {
    failure = WindowFailure::None;
    GLFWwindow* window = glfwCreateWindow(width, height, title, nullptr, nullptr);
    if (window == nullptr) {
        failure = WindowFailure::NoContext;
        return nullptr;
    }
    glfwMakeContextCurrent(window);
    if (!loadGlEntryPoints()) {
        failure = WindowFailure::NoEntryPoints;
        glfwDestroyWindow(window);
        return nullptr;
    }
    // Whatever the loading left in the error flag is not the game's.
    glGetError();
    return window;
}
