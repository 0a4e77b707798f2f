// The latch rule: set while the key is up, cleared by the press that acts; a recorded press
// sets it as a key seen up would. Turns pressed between the same two frames act in the
// order they were pressed.
#include "app/input/KeyLatches.h"

#include <algorithm>
#include <climits>

KeyLatches::KeyLatches() : pressOrder{}, presses(0) {
    for (bool& latch : latches) latch = true;
    for (bool& press : recorded) press = false;
}

void KeyLatches::recordPress(Key key) {
    if (recorded[key]) return;
    recorded[key] = true;
    pressOrder[key] = presses++;
}

bool KeyLatches::pressed(Key key, bool down) {
    // The key went down since the last frame, so it was up in between: even when every
    // reading saw it down (released and pressed again between two polls; the release is
    // then seen late) or none did (a tap), this frame sees the press.
    if (recorded[key]) {
        recorded[key] = false;
        latches[key] = true;
        down = true;
    }
    if (!down) {
        latches[key] = true;
        return false;
    }
    if (!latches[key]) return false;
    latches[key] = false;
    return true;
}

int KeyLatches::actingKeys(const bool (&down)[Count], Key (&keys)[Count]) {
    // A turn only seen down (a pad, or a key held since before the loop) has no press to
    // place it: it comes after the recorded ones.
    int rank[Count];
    int count = 0;
    for (int k = 0; k < Count; ++k) {
        const Key key = static_cast<Key>(k);
        rank[k] = recorded[k] ? pressOrder[k] : INT_MAX;
        if (pressed(key, down[k])) keys[count++] = key;
    }
    const int turns = static_cast<int>(std::find_if(keys, keys + count, [](Key key) { return key >= Space; }) - keys);
    std::stable_sort(keys, keys + turns, [&rank](Key a, Key b) { return rank[a] < rank[b]; });
    presses = 0;
    return count;
}
