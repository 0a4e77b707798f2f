// The keyboard's keys and what they do, in GLFW's key codes.
#include "app/input/Keyboard.h"

#include <GLFW/glfw3.h>

namespace {

// W, A, S and D are a second set of arrows. GLFW names keys by their place, so another
// layout (Z, Q, S, D on a French one) has them under the same fingers.
struct LatchedKey {
    int key;
    KeyLatches::Key latch;
};
constexpr LatchedKey latchedKeys[] = {
    {GLFW_KEY_UP, KeyLatches::Up},     {GLFW_KEY_W, KeyLatches::Up},       {GLFW_KEY_RIGHT, KeyLatches::Right},
    {GLFW_KEY_D, KeyLatches::Right},   {GLFW_KEY_DOWN, KeyLatches::Down},  {GLFW_KEY_S, KeyLatches::Down},
    {GLFW_KEY_LEFT, KeyLatches::Left}, {GLFW_KEY_A, KeyLatches::Left},     {GLFW_KEY_SPACE, KeyLatches::Space},
    {GLFW_KEY_P, KeyLatches::Pause},
};

}  // namespace

Input Keyboard::input() {
    return {[this](FrameKeys& keys) { read(keys); }};
}

void Keyboard::onKey(int key, int action, int mods) {
    // Only the press itself: a key held down also sends repeats, which must not act.
    if (action != GLFW_PRESS) return;
    if (toggleFullScreen && switchesFullScreen && switchesFullScreen(key, mods)) {
        toggleFullScreen();
        return;
    }
    if (key == GLFW_KEY_ESCAPE) {
        // A press in the window closes it, even one that comes before the frames have seen
        // the key up after the press that left full screen.
        escapeSpent = toggleFullScreen && fullScreen();
        if (escapeSpent) toggleFullScreen();
        return;
    }
    for (const LatchedKey& k : latchedKeys) {
        if (k.key != key) continue;
        pending.press(k.latch);
        if (use) use(InputKind::Keyboard);
    }
}

void Keyboard::read(FrameKeys& keys) {
    if (isDown(GLFW_KEY_ESCAPE)) {
        if (!escapeSpent) closeWindow();
    } else {
        escapeSpent = false;
    }
    pending.takePresses([&keys](KeyLatches::Key key) { keys.press(key); });
    for (const LatchedKey& k : latchedKeys) {
        if (isDown(k.key)) keys.hold(k.latch);
    }
}
