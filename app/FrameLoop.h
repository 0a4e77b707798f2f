// One iteration of the frame loop, written once for the desktop's blocking loop and for a
// browser's per-frame callback: keys and pads, events, update, render, frame rate, swap.
#pragma once

#include <functional>

#include "app/FpsCounter.h"
#include "app/Game.h"
#include "app/input/Gamepads.h"
#include "app/input/KeyLatches.h"

struct GLFWwindow;

class FrameLoop {
public:
    // startTime is the timer read before the game was built, so that the first frame's
    // time step spans its construction; the frame counter starts now.
    // Takes the window's key, focus, iconify and refresh callbacks (and its user pointer)
    // for as long as it lives; it must go before glfwTerminate. The pads are read through
    // padReader once a frame.
    FrameLoop(GLFWwindow* loopWindow, Game& loopGame, double startTime,
              Gamepads::Reader padReader = readPlatformPads);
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
    // sight the loop sleeps until an event comes or the pads are due to be read again, and
    // draws only a picture that has changed. A browser paces its frames itself.
    bool idleWhilePaused = false;
    // Set by the desktop: what F11 (and Alt+Enter on Windows) do, switching full screen.
    // Escape in full screen calls it too, giving the window back; in a window it quits.
    std::function<void()> toggleFullScreen;
    // A press from another input than the keyboard (a touch gesture), taken as the key
    // callback takes one: it acts in the next frame under the same latch rule.
    void press(KeyLatches::Key key);

private:
    void handleKeys();
    // Minimised with nothing changing by itself: the loop then waits for events and draws
    // nothing.
    bool standsHidden() const;
    // Paused in sight, with idleWhilePaused set: the loop then idles as said there.
    bool standsPaused() const;
    bool drawDue(double now) const;
    // Presses delivered by the poll, so that one between two frames is never lost.
    static void onKey(GLFWwindow* window, int key, int scancode, int action, int mods);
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
    KeyLatches latches;
    Gamepads pads;
    bool iconified = false;
    bool pauseAsked = false;
    // Set by an Escape that left full screen, until that key is seen up: the same press,
    // still down or latched, must not go on to close the window.
    bool escapeSpent = false;
    // What a pad held down last frame, so that a new press tells the game a pad is in use.
    bool padHeld[KeyLatches::Count] = {};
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
