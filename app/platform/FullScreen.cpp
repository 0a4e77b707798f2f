// Full screen through the window library's monitor switch; the window is remembered before
// it goes, so that it comes back as it was.
#include "app/platform/FullScreen.h"

#include <GLFW/glfw3.h>

#include <algorithm>

namespace {

// How much of the window's rectangle lies on the monitor's.
long overlap(GLFWwindow* window, GLFWmonitor* monitor) {
    int wx = 0;
    int wy = 0;
    int ww = 0;
    int wh = 0;
    glfwGetWindowPos(window, &wx, &wy);
    glfwGetWindowSize(window, &ww, &wh);
    const GLFWvidmode* mode = glfwGetVideoMode(monitor);
    if (mode == nullptr) return -1;
    int mx = 0;
    int my = 0;
    glfwGetMonitorPos(monitor, &mx, &my);
    const long width = std::max(0, std::min(wx + ww, mx + mode->width) - std::max(wx, mx));
    const long height = std::max(0, std::min(wy + wh, my + mode->height) - std::max(wy, my));
    return width * height;
}

// The monitor holding most of the window; the primary one where none holds any.
GLFWmonitor* monitorOf(GLFWwindow* window) {
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    GLFWmonitor* best = glfwGetPrimaryMonitor();
    long most = 0;
    for (int i = 0; i < count; ++i) {
        const long area = overlap(window, monitors[i]);
        if (area > most) {
            most = area;
            best = monitors[i];
        }
    }
    return best;
}

}  // namespace

FullScreen::FullScreen(GLFWwindow* screenWindow) : window(screenWindow) {}

bool FullScreen::on() const { return glfwGetWindowMonitor(window) != nullptr; }

void FullScreen::toggle() {
    if (on()) {
        glfwSetWindowMonitor(window, nullptr, windowX, windowY, windowWidth, windowHeight, GLFW_DONT_CARE);
        return;
    }
    GLFWmonitor* monitor = monitorOf(window);
    const GLFWvidmode* mode = monitor != nullptr ? glfwGetVideoMode(monitor) : nullptr;
    if (mode == nullptr) return;
    glfwGetWindowPos(window, &windowX, &windowY);
    glfwGetWindowSize(window, &windowWidth, &windowHeight);
    glfwSetWindowMonitor(window, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
}
