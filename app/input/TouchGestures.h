// Touch gestures made between frames, handed to the frame loop as the key presses they
// stand for, one per frame in the order made: a swipe is the arrow key of its direction, a
// tap is Up while the game waits for its first turn (the start), Space once it is over
// (a new game) and P while it is paused (go on, since a touch screen has no P key). One per frame, because the key latches see one press of a key per frame,
// so two swipes the same way within one frame would turn once.
#pragma once

#include "app/input/KeyLatches.h"
#include "game/Phase.h"

class TouchGestures {
public:
    TouchGestures();

    // direction is a Direction other than None; anything else is ignored.
    void swipe(int direction);
    void tap();

    // Removes the oldest gesture and returns the key it presses in a game in this phase, or
    // KeyLatches::Count when there is none or it presses none (a tap while the game moves).
    KeyLatches::Key take(Phase phase);

private:
    // Far more than a player makes in a frame; further gestures are dropped.
    static constexpr int capacity = 8;
    static constexpr int tapGesture = 0;  // in the queue beside the directions 1 to 4
    void push(int gesture);

    int pending[capacity];
    int first;
    int count;
};
