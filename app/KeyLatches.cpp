// The latch rule: set while the key is up, cleared by the press that acts.
#include "app/KeyLatches.h"

KeyLatches::KeyLatches() {
    for (bool& latch : latches) latch = true;
}

bool KeyLatches::pressed(Key key, bool down) {
    if (!down) {
        latches[key] = true;
        return false;
    }
    if (!latches[key]) return false;
    latches[key] = false;
    return true;
}
