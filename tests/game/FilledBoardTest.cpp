// The end of a perfect game: the snake fills every cell that is not a wall.
#include <gtest/gtest.h>

#include <vector>

#include "game/Board.h"
#include "game/Direction.h"
#include "tests/game/BoardHelpers.h"

namespace {

using boardtest::snakeCells;

// A board whose snake lies on the first `length` cells of the filling route, head last,
// running up along column 29 towards the route's end at (29, 0).
void layRoute(Board& board, std::size_t length) {
    const std::vector<CellPos> route = boardtest::fillingRoute();
    boardtest::setSnake(board, {route.rend() - static_cast<long>(length), route.rend()});
    board.score = 100 * (static_cast<int>(length) - 3);
    board.food = route[length];
    board.direction = Direction::Up;
    board.stepTimer = 0.0f;
}

TEST(FilledBoard, TheRouteCoversEveryFreeCell) {
    Board board;
    const std::vector<CellPos> route = boardtest::fillingRoute();
    ASSERT_EQ(route.size(), 560u);
    ASSERT_EQ(route.back(), (CellPos{29, 0}));
    boardtest::setSnake(board, {route.rbegin(), route.rend()});
    board.score = 100 * 557;
    board.food = {-1, -1};
    board.gameOver = true;
    EXPECT_EQ(boardtest::brokenInvariant(board), "");
}

TEST(FilledBoard, EatingTheLastFoodWinsTheGame) {
    Board board;
    layRoute(board, 559);
    ASSERT_EQ(boardtest::brokenInvariant(board), "");
    const std::vector<CellPos> before = snakeCells(board);

    board.update(0.016f);

    EXPECT_TRUE(board.gameOver);
    const std::vector<CellPos> after = snakeCells(board);
    ASSERT_EQ(after.size(), 560u);
    EXPECT_EQ(after.front(), (CellPos{29, 0}));
    EXPECT_EQ(std::vector<CellPos>(after.begin() + 1, after.end()), before);
    EXPECT_EQ(board.snake[560], -1);
    EXPECT_EQ(board.score, 55700);
    EXPECT_EQ(board.food, (CellPos{-1, -1}));
    EXPECT_EQ(boardtest::brokenInvariant(board), "");

    // A finished board takes no more steps, whatever is queued.
    board.queueTurn(Direction::Left);
    board.stepTimer = 0.0f;
    board.update(0.016f);
    EXPECT_EQ(snakeCells(board), after);
    EXPECT_EQ(board.score, 55700);
}

TEST(FilledBoard, TheLastButOneFoodGoesToTheOneFreeCell) {
    Board board;
    layRoute(board, 558);
    ASSERT_EQ(board.food, (CellPos{29, 1}));

    board.update(0.016f);
    EXPECT_FALSE(board.gameOver);
    EXPECT_EQ(board.food, (CellPos{29, 0}));
    EXPECT_EQ(board.score, 55600);

    board.stepTimer = 0.0f;
    board.update(0.016f);
    EXPECT_TRUE(board.gameOver);
    EXPECT_EQ(snakeCells(board).size(), 560u);
    EXPECT_EQ(board.food, (CellPos{-1, -1}));
    EXPECT_EQ(board.score, 55700);
}

}  // namespace
