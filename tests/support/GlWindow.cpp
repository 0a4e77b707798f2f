// The shared window and context start-up.
#include "tests/support/GlWindow.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "app/platform/GameWindow.h"

namespace {

// What the X11 window library says when the server does not take the connection.
constexpr const char* displayNotOpened = "Failed to open display";
constexpr auto secondTryDelay = std::chrono::seconds(1);

bool startLibrary(const char* who) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (glfwInit()) return true;
        const char* reason = nullptr;
        glfwGetError(&reason);
        if (reason == nullptr) reason = "no reason given";
        // Under load a display that has just answered a probe may still turn the first
        // connection away; only that is tried once more.
        if (attempt == 0 && std::strstr(reason, displayNotOpened) != nullptr) {
            std::this_thread::sleep_for(secondTryDelay);
            continue;
        }
        std::fprintf(stderr, "%s: no display for the OpenGL context (%s)\n", who, reason);
        return false;
    }
    return false;
}

}  // namespace

GLFWwindow* testgl::openWindow(const char* who, const char* title, const WindowOptions& options) {
    if (!startLibrary(who)) return nullptr;
    glfwDefaultWindowHints();
    applyContextHints();
    glfwWindowHint(GLFW_VISIBLE, options.visible ? GLFW_TRUE : GLFW_FALSE);
    if (options.debugContext) glfwWindowHint(GLFW_OPENGL_DEBUG_CONTEXT, GLFW_TRUE);
    WindowFailure failure = WindowFailure::None;
    GLFWwindow* window = openGameWindow(options.width, options.height, title, failure);
    if (failure == WindowFailure::NoContext) std::fprintf(stderr, "%s: no OpenGL 3.2 core context\n", who);
    if (failure == WindowFailure::NoEntryPoints) std::fprintf(stderr, "%s: the OpenGL entry points did not load\n", who);
    return window;
}
