// The gesture queue: a fixed ring of gestures, each written into a frame's keys when it is
// taken.
#include "app/input/TouchGestures.h"

#include <utility>

#include "app/input/TurnKeys.h"
#include "game/Direction.h"

TouchGestures::TouchGestures(InputUse used) : use(std::move(used)), pending{}, first(0), count(0) {}

void TouchGestures::swipe(int direction) {
    if (use) use(InputKind::Touch);
    // The range check matters to read: a queued 0 would come back as a tap, and keyOf turns any
    // other stray value into Count, one past the end of the arrays FrameKeys::press indexes.
    if (direction > Direction::None && direction <= Direction::Left) push(direction);
}

void TouchGestures::tap() {
    if (use) use(InputKind::Touch);
    push(tapGesture);
}

void TouchGestures::push(int gesture) {
    if (count == capacity) return;
    // The next free slot, wrapping round: with first at 6 and 3 waiting, (6 + 3) % 8 gives slot 1.
    pending[(first + count) % capacity] = gesture;
    ++count;
}

Input TouchGestures::input() {
    return {[this](FrameKeys& keys) { read(keys); }};
}

void TouchGestures::read(FrameKeys& keys) {
    if (count == 0) return;
    const int gesture = pending[first];
    first = (first + 1) % capacity;
    --count;
    if (gesture == tapGesture) {
        keys.tap();
    } else {
        keys.press(turnkeys::keyOf(gesture));
    }
}
