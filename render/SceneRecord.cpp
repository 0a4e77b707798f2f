// A copy of what the board's scene is drawn from, compared in full: two boards a few
// thousand bytes long cost nothing next to drawing one of them.
#include "render/SceneRecord.h"

#include <algorithm>

#include "game/Board.h"

bool SceneRecord::shows(const Board& board) const {
    if (!kept || board.width != width || board.height != height || board.food != food) return false;
    const int cells = width * height;
    return std::equal(snake.begin(), snake.end(), board.snake.get(), board.snake.get() + cells) &&
           std::equal(walls.begin(), walls.end(), board.walls.get(), board.walls.get() + cells);
}

void SceneRecord::record(const Board& board) {
    const int cells = board.width * board.height;
    width = board.width;
    height = board.height;
    food = board.food;
    // Same-sized copies after the first: nothing is allocated again.
    snake.assign(board.snake.get(), board.snake.get() + cells);
    walls.assign(board.walls.get(), board.walls.get() + cells);
    kept = true;
}

void SceneRecord::forget() { kept = false; }
