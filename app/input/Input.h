// One input as the frame loop takes it: a plain value, so that the loop merges any number of
// inputs (the keyboard, the gamepads, a touch screen) without knowing their kinds. Each input
// is made at the entry point, with what it calls when the player uses it (so that the prompts
// follow at once), and handed to the loop in the list of its inputs.
#pragma once

#include <functional>

#include "app/input/FrameKeys.h"
#include "app/input/InputKind.h"

struct Input {
    // Called once a frame, before the keys act: writes into keys what the input pressed since
    // the last frame, what it holds down now, a tap or a pause it asks for.
    std::function<void(FrameKeys& keys)> read;
};

// What an input calls as the player uses it: a new press (of a key, a button, a gesture), in
// that input's kind.
using InputUse = std::function<void(InputKind kind)>;
