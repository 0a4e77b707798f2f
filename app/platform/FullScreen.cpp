// Full screen through the window library's monitor switch; the window is remembered before
// it goes, so that it comes back as it was. Where the window manager cannot give full screen,
// the window stays.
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

// Whether the window has the monitor's size but not its place: what an X11 window manager
// without the full-screen protocol (twm) leaves, with the window still in the manager's frame
// (the window library has made it one that managers ignore, which takes effect only once it
// is mapped anew) and its picture clipped by that frame.
bool heldInFrame(GLFWwindow* window, GLFWmonitor* monitor, const GLFWvidmode* mode) {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int monitorX = 0;
    int monitorY = 0;
    glfwGetWindowPos(window, &x, &y);
    glfwGetWindowSize(window, &width, &height);
    glfwGetMonitorPos(monitor, &monitorX, &monitorY);
    return width == mode->width && height == mode->height && (x != monitorX || y != monitorY);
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
    // A manager that says how wide its frame is (X11's _NET_FRAME_EXTENTS) speaks the
    // full-screen protocol too, and answers in its own time: caught halfway, its window has
    // the monitor's size and not yet its place. Only a frame that goes unsaid can hold it.
    int frameLeft = 0;
    int frameTop = 0;
    int frameRight = 0;
    int frameBottom = 0;
    glfwGetWindowFrameSize(window, &frameLeft, &frameTop, &frameRight, &frameBottom);
    const bool frameSaid = frameLeft != 0 || frameTop != 0 || frameRight != 0 || frameBottom != 0;
    glfwSetWindowMonitor(window, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
    // Such a manager cannot give full screen: the window stays as it was, whole.
    if (!frameSaid && heldInFrame(window, monitor, mode)) {
        glfwSetWindowMonitor(window, nullptr, windowX, windowY, windowWidth, windowHeight, GLFW_DONT_CARE);
    }
}
