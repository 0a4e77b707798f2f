// Opening a window with the game's OpenGL 3.2 core context for a test, a test driver or a
// benchmark: the one start-up they share. A display that is slow to answer the first
// connection is given one second try; any other failure is reported at once.
#pragma once

struct GLFWwindow;

namespace testgl {

struct WindowOptions {
    int width = 800;
    int height = 600;
    bool visible = false;
    bool debugContext = false;
};

// Starts the window library (unless it runs already), opens the window with the game's
// context hints, makes its context current and loads the OpenGL entry points. On failure
// writes "<who>: <reason>" on standard error and returns null; glfwTerminate stays the
// caller's.
GLFWwindow* openWindow(const char* who, const char* title, const WindowOptions& options = WindowOptions());

}  // namespace testgl
