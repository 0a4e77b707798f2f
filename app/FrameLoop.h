// One iteration of the frame loop, written once for the desktop's blocking loop and for a
// browser's per-frame callback: keys and pads, events, update, render, frame rate, swap.
#pragma once

#include "app/FpsCounter.h"
#include "app/input/Gamepads.h"
#include "app/input/KeyLatches.h"

struct GLFWwindow;
class Game;

class FrameLoop {
public:
    // startTime is the timer read before the game was built, so that the first frame's
    // time step spans its construction; the frame counter starts now.
    // Takes the window's key, focus and iconify callbacks (and its user pointer) for as
    // long as it lives; it must go before glfwTerminate. The pads are read through
    // padReader once a frame.
    FrameLoop(GLFWwindow* loopWindow, Game& loopGame, double startTime,
              Gamepads::Reader padReader = readPlatformPads);
    ~FrameLoop();
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    void runFrame();
    // Pauses a game under way on the next frame, after that frame's keys have acted, so
    // that a turn pressed just before the window or page went out of sight still counts
    // and is paused too.
    void askPause();
    // A press from another input than the keyboard (a touch gesture), taken as the key
    // callback takes one: it acts in the next frame under the same latch rule.
    void press(KeyLatches::Key key);

private:
    void handleKeys();
    // Minimised with nothing moving: the loop then waits for events and draws nothing.
    bool standsHidden() const;
    // Presses delivered by the poll, so that one between two frames is never lost.
    static void onKey(GLFWwindow* window, int key, int scancode, int action, int mods);
    // A game under way pauses when its window goes out of use: another window takes the
    // keyboard, or it is minimised.
    static void onFocus(GLFWwindow* window, int focused);
    static void onIconify(GLFWwindow* window, int iconified);

    GLFWwindow* window;
    Game& game;
    double previousTime;
    FpsCounter fps;
    KeyLatches latches;
    Gamepads pads;
    bool iconified = false;
    bool pauseAsked = false;
};
