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
std::string pressesOf(const std::string& gestures, Phase phase) {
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
        const Key key = touch.take(phase);
        pressed += key == KeyLatches::Count ? '-' : "URDLSP"[key];
    }
    return pressed;
}

TEST(TouchGestures, EachGestureIsOneKeyPressInTheFramesAfterIt) {
    struct Case {
        const char* what;
        const char* gestures;
        Phase phase;
        const char* presses;
    };
    const Case cases[] = {
        {"swipes, in the order made, one per frame", "ldru", Phase::Moving, "LDRU-"},
        {"a tap while the game waits starts it going up", "t", Phase::Waiting, "U-"},
        {"a tap once it is over starts a new game", "t", Phase::Over, "S-"},
        {"a tap while it runs does nothing", "t", Phase::Moving, "--"},
        {"a tap while it is paused goes on with it", "t", Phase::Paused, "P-"},
        {"swipes mixed with taps", "ltr", Phase::Waiting, "LUR-"},
        {"nothing made, nothing pressed", "", Phase::Moving, "-"},
    };
    for (const Case& c : cases) EXPECT_EQ(pressesOf(c.gestures, c.phase), c.presses) << c.what;
}

TEST(TouchGestures, IgnoresNoDirectionAndDropsWhatOverflowsTheQueue) {
    TouchGestures touch;
    touch.swipe(Direction::None);
    touch.swipe(Direction::Left + 1);
    EXPECT_EQ(touch.take(Phase::Moving), KeyLatches::Count);

    int made = 0;
    for (; made < 100; ++made) touch.swipe(Direction::Left);
    int taken = 0;
    while (touch.take(Phase::Moving) == KeyLatches::Left) ++taken;
    EXPECT_GT(taken, 3) << "fewer kept than the board's turn queue holds";
    EXPECT_LT(taken, made);
    // After the overflow the queue works as before.
    touch.swipe(Direction::Up);
    EXPECT_EQ(touch.take(Phase::Moving), KeyLatches::Up);
}

}  // namespace
