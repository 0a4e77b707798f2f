// A new board's layout: fields, walls, snake, first food, and the cell conversions.
#include <gtest/gtest.h>

#include "game/Board.h"
#include "game/Direction.h"
#include "tests/game/BoardHelpers.h"

namespace {

using boardtest::isWall;

TEST(BoardLayout, NewBoardStartsAGameThatWaitsForItsFirstTurn) {
    Board board;
    EXPECT_EQ(board.width, 30);
    EXPECT_EQ(board.height, 20);
    EXPECT_EQ(board.score, 0);
    EXPECT_FALSE(board.gameOver);
    EXPECT_EQ(board.direction, Direction::None);
    EXPECT_EQ(board.stepTimer, 0.1f);
    ASSERT_EQ(board.queueLength, 3);
    for (int i = 0; i < board.queueLength; ++i) EXPECT_EQ(board.turnQueue[i], Direction::None) << "slot " << i;

    // An index is 30 * y + x, so 285 is column 15 of row 9, and each further entry lies one row
    // lower.
    EXPECT_EQ(board.snake[0], 285);
    EXPECT_EQ(board.snake[1], 315);
    EXPECT_EQ(board.snake[2], 345);
    int sentinels = 0;
    // Each comparison adds 1 when true; 597 is the 600 entries less the three cells of the snake.
    for (int i = 3; i < boardtest::cellCount; ++i) sentinels += board.snake[i] == -1;
    EXPECT_EQ(sentinels, 597);

    // The first food's cell is not fixed, so it is checked only through the invariants: on the
    // grid, off the walls and off the snake.
    EXPECT_EQ(boardtest::brokenInvariant(board), "");
}

TEST(BoardLayout, WallsAreTheFourBrackets) {
    Board board;
    int walls = 0;
    int free = 0;
    for (int c = 0; c < boardtest::cellCount; ++c) {
        // Both values are counted, so an entry that is neither 1 nor -1 leaves the sum short of
        // 600. Each bracket has a row arm of 7 cells and a column arm of 4 that share a corner: 10
        // cells, 40 for the four.
        walls += board.walls[c] == 1;
        free += board.walls[c] == -1;
    }
    EXPECT_EQ(walls, 40);
    EXPECT_EQ(free, 560);

    const CellPos wallCells[] = {{4, 4}, {10, 4}, {4, 7}, {25, 15}, {19, 15}, {5, 4}, {25, 4}, {4, 15}, {4, 12}, {24, 4}};
    for (const CellPos& pos : wallCells) EXPECT_TRUE(isWall(board, pos)) << testing::PrintToString(pos);
    // Several of these lie just past an arm's end, such as (11, 4) after (10, 4) and (4, 8) after
    // (4, 7), so an arm one cell too long fails.
    const CellPos freeCells[] = {{11, 4}, {4, 8}, {4, 11}, {18, 15}, {3, 4}, {26, 4}, {5, 5}, {25, 8}, {15, 9}};
    for (const CellPos& pos : freeCells) EXPECT_FALSE(isWall(board, pos)) << testing::PrintToString(pos);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < board.width; ++x) EXPECT_FALSE(isWall(board, {x, y})) << "row " << y << " column " << x;
    }
    // No wall on the grid's edge, and the layout is the same mirrored either way.
    for (int y = 0; y < board.height; ++y) {
        for (int x = 0; x < board.width; ++x) {
            const bool wall = isWall(board, {x, y});
            if (x == 0 || y == 0 || x == board.width - 1 || y == board.height - 1) {
                EXPECT_FALSE(wall) << x << ", " << y;
            }
            // The mirror of column x is 29 - x and that of row y is 19 - y: the corner (4, 4)
            // answers to (25, 4) and (4, 15).
            EXPECT_EQ(wall, isWall(board, {29 - x, y})) << x << ", " << y;
            EXPECT_EQ(wall, isWall(board, {x, 19 - y})) << x << ", " << y;
        }
    }
}

TEST(BoardLayout, CellIndexAndSnakePosConvertBothWays) {
    Board board;
    struct Case {
        CellPos pos;
        int index;
    };
    // (29, 0) and (0, 1) are neighbouring indices on different rows, and (7, 13) is 13 * 30 + 7 =
    // 397, which swapped coordinates would not give.
    const Case cases[] = {{{0, 0}, 0}, {{29, 0}, 29}, {{0, 1}, 30}, {{29, 19}, 599}, {{15, 9}, 285}, {{7, 13}, 397}};
    for (const Case& c : cases) {
        EXPECT_EQ(board.cellIndex(c.pos), c.index) << testing::PrintToString(c.pos);
        // Only entry 0 is overwritten, which leaves a snake that is no longer connected; the
        // checks below therefore use a fresh board.
        board.snake[0] = c.index;
        EXPECT_EQ(board.snakePos(0), c.pos) << "cell " << c.index;
    }

    Board fresh;
    EXPECT_EQ(fresh.snakePos(0), (CellPos{15, 9}));
    EXPECT_EQ(fresh.snakePos(1), (CellPos{15, 10}));
    EXPECT_EQ(fresh.snakePos(2), (CellPos{15, 11}));
    // Entries after the tail hold -1 and must convert to (-1, -1), not to a cell worked out from
    // -1.
    for (int i : {3, 4, 300, 599}) EXPECT_EQ(fresh.snakePos(i), (CellPos{-1, -1})) << "entry " << i;
}

}  // namespace
