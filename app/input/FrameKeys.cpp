// One frame's keys as the inputs write them: a key pressed twice in a frame is one press, in
// the place of the first, as the latches see it.
#include "app/input/FrameKeys.h"

FrameKeys::FrameKeys() : presses{}, pressed{}, down{} {}

void FrameKeys::press(Key key) {
    if (pressed[key]) return;
    pressed[key] = true;
    presses[pressCount++] = key;
}

void FrameKeys::hold(Key key) { down[key] = true; }

void FrameKeys::tap() { tapMade = true; }

void FrameKeys::askPause() { pauseWanted = true; }
