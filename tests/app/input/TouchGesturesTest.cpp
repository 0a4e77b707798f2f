// Touch gestures turned into key presses: a swipe is the arrow key of its direction, a tap
// is Up while the game waits, Space once it is over, P while it is paused, nothing while it
// runs; one gesture per frame, in the order made, and no more than the queue holds.
#include "app/input/TouchGestures.h"

#include <gtest/gtest.h>

#include <string>

#include "game/Direction.h"

namespace {

using Key = KeyLatches::Key;

// Gestures as letters, u r d l for swipes and t for a tap, all made before the first frame;
// then the keys pressed frame by frame, as U R D L S P, or - for none, until none is left.
std::string pressesOf(const std::string& gestures, bool waiting, bool over, bool paused) {
    TouchGestures touch;
    const std::string swipes = "urdl";
    for (char c : gestures) {
        if (c == 't') {
            touch.tap();
        } else {
            touch.swipe(static_cast<int>(swipes.find(c)) + Direction::Up);
        }
    }
    std::string pressed;
    for (std::size_t frame = 0; frame < gestures.size() + 1; ++frame) {
        const Key key = touch.take(waiting, over, paused);
        pressed += key == KeyLatches::Count ? '-' : "URDLSP"[key];
    }
    return pressed;
}

TEST(TouchGestures, EachGestureIsOneKeyPressInTheFramesAfterIt) {
    struct Case {
        const char* what;
        const char* gestures;
        bool waiting;
        bool over;
        bool paused;
        const char* presses;
    };
    const Case cases[] = {
        {"swipes, in the order made, one per frame", "ldru", false, false, false, "LDRU-"},
        {"a tap while the game waits starts it going up", "t", true, false, false, "U-"},
        {"a tap once it is over starts a new game", "t", false, true, false, "S-"},
        {"a tap while it runs does nothing", "t", false, false, false, "--"},
        {"a tap while it is paused goes on with it", "t", false, false, true, "P-"},
        {"swipes mixed with taps", "ltr", true, false, false, "LUR-"},
        {"nothing made, nothing pressed", "", false, false, false, "-"},
    };
    for (const Case& c : cases) EXPECT_EQ(pressesOf(c.gestures, c.waiting, c.over, c.paused), c.presses) << c.what;
}

TEST(TouchGestures, IgnoresNoDirectionAndDropsWhatOverflowsTheQueue) {
    TouchGestures touch;
    touch.swipe(Direction::None);
    touch.swipe(Direction::Left + 1);
    EXPECT_EQ(touch.take(false, false, false), KeyLatches::Count);

    int made = 0;
    for (; made < 100; ++made) touch.swipe(Direction::Left);
    int taken = 0;
    while (touch.take(false, false, false) == KeyLatches::Left) ++taken;
    EXPECT_GT(taken, 3) << "fewer kept than the board's turn queue holds";
    EXPECT_LT(taken, made);
    // After the overflow the queue works as before.
    touch.swipe(Direction::Up);
    EXPECT_EQ(touch.take(false, false, false), KeyLatches::Up);
}

}  // namespace
