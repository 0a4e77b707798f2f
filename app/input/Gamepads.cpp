// The pads' buttons and sticks turned into key states: the stick acts past one threshold
// and lets go only inside a lower one, so a stick resting near a diagonal does not chatter.
#include "app/input/Gamepads.h"

#include <utility>

namespace {

constexpr float stickPressed = 0.5f;
constexpr float stickReleased = 0.3f;
constexpr KeyLatches::Key turnKeys[] = {KeyLatches::Up, KeyLatches::Right, KeyLatches::Down, KeyLatches::Left};

}  // namespace

Gamepads::Gamepads(Reader padReader, InputUse used) : reader(std::move(padReader)), use(std::move(used)), heldBefore{} {
    for (bool& there : present) there = false;
    for (auto& held : stickHeld) {
        for (bool& h : held) h = false;
    }
}

Input Gamepads::input() {
    return {[this](FrameKeys& keys) {
        bool down[KeyLatches::Count] = {};
        // A pad pulled out in the middle of a game pauses it, as a lost window would.
        if (read(down)) keys.askPause();
        for (int k = 0; k < KeyLatches::Count; ++k) {
            if (down[k] && !heldBefore[k] && use) use(InputKind::Gamepad);
            heldBefore[k] = down[k];
            if (down[k]) keys.hold(static_cast<KeyLatches::Key>(k));
        }
    }};
}

bool Gamepads::read(bool (&down)[KeyLatches::Count]) {
    for (PadState& pad : pads) pad = PadState{};
    reader(pads);
    bool removed = false;
    for (int p = 0; p < slots; ++p) {
        const PadState& pad = pads[p];
        bool* held = stickHeld[p];
        if (!pad.connected) {
            removed = removed || present[p];
            present[p] = false;
            for (int t = 0; t < Turns; ++t) held[t] = false;
            continue;
        }
        present[p] = true;
        // How far the stick leans towards each turn.
        const float lean[Turns] = {-pad.stickY, pad.stickX, pad.stickY, -pad.stickX};
        for (int t = 0; t < Turns; ++t) held[t] = lean[t] > (held[t] ? stickReleased : stickPressed);
        const bool dpad[Turns] = {pad.up, pad.right, pad.down, pad.left};
        for (int t = 0; t < Turns; ++t) down[turnKeys[t]] = down[turnKeys[t]] || dpad[t] || held[t];
        down[KeyLatches::Space] = down[KeyLatches::Space] || pad.a;
        down[KeyLatches::Pause] = down[KeyLatches::Pause] || pad.start;
    }
    return removed;
}
