// The latch rule: set while the key is up, cleared by the press that acts; a recorded press
// sets it as a key seen up would.
#include "app/input/KeyLatches.h"

KeyLatches::KeyLatches() {
    for (bool& latch : latches) latch = true;
    for (bool& press : recorded) press = false;
}

void KeyLatches::recordPress(Key key) { recorded[key] = true; }

bool KeyLatches::pressed(Key key, bool down) {
    // The key went down since the last frame, so it was up in between: even when every
    // reading saw it down (released and pressed again between two polls; the release is
    // then seen late) or none did (a tap), this frame sees the press.
    if (recorded[key]) {
        recorded[key] = false;
        latches[key] = true;
        down = true;
    }
    if (!down) {
        latches[key] = true;
        return false;
    }
    if (!latches[key]) return false;
    latches[key] = false;
    return true;
}
