// One step of the snake: moving, the edge, the walls, the body and its tail, and eating.
#include <gtest/gtest.h>

#include <vector>

#include "game/Board.h"
#include "game/Direction.h"
#include "tests/game/BoardHelpers.h"

namespace {

using boardtest::setSnake;
using boardtest::snakeCells;
using Cells = std::vector<CellPos>;

// snakeCells stops at the first -1, so comparing its result alone would miss stale cells left
// further back. Only the first such entry is reported, to keep one fault from printing hundreds of
// failures.
void expectSentinelsAfterTail(const Board& board, const char* what) {
    const int length = static_cast<int>(snakeCells(board).size());
    for (int i = length; i < boardtest::cellCount; ++i) {
        if (board.snake[i] != -1) {
            ADD_FAILURE() << what << ": snake entry " << i << " after the tail is " << board.snake[i];
            return;
        }
    }
}

// Calls move directly, without update, so neither the timer nor the queue has a part in the step.
// Each case checks what changes and also what a single step must leave alone.
TEST(Move, StepsOrEndsTheGame) {
    struct Case {
        const char* what;
        Cells snake;
        int dx;
        int dy;
        Cells after;  // empty: the step ends the game
    };
    // The two loop cases differ by one cell. With four, (5, 6) is the tail and moves away in the
    // same step, so the head may enter it; with five, the tail is (4, 6), (5, 6) stays occupied
    // and the step is fatal.
    const Case cases[] = {
        {"new snake stepping up", {{15, 9}, {15, 10}, {15, 11}}, 0, -1, {{15, 8}, {15, 9}, {15, 10}}},
        {"new snake stepping down into its body", {{15, 9}, {15, 10}, {15, 11}}, 0, 1, {}},
        {"square of four entering its tail", {{5, 5}, {6, 5}, {6, 6}, {5, 6}}, 0, 1, {{5, 6}, {5, 5}, {6, 5}, {6, 6}}},
        {"five cells: the same cell is not the tail", {{5, 5}, {6, 5}, {6, 6}, {5, 6}, {4, 6}}, 0, 1, {}},
        {"column 29 stepping right", {{29, 9}, {28, 9}, {27, 9}}, 1, 0, {}},
        {"column 0 stepping left", {{0, 9}, {1, 9}, {2, 9}}, -1, 0, {}},
        {"row 0 stepping up", {{15, 0}, {15, 1}, {15, 2}}, 0, -1, {}},
        {"row 19 stepping down", {{15, 19}, {15, 18}, {15, 17}}, 0, 1, {}},
        {"into the row arm's end (10, 4) from the right", {{11, 4}, {12, 4}, {13, 4}}, -1, 0, {}},
        {"into the column arm's end (4, 7) from below", {{4, 8}, {4, 9}, {4, 10}}, 0, -1, {}},
        {"into the wall (7, 4) from above", {{7, 3}, {7, 2}, {7, 1}}, 0, 1, {}},
        {"into the wall (25, 12) from the right", {{26, 12}, {27, 12}, {28, 12}}, -1, 0, {}},
        {"along column 29", {{29, 9}, {29, 10}, {29, 11}}, 0, -1, {{29, 8}, {29, 9}, {29, 10}}},
        {"along row 19", {{15, 19}, {16, 19}, {17, 19}}, -1, 0, {{14, 19}, {15, 19}, {16, 19}}},
        {"into the corner (0, 0)", {{0, 1}, {0, 2}, {0, 3}}, 0, -1, {{0, 0}, {0, 1}, {0, 2}}},
        {"under the row arm", {{11, 5}, {12, 5}, {13, 5}}, -1, 0, {{10, 5}, {11, 5}, {12, 5}}},
        {"beside the column arm's end", {{4, 9}, {4, 10}, {4, 11}}, 0, -1, {{4, 8}, {4, 9}, {4, 10}}},
        {"into the food's column only", {{21, 9}, {22, 9}, {23, 9}}, -1, 0, {{20, 9}, {21, 9}, {22, 9}}},
        {"into the food's row only", {{19, 11}, {19, 12}, {19, 13}}, 0, -1, {{19, 10}, {19, 11}, {19, 12}}},
    };
    for (const Case& c : cases) {
        // A new board for each case, since a fatal step sets gameOver.
        Board board;
        setSnake(board, c.snake);
        // Replaces the random first food, which might lie in a case's path. The last two cases
        // step to (20, 9) and (19, 10), which share only a column or only a row with it, so both
        // coordinates must match to eat.
        board.food = {20, 10};
        board.score = 700;
        // Direction and queued turn are the same for all cases and often disagree with dx and dy,
        // which shows that the step follows its arguments alone.
        board.direction = Direction::Left;
        board.turnQueue[0] = Direction::Up;
        board.stepTimer = 0.25f;

        board.move(c.dx, c.dy);

        const bool fatal = c.after.empty();
        EXPECT_EQ(board.gameOver, fatal) << c.what;
        // A fatal step leaves the snake where it was; the head is not drawn into the wall or off
        // the grid.
        EXPECT_EQ(snakeCells(board), fatal ? c.snake : c.after) << c.what;
        expectSentinelsAfterTail(board, c.what);
        EXPECT_EQ(board.food, (CellPos{20, 10})) << c.what;
        EXPECT_EQ(board.score, 700) << c.what;
        EXPECT_EQ(board.direction, Direction::Left) << c.what << ": a move leaves the direction";
        EXPECT_EQ(board.turnQueue[0], Direction::Up) << c.what << ": a move leaves the queue";
        EXPECT_EQ(board.stepTimer, 0.25f) << c.what << ": a move leaves the timer";
    }
}

// Covers growth in a straight line, around a corner and into the corner cell (0, 0).
TEST(Move, EatingGrowsScoresAndPlacesNewFood) {
    struct Case {
        const char* what;
        Cells snake;
        int score;
        int dx;
        int dy;
    };
    // The scores fit the lengths, 0 for three cells and 200 for five, because brokenInvariant
    // compares the two after the step.
    const Case cases[] = {
        {"new snake eating straight ahead", {{15, 9}, {15, 10}, {15, 11}}, 0, 0, -1},
        {"a longer snake eating around a corner", {{8, 2}, {8, 3}, {9, 3}, {10, 3}, {11, 3}}, 200, 1, 0},
        {"eating on the edge", {{1, 0}, {2, 0}, {3, 0}}, 0, -1, 0},
    };
    for (const Case& c : cases) {
        Board board;
        setSnake(board, c.snake);
        board.score = c.score;
        const CellPos head = c.snake.front();
        const CellPos eaten = {head.x + c.dx, head.y + c.dy};
        board.food = eaten;

        board.move(c.dx, c.dy);

        EXPECT_FALSE(board.gameOver) << c.what;
        // The eaten cell becomes the head and every old cell stays, the tail included, so the
        // snake is one longer.
        Cells grown = {eaten};
        grown.insert(grown.end(), c.snake.begin(), c.snake.end());
        EXPECT_EQ(snakeCells(board), grown) << c.what;
        expectSentinelsAfterTail(board, c.what);
        EXPECT_EQ(board.score, c.score + 100) << c.what;
        // The new food's cell is random, so the test only requires that it moved; brokenInvariant
        // then makes sure it lies on a free cell off the grown snake.
        EXPECT_NE(board.food, eaten) << c.what;
        EXPECT_EQ(boardtest::brokenInvariant(board), "") << c.what;
    }
}

}  // namespace
