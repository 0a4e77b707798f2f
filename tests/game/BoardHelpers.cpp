// Helpers shared by the rules tests.
#include "tests/game/BoardHelpers.h"

#include <sstream>

#include "game/Direction.h"

namespace boardtest {

namespace {

// The left band (columns 0 to 3) column by column, with detours through the short piece of
// column 4 between the left brackets, then the left half of the rest: the block above the
// upper bracket, the middle, the block under the lower bracket. It ends at (14, 17), next
// to the middle line; the right half of the board is its mirror image, walked backwards.
constexpr const char* leftHalfMoves =
    "D19 R U19 R D9 R D L D9 R U8 R U3 L U8 R D3 R U3 R D3 R U3 R D3 R U3 R D3 R U3 R3 D L2 D "
    "R2 D2 L U L D L D L6 D9 R5 U R U5 L D4 L D L U L D L U2 R3 U L3 U R3 U L3 U2 R D R U R D "
    "R U R D R U2 R2 D L D R D L2 D R2 D L2 D R2 D L2 D R2 D L3 D2 L7 D R6 D L6 D R8 U L U R U2 "
    "R2 D L D3 R U2";

// Used for the messages of brokenInvariant, so a failing random game names the cell itself and not
// just its index.
std::string describe(CellPos pos) {
    std::ostringstream out;
    out << '(' << pos.x << ", " << pos.y << ')';
    return out.str();
}

}  // namespace

// The index is tested before the entry is read, so a snake array with no -1 in it ends the loop at
// 600 instead of running past the end.
std::vector<CellPos> snakeCells(const Board& board) {
    std::vector<CellPos> cells;
    for (int i = 0; i < cellCount && board.snake[i] != -1; ++i) cells.push_back(board.snakePos(i));
    return cells;
}

// Clearing all entries first keeps cells of a longer old snake from surviving behind the new tail.
// Score, food and direction stay as they were, so a caller that wants brokenInvariant to pass must
// set them to match. At most 600 cells fit.
void setSnake(Board& board, const std::vector<CellPos>& cells) {
    for (int i = 0; i < cellCount; ++i) board.snake[i] = -1;
    for (std::size_t i = 0; i < cells.size(); ++i) board.snake[i] = board.cellIndex(cells[i]);
}

// The index is used unchecked, so pos must be on the grid; brokenInvariant tests the food's range
// before it asks.
bool isWall(const Board& board, CellPos pos) { return board.walls[board.cellIndex(pos)] == 1; }

bool onSnake(const Board& board, CellPos pos) {
    for (const CellPos& cell : snakeCells(board)) {
        if (cell == pos) return true;
    }
    return false;
}

// Counts columns plus rows: (15, 9) to (20, 3) is 5 + 6 = 11. A result of 1 means the cells share
// an edge, while a diagonal neighbour is 2 away.
int distance(CellPos a, CellPos b) {
    const int dx = a.x - b.x;
    const int dy = a.y - b.y;
    return (dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy);
}

// Rows count downwards, so Up subtracts from y. The result may be off the grid, such as (15, -1)
// for a head at (15, 0), and needs a range check before it goes to isWall.
CellPos ahead(const Board& board, int direction) {
    const CellPos head = board.snakePos(0);
    switch (direction) {
        case Direction::Up: return {head.x, head.y - 1};
        case Direction::Right: return {head.x + 1, head.y};
        case Direction::Down: return {head.x, head.y + 1};
        case Direction::Left: return {head.x - 1, head.y};
        default: return head;
    }
}

// The start is part of the result: "D19" from (0, 0) gives 20 cells, ending at (0, 19). Walls and
// edges are not looked at.
std::vector<CellPos> walk(CellPos start, const std::string& moves) {
    std::vector<CellPos> cells = {start};
    std::istringstream in(moves);
    std::string move;
    while (in >> move) {
        const int count = move.size() > 1 ? std::stoi(move.substr(1)) : 1;
        int dx = 0;
        int dy = 0;
        switch (move[0]) {
            case 'U': dy = -1; break;
            case 'R': dx = 1; break;
            case 'D': dy = 1; break;
            case 'L': dx = -1; break;
            default: break;
        }
        for (int k = 0; k < count; ++k) {
            const CellPos last = cells.back();
            cells.push_back({last.x + dx, last.y + dy});
        }
    }
    return cells;
}

std::vector<CellPos> fillingRoute() {
    std::vector<CellPos> route = walk({0, 0}, leftHalfMoves);
    const std::size_t half = route.size();
    // Reading the left half backwards puts the mirror of its last cell first: (14, 17) is followed
    // by (15, 17), its neighbour. The start (0, 0) comes last, as (29, 0).
    for (std::size_t i = half; i > 0; --i) route.push_back({29 - route[i - 1].x, route[i - 1].y});
    return route;
}

// The order of the checks matters: each one relies on those before it, as the snake's cells index
// tables only after their range is known and the food is compared with the cells the snake pass
// marked.
std::string brokenInvariant(const Board& board) {
    if (board.width != 30 || board.height != 20 || board.queueLength != 3) return "the board's sizes changed";

    // Raw pointers: this runs after every frame of the random games, in unoptimised builds.
    const int* walls = board.walls.get();
    const int* snake = board.snake.get();
    int wallCells = 0;
    for (int c = 0; c < cellCount; ++c) {
        if (walls[c] == 1) {
            ++wallCells;
        } else if (walls[c] != -1) {
            return "a walls entry is neither 1 nor -1";
        }
    }
    if (wallCells != 40) return "there are " + std::to_string(wallCells) + " wall cells";

    // Length ends at the first -1, so the loop after the two limits catches a gap: 285, 315, 345,
    // -1, 375 has length 3, and entry 4 is reported.
    int length = 0;
    while (length < cellCount && snake[length] != -1) ++length;
    if (length < startLength) return "the snake has fewer than three cells";
    if (length > freeCellCount) return "the snake has more cells than the board has free cells";
    for (int i = length; i < cellCount; ++i) {
        if (snake[i] != -1) return "snake entry " + std::to_string(i) + " after the tail is not -1";
    }
    bool taken[cellCount] = {};
    for (int i = 0; i < length; ++i) {
        const int c = snake[i];
        // Must come before taken and walls are indexed with c.
        if (c < 0 || c >= cellCount) return "snake entry " + std::to_string(i) + " is off the grid";
        if (taken[c]) return "the snake holds " + describe(board.snakePos(i)) + " twice";
        taken[c] = true;
        if (walls[c] == 1) return "the snake lies on the wall " + describe(board.snakePos(i));
        if (i > 0 && distance(board.snakePos(i), board.snakePos(i - 1)) != 1) {
            return "snake entries " + std::to_string(i - 1) + " and " + std::to_string(i) + " are not neighbours";
        }
    }

    const CellPos food = board.food;
    // With all 560 free cells under the snake no place is left for food, so (-1, -1) is required
    // here and counts as off the grid in any shorter game.
    if (length == freeCellCount) {
        if (!(food == CellPos{-1, -1}) || !board.gameOver) return "a won board still has food or is not over";
    } else {
        if (food.x < 0 || food.x >= board.width || food.y < 0 || food.y >= board.height) return "the food is off the grid";
        if (isWall(board, food)) return "the food lies on a wall";
        if (taken[board.cellIndex(food)]) return "the food lies on the snake";
    }

    // Five cells mean 200 points, and the full 560 mean 55700.
    if (board.score != foodPoints * (length - startLength)) return "the score does not count the growth";

    if (board.direction < Direction::None || board.direction > Direction::Left) return "the direction is no direction";
    // A new snake's body hangs below its head, so a first step Down would run into it.
    if (board.direction == Direction::None && board.turnQueue[0] == Direction::Down) return "Down waits to start the game";
    bool emptySeen = false;
    // Holds the direction the snake will have when the next queued turn is taken: first the
    // current one, then each queued turn in order.
    int reference = board.direction;
    for (int i = 0; i < board.queueLength; ++i) {
        const int turn = board.turnQueue[i];
        if (turn < Direction::None || turn > Direction::Left) return "a queued turn is no direction";
        if (turn == Direction::None) {
            emptySeen = true;
            continue;
        }
        if (emptySeen) return "a queued turn follows an empty slot";
        // Up and Down share one parity, Left and Right the other. Moving Up, a queue of Left, Up
        // passes, while Up or Down in the first slot fails. Before the first turn there is no axis
        // to compare with.
        if (reference != Direction::None && turn % 2 == reference % 2) return "a queued turn lies on the axis before it";
        reference = turn;
    }
    return "";
}

}  // namespace boardtest
