// Many random games, driven frame by frame with random turn requests and frame times and
// restarted when they end: after every update the board keeps every invariant.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "game/Board.h"
#include "game/Direction.h"
#include "tests/game/BoardHelpers.h"

namespace {

using boardtest::ahead;
using boardtest::snakeCells;

constexpr unsigned gameSeed = 20261218;
constexpr int wantedSteps = 20000;
constexpr int gameLimit = 400;
constexpr int framesAfterGameOver = 5;
// Drawn evenly: most frames lie near the step interval, a few are empty or stalls.
constexpr float frameTimes[] = {0.0f, 0.004f, 0.016f, 0.03f, 0.04f, 0.05f, 0.05f, 0.06f, 0.06f, 0.1f, 0.5f};

bool deadly(const Board& board, CellPos cell) {
    if (cell.x < 0 || cell.x >= board.width || cell.y < 0 || cell.y >= board.height) return true;
    if (boardtest::isWall(board, cell)) return true;
    const std::vector<CellPos> cells = snakeCells(board);
    for (std::size_t i = 0; i + 1 < cells.size(); ++i) {
        if (cells[i] == cell) return true;
    }
    return false;
}

// The turn requests of one frame: mostly a pilot that starts the game, turns away from
// what lies ahead and now and then towards the food, with bursts of random requests of any
// direction mixed in.
void requestTurns(Board& board, std::mt19937& rng) {
    std::uniform_int_distribution<int> anyDirection(Direction::Up, Direction::Left);
    std::uniform_int_distribution<int> percent(0, 99);
    if (percent(rng) < 1) {
        const int count = 1 + percent(rng) % 4;
        for (int k = 0; k < count; ++k) board.queueTurn(anyDirection(rng));
        return;
    }
    if (board.turnQueue[0] != Direction::None) return;
    if (board.direction == Direction::None) {
        board.queueTurn(anyDirection(rng));
        return;
    }
    const CellPos head = board.snakePos(0);
    const int towardsFood = board.direction % 2 == 0 ? (board.food.y < head.y ? Direction::Up : Direction::Down)
                                                     : (board.food.x < head.x ? Direction::Left : Direction::Right);
    if (!deadly(board, ahead(board, board.direction))) {
        if (percent(rng) < 60 && !deadly(board, ahead(board, towardsFood))) board.queueTurn(towardsFood);
        return;
    }
    const int first = anyDirection(rng);
    for (int k = 0; k < 4; ++k) {
        const int turn = (first + k - 1) % 4 + 1;
        if (turn % 2 != board.direction % 2 && !deadly(board, ahead(board, turn))) {
            board.queueTurn(turn);
            return;
        }
    }
}

TEST(BoardProperty, RandomGamesKeepEveryInvariant) {
    std::mt19937 rng(gameSeed);
    std::uniform_int_distribution<std::size_t> frameTime(0, std::size(frameTimes) - 1);

    auto board = std::make_unique<Board>();
    const std::vector<int> walls(board->walls.get(), board->walls.get() + boardtest::cellCount);
    int steps = 0;
    int games = 1;
    int frames = 0;
    int overFrames = 0;
    std::size_t longest = 0;
    while (steps < wantedSteps && games <= gameLimit) {
        if (board->gameOver && ++overFrames > framesAfterGameOver) {
            board = std::make_unique<Board>();
            ++games;
            overFrames = 0;
        }
        ++frames;
        requestTurns(*board, rng);

        const std::vector<CellPos> before = snakeCells(*board);
        const CellPos foodBefore = board->food;
        const int scoreBefore = board->score;
        const bool overBefore = board->gameOver;
        const bool startedBefore = board->direction != Direction::None;
        const float dt = frameTimes[frameTime(rng)];
        board->update(dt);

        const std::vector<CellPos> after = snakeCells(*board);
        const std::string broken = boardtest::brokenInvariant(*board);
        ASSERT_EQ(broken, "") << "game " << games << ", frame " << frames;
        ASSERT_TRUE(std::memcmp(walls.data(), board->walls.get(), walls.size() * sizeof(int)) == 0)
            << "game " << games << ": the walls changed";
        ASSERT_FALSE(overBefore && !board->gameOver) << "game " << games << ": gameOver was cleared";
        ASSERT_FALSE(startedBefore && board->direction == Direction::None)
            << "game " << games << ": the direction went back to None";

        if (after == before) {
            ASSERT_EQ(board->score, scoreBefore) << "game " << games;
            ASSERT_EQ(board->food, foodBefore) << "game " << games;
            continue;
        }
        // One step: a new head next to the old one, the old cells behind it, the old
        // tail kept only by eating.
        ASSERT_FALSE(overBefore) << "game " << games << ": a finished game moved";
        ++steps;
        ASSERT_EQ(board->stepTimer, 0.05f);
        ASSERT_EQ(boardtest::distance(after[0], before[0]), 1) << "game " << games;
        const bool ate = after.size() == before.size() + 1;
        ASSERT_TRUE(ate || after.size() == before.size()) << "game " << games;
        ASSERT_TRUE(std::equal(after.begin() + 1, after.end(), before.begin())) << "game " << games;
        ASSERT_EQ(ate, after[0] == foodBefore) << "game " << games;
        ASSERT_EQ(board->score, scoreBefore + (ate ? 100 : 0)) << "game " << games;
        if (!ate) {
            ASSERT_EQ(board->food, foodBefore) << "game " << games;
        }
        longest = std::max(longest, after.size());
    }
    EXPECT_GE(steps, wantedSteps) << "the games ended too soon to take enough steps";
    std::cout << "random games: " << games << " games, " << frames << " frames, " << steps
              << " steps, longest snake " << longest << "\n";
}

}  // namespace
