// Helpers shared by the rules tests: laying out a snake, reading it back, the route that
// fills the board, and the check of every invariant a board must keep.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "game/Board.h"

// Lets test failures print cells as (x, y).
inline void PrintTo(const CellPos& pos, std::ostream* os) { *os << '(' << pos.x << ", " << pos.y << ')'; }

namespace boardtest {

constexpr int cellCount = 600;
constexpr int freeCellCount = 560;
constexpr int startLength = 3;
constexpr int foodPoints = 100;

// The snake's cells, head first, up to the first -1.
std::vector<CellPos> snakeCells(const Board& board);
// Replaces the snake by the given cells, head first, and fills the rest with -1.
void setSnake(Board& board, const std::vector<CellPos>& cells);
bool isWall(const Board& board, CellPos pos);
bool onSnake(const Board& board, CellPos pos);
int distance(CellPos a, CellPos b);
// The cell next to the head in the given direction; the head itself for None.
CellPos ahead(const Board& board, int direction);

// The cells visited from start by a run of moves such as "D19 R U3": a letter U, R, D or
// L, then how many cells (1 when left out).
std::vector<CellPos> walk(CellPos start, const std::string& moves);
// All 560 cells that are not walls, each next to the one before; it starts at (0, 0) and
// ends at (29, 0), with (29, 1) just before it.
std::vector<CellPos> fillingRoute();

// Empty while the board keeps every invariant of a board in play; otherwise the first one
// found broken. A won board (every free cell under the snake) has no food.
std::string brokenInvariant(const Board& board);

}  // namespace boardtest
