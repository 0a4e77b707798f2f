// One iteration of the frame loop, written once for the desktop's blocking loop and for a
// browser's per-frame callback: keys, events, update, render, frame rate, swap.
#pragma once

#include "app/FpsCounter.h"
#include "app/KeyLatches.h"

struct GLFWwindow;
class Game;

class FrameLoop {
public:
    // startTime is the timer read before the game was built, so that the first frame's
    // time step spans its construction; the frame counter starts now.
    // Takes the window's key callback (and its user pointer) for as long as it lives; it
    // must go before glfwTerminate.
    FrameLoop(GLFWwindow* loopWindow, Game& loopGame, double startTime);
    ~FrameLoop();
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    void runFrame();
    // A press from another input than the keyboard (a touch gesture), taken as the key
    // callback takes one: it acts in the next frame under the same latch rule.
    void press(KeyLatches::Key key);

private:
    void handleKeys();
    // Presses delivered by the poll, so that one between two frames is never lost.
    static void onKey(GLFWwindow* window, int key, int scancode, int action, int mods);

    GLFWwindow* window;
    Game& game;
    double previousTime;
    FpsCounter fps;
    KeyLatches latches;
};
