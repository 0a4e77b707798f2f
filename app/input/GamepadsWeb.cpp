// The page's pads through the browser's Gamepad API: every pad that the browser gives the
// standard mapping, whose button and axis numbers are fixed.
#include <emscripten/html5.h>

#include <algorithm>
#include <cstring>

#include "app/input/Gamepads.h"

namespace {

constexpr const char* standardMapping = "standard";
constexpr int buttonA = 0;
constexpr int buttonStart = 9;
constexpr int buttonUp = 12;
constexpr int buttonDown = 13;
constexpr int buttonLeft = 14;
constexpr int buttonRight = 15;
// One past the highest index read, 15, so a pad reporting fewer buttons is skipped before any
// lookup.
constexpr int buttonsNeeded = 16;
constexpr int axisLeftX = 0;
constexpr int axisLeftY = 1;
constexpr int axesNeeded = 2;

}  // namespace

void readPlatformPads(PadState (&pads)[Gamepads::slots]) {
    // Sampling takes the snapshot that the count and status calls below read, so it comes first;
    // if it fails, pads stays as the caller passed it.
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
    // The browser may list more pads than the array has slots; with fewer, the remaining entries
    // are not written.
    const int count = std::min(emscripten_get_num_gamepads(), Gamepads::slots);
    for (int p = 0; p < count; ++p) {
        EmscriptenGamepadEvent state;
        // An empty or unsuitable index does not end the search, since a later one can still hold a
        // usable pad.
        if (emscripten_get_gamepad_status(p, &state) != EMSCRIPTEN_RESULT_SUCCESS || !state.connected ||
            std::strcmp(state.mapping, standardMapping) != 0 || state.numButtons < buttonsNeeded ||
            state.numAxes < axesNeeded) {
            continue;
        }
        PadState& pad = pads[p];
        pad.connected = true;
        pad.up = state.digitalButton[buttonUp];
        pad.right = state.digitalButton[buttonRight];
        pad.down = state.digitalButton[buttonDown];
        pad.left = state.digitalButton[buttonLeft];
        pad.a = state.digitalButton[buttonA];
        pad.start = state.digitalButton[buttonStart];
        pad.stickX = static_cast<float>(state.axis[axisLeftX]);
        pad.stickY = static_cast<float>(state.axis[axisLeftY]);
    }
}
