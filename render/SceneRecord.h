// What the offscreen image was last drawn from: the parts of a board that its scene shows
// (the grid's size, its walls, the snake and the food). Drawn again from a board that still
// matches, the scene would come out pixel for pixel the same.
#pragma once

#include <vector>

#include "game/CellPos.h"

class Board;

class SceneRecord {
public:
    bool shows(const Board& board) const;
    void record(const Board& board);
    void forget();

private:
    bool kept = false;
    int width = 0;
    int height = 0;
    CellPos food = {-1, -1};
    std::vector<int> snake;
    std::vector<int> walls;
};
