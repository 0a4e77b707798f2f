// The desktop window's full-screen switch (F11, and Alt+Enter on Windows): full screen on
// the monitor the window is mostly on, at that monitor's own mode, and back to the window
// where it was, at its size. Under a window manager that cannot give full screen (X11's twm)
// the window stays a window.
#pragma once

struct GLFWwindow;

class FullScreen {
public:
    explicit FullScreen(GLFWwindow* screenWindow);

    void toggle();
    bool on() const;

private:
    GLFWwindow* window;
    int windowX = 0;
    int windowY = 0;
    int windowWidth = 0;
    int windowHeight = 0;
};
