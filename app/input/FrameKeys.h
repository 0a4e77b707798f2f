// What the inputs hand the frame loop for one frame, each writing into the same object: the
// keys that went down since the last frame in the order pressed, the keys held down now, a
// tap, and a pause asked for. The loop then latches the keys of every input together, so
// that a key held down on two inputs at once (Space, and a pad's A) acts once.
#pragma once

#include "app/input/KeyLatches.h"

class FrameKeys {
public:
    using Key = KeyLatches::Key;

    FrameKeys();

    // The key went down since the last frame (a press, not a repeat); presses keep the order
    // of their first press.
    void press(Key key);
    // The key is down as the frame reads it.
    void hold(Key key);
    // The one press of an input without keys (a touch screen's tap): it starts a waiting game
    // going up, plays again once the game is over and goes on with a paused one.
    void tap();
    // A game under way is to pause once this frame's keys have acted (a pad pulled out).
    void askPause();

    // Hands this frame's presses to act in their order, and forgets them.
    template <typename Act>
    void takePresses(Act&& act) {
        for (int i = 0; i < pressCount; ++i) act(presses[i]);
        pressCount = 0;
        for (bool& p : pressed) p = false;
    }
    const bool (&held() const)[KeyLatches::Count] { return down; }
    bool tapped() const { return tapMade; }
    bool pauseAsked() const { return pauseWanted; }

private:
    Key presses[KeyLatches::Count];
    int pressCount = 0;
    bool pressed[KeyLatches::Count];
    bool down[KeyLatches::Count];
    bool tapMade = false;
    bool pauseWanted = false;
};
