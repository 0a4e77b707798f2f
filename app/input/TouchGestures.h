// Touch gestures made between frames, as an input: one per frame in the order made, a swipe
// pressing the arrow key of its direction and a tap the frame's tap (which starts a waiting
// game going up, plays again once it is over and goes on with a paused one: see
// FrameKeys::tap). One per frame, because the key latches see one press of a key per frame,
// so two swipes the same way within one frame would turn once.
#pragma once

#include "app/input/FrameKeys.h"
#include "app/input/Input.h"

class TouchGestures {
public:
    // used is called as each gesture is made, even one the queue has no room for.
    explicit TouchGestures(InputUse used);
    // The input's read refers to this object.
    TouchGestures(const TouchGestures&) = delete;
    TouchGestures& operator=(const TouchGestures&) = delete;

    // direction is a Direction other than None; anything else is ignored.
    void swipe(int direction);
    void tap();

    // The gestures as the frame loop reads them; valid while the gestures live.
    Input input();
    // Writes the oldest gesture, if any, into keys and removes it.
    void read(FrameKeys& keys);

private:
    // Far more than a player makes in a frame; further gestures are dropped.
    static constexpr int capacity = 8;
    static constexpr int tapGesture = 0;  // in the queue beside the directions 1 to 4
    void push(int gesture);

    InputUse use;
    int pending[capacity];
    int first;
    int count;
};
