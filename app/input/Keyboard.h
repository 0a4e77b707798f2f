// The keyboard as an input: the arrows and W, A, S, D turn, Space plays again, P pauses;
// Escape gives a full-screen window back or else closes it; the full-screen key switches.
// Only a key's press counts, never its repeats. Presses come through the window library's key
// callback, so that one made and let go between two frames still acts, in the order made; the
// keys held down are read once a frame. The window library's part is KeyboardGlfw.cpp, on
// every build (the browser's keys come through Emscripten's GLFW).
#pragma once

#include <functional>

#include "app/input/FrameKeys.h"
#include "app/input/Input.h"

struct GLFWwindow;

class Keyboard {
public:
    // Takes the window's key callback for as long as it lives; used is called as a key that
    // acts goes down, from the callback.
    Keyboard(GLFWwindow* keyboardWindow, InputUse used);
    ~Keyboard();
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    // The keyboard as the frame loop reads it; valid while the keyboard lives.
    Input input();

    // Set by the desktop: whether a key with these modifiers switches full screen (the
    // platform's choice), and the switch. Escape in full screen calls the switch too, giving
    // the window back; in a window it closes it.
    std::function<bool(int key, int mods)> switchesFullScreen;
    std::function<void()> toggleFullScreen;

    // One key event from the window library (a GLFW key code and action).
    void onKey(int key, int action, int mods);
    // This frame's keys: the presses since the last frame, the keys held down. Escape held
    // closes the window, unless it is the press that left full screen.
    void read(FrameKeys& keys);

private:
    // The window library's part (KeyboardGlfw.cpp).
    bool isDown(int key) const;
    bool fullScreen() const;
    void closeWindow();

    GLFWwindow* window;
    InputUse use;
    // Presses since the last frame, handed over by read.
    FrameKeys pending;
    // Set by an Escape that left full screen, until that key is seen up: the same press,
    // still down or latched, must not go on to close the window.
    bool escapeSpent = false;
};
