// Edge detection for the keys that act once per press: a key acts on the frame in which
// it is first seen down, and must be seen up again before it acts again.
#pragma once

class KeyLatches {
public:
    // In the order in which the keys act within one frame.
    enum Key { Up, Right, Down, Left, Space, Count };

    KeyLatches();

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
};
