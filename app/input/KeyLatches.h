// Edge detection for the keys that act once per press: a key acts on the frame in which
// it is first seen down, and must be seen up again before it acts again. A press recorded
// between two frames counts as the key seen up and then down, so a release and a new press
// that both fall between two readings of the keys still act.
#pragma once

class KeyLatches {
public:
    // In the order in which the keys act within one frame. Each may stand for several keys
    // and buttons (the arrows and W, A, S, D; Space and a pad's A; P and a pad's Start).
    enum Key { Up, Right, Down, Left, Space, Pause, Count };

    KeyLatches();

    // Records that the key went down since the last frame (a press event, not a repeat).
    void recordPress(Key key);

    // Given the state of one key this frame, tells whether its action runs now.
    bool pressed(Key key, bool down);

    // Applies one frame's key states (indexed by Key) in the acting order, calling act(key)
    // for each key that acts.
    template <typename Act>
    void apply(const bool (&down)[Count], Act&& act) {
        for (int k = 0; k < Count; ++k) {
            const Key key = static_cast<Key>(k);
            if (pressed(key, down[k])) act(key);
        }
    }

private:
    bool latches[Count];
    bool recorded[Count];
};
