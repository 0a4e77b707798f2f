// Gamepads as an input: each connected pad's d-pad and left stick as the four turns, A as
// Space and Start as P, held down in one frame's keys; a pad pulled out asks for a pause. The
// platform reads the pads (GLFW's gamepads on the desktop, the Gamepad API in a browser);
// a test hands in scripted states instead.
#pragma once

#include <functional>

#include "app/input/Input.h"
#include "app/input/KeyLatches.h"

// One pad's buttons and left stick in the standard layout (Xbox-style names).
struct PadState {
    bool connected = false;
    bool up = false;
    bool right = false;
    bool down = false;
    bool left = false;
    bool a = false;
    bool start = false;
    float stickX = 0.0f;  // -1 left to 1 right
    float stickY = 0.0f;  // -1 up to 1 down
};

class Gamepads {
public:
    // GLFW's sixteen joystick slots; the browser's pads are read into as many.
    static constexpr int slots = 16;
    using Reader = std::function<void(PadState (&pads)[slots])>;

    // used is called as a pad's button or stick goes down, when the pads are read.
    Gamepads(Reader padReader, InputUse used);
    // The input's read refers to this object.
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    // The pads as the frame loop reads them; valid while the pads live.
    Input input();

    // Reads the pads and adds what they hold down this frame to down (indexed as the
    // latches are). Returns true when a pad that was there on the previous frame has gone.
    bool read(bool (&down)[KeyLatches::Count]);

private:
    enum Turn { Up, Right, Down, Left, Turns };

    Reader reader;
    InputUse use;
    PadState pads[slots];
    bool present[slots];
    // Per pad and direction: the stick went past the outer threshold and has not yet come
    // back inside the inner one.
    bool stickHeld[slots][Turns];
    // What the pads held down last frame, so that a new press tells that a pad is in use.
    bool heldBefore[KeyLatches::Count];
};

// The platform's pads: the build links one of GamepadsDesktop.cpp and GamepadsWeb.cpp.
void readPlatformPads(PadState (&pads)[Gamepads::slots]);
