// The four arrow keys and the turns they ask for, read both ways from one table: the frame
// loop turns a key into a turn, the touch gestures a swipe's turn into its key.
#pragma once

#include "app/input/KeyLatches.h"
#include "game/Direction.h"

namespace turnkeys {

// Indexed by KeyLatches::Key, Up to Left.
constexpr int turnOf[] = {Direction::Up, Direction::Right, Direction::Down, Direction::Left};
constexpr int count = sizeof turnOf / sizeof turnOf[0];

// The arrow key of a turn; KeyLatches::Count for None or anything else.
constexpr KeyLatches::Key keyOf(int direction) {
    for (int k = 0; k < count; ++k) {
        if (turnOf[k] == direction) return static_cast<KeyLatches::Key>(k);
    }
    return KeyLatches::Count;
}

static_assert(count == KeyLatches::Space, "the arrow keys come first among the latched keys, one per turn");
static_assert(keyOf(Direction::Up) == KeyLatches::Up && keyOf(Direction::Right) == KeyLatches::Right &&
                  keyOf(Direction::Down) == KeyLatches::Down && keyOf(Direction::Left) == KeyLatches::Left,
              "each arrow key turns its own way");

}  // namespace turnkeys
