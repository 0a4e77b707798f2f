// Edge detection for the keys that act once per press: a key acts on the frame in which
// it is first seen down, and must be seen up again before it acts again. A press recorded
// between two frames counts as the key seen up and then down, so a release and a new press
// that both fall between two readings of the keys still act.
#pragma once

class KeyLatches {
public:
    // The turns, then Space, then P: the order of the kinds of key within one frame. Each
    // may stand for several keys and buttons (the arrows and W, A, S, D; Space and a pad's
    // A; P and a pad's Start).
    enum Key { Up, Right, Down, Left, Space, Pause, Count };

    KeyLatches();

    // Records that the key went down since the last frame (a press event, not a repeat).
    void recordPress(Key key);

    // Given the state of one key this frame, tells whether its action runs now.
    bool pressed(Key key, bool down);

    // Applies one frame's key states (indexed by Key), calling act(key) for each key that
    // acts: the turns first, those recorded in the order their presses came and the others
    // after them as listed, then Space, then P.
    template <typename Act>
    void apply(const bool (&down)[Count], Act&& act) {
        Key acting[Count];
        const int count = actingKeys(down, acting);
        for (int i = 0; i < count; ++i) act(acting[i]);
    }

private:
    // Fills keys with the keys that act this frame, in the order apply gives; returns how many.
    int actingKeys(const bool (&down)[Count], Key (&keys)[Count]);

    bool latches[Count];
    bool recorded[Count];
    // For each recorded key, its first press's place among this frame's presses.
    int pressOrder[Count];
    int presses;
};
