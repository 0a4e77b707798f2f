// One iteration of the frame loop, written once for the desktop's blocking loop and for a
// browser's per-frame callback: the inputs, events, update, render, frame rate, swap.
#pragma once

#include <vector>

#include "app/FpsCounter.h"
#include "app/Game.h"
#include "app/input/Input.h"
#include "app/input/KeyLatches.h"

struct GLFWwindow;

class FrameLoop {
public:
    // startTime is the timer read before the game was built, so that the first frame's
    // time step spans its construction; the frame counter starts now.
    // Takes the window's focus, iconify and refresh callbacks (and its user pointer) for as
    // long as it lives; it must go before glfwTerminate. Each of inputs is read once a frame,
    // in this order, and must outlive the loop.
    FrameLoop(GLFWwindow* loopWindow, Game& loopGame, double startTime, std::vector<Input> loopInputs);
    ~FrameLoop();
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    // Returns whether it drew a picture (a paused game's may stand, see idleWhilePaused).
    bool runFrame();
    // Pauses a game under way on the next frame, after that frame's keys have acted, so
    // that a turn pressed just before the window or page went out of sight still counts
    // and is paused too.
    void askPause();
    // Set by the desktop, whose loop is its own to pace: while the game is paused and in
    // sight the loop sleeps until an event comes or the inputs are due to be read again
    // (a pad's Start resumes at once), and draws only a picture that has changed. A browser
    // paces its frames itself.
    bool idleWhilePaused = false;

private:
    // Reads every input and acts on the frame's keys in the latches' order, and on a tap: one
    // that starts the game among the turns, any other after the keys.
    void handleKeys();
    void act(KeyLatches::Key key);
    void actOnTap(Phase phase);
    // Minimised with nothing changing by itself: the loop then waits for events and draws
    // nothing.
    bool standsHidden() const;
    // Paused in sight, with idleWhilePaused set: the loop then idles as said there.
    bool standsPaused() const;
    bool drawDue(double now) const;
    // A game under way pauses when its window goes out of use: another window takes the
    // keyboard, or it is minimised.
    static void onFocus(GLFWwindow* window, int focused);
    static void onIconify(GLFWwindow* window, int iconified);
    // The window system lost the picture (uncovered, resized): a paused game draws it again.
    static void onRefresh(GLFWwindow* window);

    GLFWwindow* window;
    Game& game;
    double previousTime;
    FpsCounter fps;
    std::vector<Input> inputs;
    // Every input's keys latched together, so that a key held down on two inputs at once acts
    // once.
    KeyLatches latches;
    bool iconified = false;
    bool pauseAsked = false;
    // The last picture drawn: when, whether it was the paused screen, its prompts and size.
    double drawnAt = 0.0;
    bool drawnPaused = false;
    InputKind drawnInput = InputKind::Keyboard;
    int drawnWidth = 0;
    int drawnHeight = 0;
    bool refreshAsked = false;
    // The shortest time between two pictures of a paused game: the display's refresh.
    double refreshInterval;
};
