// The gesture queue: a fixed ring of gestures, each turned into a key when it is taken.
#include "app/input/TouchGestures.h"

#include "app/input/TurnKeys.h"
#include "game/Direction.h"

TouchGestures::TouchGestures() : pending{}, first(0), count(0) {}

void TouchGestures::swipe(int direction) {
    if (direction > Direction::None && direction <= Direction::Left) push(direction);
}

void TouchGestures::tap() { push(tapGesture); }

void TouchGestures::push(int gesture) {
    if (count == capacity) return;
    // The free place after the newest gesture, wrapping round: with first 6 and count 3 it is 9 %
    // 8 = 1.
    pending[(first + count) % capacity] = gesture;
    ++count;
}

KeyLatches::Key TouchGestures::take(Phase phase) {
    if (count == 0) return KeyLatches::Count;
    const int gesture = pending[first];
    first = (first + 1) % capacity;
    --count;
    // A tap gets its key only here, from the phase when it is taken, not when it was made.
    if (gesture != tapGesture) return turnkeys::keyOf(gesture);
    switch (phase) {
        case Phase::Waiting: return KeyLatches::Up;
        case Phase::Paused: return KeyLatches::Pause;
        case Phase::Over: return KeyLatches::Space;
        // The tap has already left the queue, so it is used up without pressing anything.
        case Phase::Moving: break;
    }
    return KeyLatches::Count;
}
