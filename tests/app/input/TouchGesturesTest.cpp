// Touch gestures as an input: a swipe is a press of the arrow key of its direction, a tap
// the frame's tap; one gesture per frame, in the order made, and no more than the queue
// holds; each gesture tells that touch is in use as it is made.
#include "app/input/TouchGestures.h"

#include <gtest/gtest.h>

#include <string>

#include "game/Direction.h"

namespace {

// What one frame's keys got: the arrow key pressed as U R D L, t for a tap, - for nothing.
char readOne(TouchGestures& touch) {
    FrameKeys keys;
    touch.read(keys);
    char got = keys.tapped() ? 't' : '-';
    keys.takePresses([&got](KeyLatches::Key key) { got = "URDLSP"[key]; });
    return got;
}

// Gestures as letters, u r d l for swipes and t for a tap, all made before the first frame;
// then what the frames read, frame by frame, until none is left.
std::string framesOf(const std::string& gestures) {
    TouchGestures touch(nullptr);
    const std::string swipes = "urdl";
    for (char c : gestures) {
        if (c == 't') {
            touch.tap();
        } else {
            touch.swipe(static_cast<int>(swipes.find(c)) + Direction::Up);
        }
    }
    std::string read;
    for (std::size_t frame = 0; frame < gestures.size() + 1; ++frame) read += readOne(touch);
    return read;
}

TEST(TouchGestures, EachGestureIsReadInAFrameOfItsOwn) {
    struct Case {
        const char* what;
        const char* gestures;
        const char* frames;
    };
    const Case cases[] = {
        {"swipes, in the order made, one per frame", "ldru", "LDRU-"},
        {"a tap", "t", "t-"},
        {"swipes mixed with taps", "ltrt", "LtRt-"},
        {"nothing made, nothing read", "", "-"},
    };
    for (const Case& c : cases) EXPECT_EQ(framesOf(c.gestures), c.frames) << c.what;
}

TEST(TouchGestures, IgnoresNoDirectionAndDropsWhatOverflowsTheQueue) {
    int uses = 0;
    TouchGestures touch([&uses](InputKind kind) {
        EXPECT_EQ(kind, InputKind::Touch);
        ++uses;
    });
    touch.swipe(Direction::None);
    touch.swipe(Direction::Left + 1);
    EXPECT_EQ(readOne(touch), '-');

    int made = 0;
    for (; made < 100; ++made) touch.swipe(Direction::Left);
    int taken = 0;
    while (readOne(touch) == 'L') ++taken;
    EXPECT_GT(taken, 3) << "fewer kept than the board's turn queue holds";
    EXPECT_LT(taken, made);
    // After the overflow the queue works as before.
    touch.tap();
    EXPECT_EQ(readOne(touch), 't');
    EXPECT_EQ(uses, 2 + made + 1) << "each gesture made tells that touch is in use, as it is made";
}

}  // namespace
