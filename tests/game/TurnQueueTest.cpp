// Turn requests: the start rule, the axis filter, the three slots, and how a step takes
// the oldest turn.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "game/Board.h"
#include "game/Direction.h"
#include "tests/game/BoardHelpers.h"

namespace {

// None serves both as the direction of a board that has not started and as the mark of a free
// queue slot.
constexpr int N = Direction::None;
constexpr int U = Direction::Up;
constexpr int R = Direction::Right;
constexpr int D = Direction::Down;
constexpr int L = Direction::Left;

using Queue = std::array<int, 3>;

// Copies the slots into an array, so that one comparison covers all three and a failure prints
// them together.
Queue queueOf(const Board& board) { return {board.turnQueue[0], board.turnQueue[1], board.turnQueue[2]}; }

// Writes the slots directly, past the filter in queueTurn, so a row can start from any queue
// state.
void setQueue(Board& board, const Queue& queue) {
    for (int i = 0; i < 3; ++i) board.turnQueue[i] = queue[static_cast<std::size_t>(i)];
}

// A request is measured against the last waiting turn, or against the direction when none waits,
// and is dropped if both lie on one axis. Running Up with R, L, D: R crosses Up and is queued, L
// shares R's axis and is dropped, D crosses R and takes slot 1. With neither a direction nor a
// waiting turn, Down alone is refused. A full queue drops even a turn that crosses its last one.
TEST(TurnQueue, FiltersAndKeepsRequestsInOrder) {
    struct Case {
        const char* what;
        int direction;
        bool gameOver;
        std::vector<int> requests;
        Queue expected;
    };
    const Case cases[] = {
        {"new board: Down cannot start the game", N, false, {D}, {N, N, N}},
        {"new board: Up starts it", N, false, {U}, {U, N, N}},
        {"new board: Left starts it", N, false, {L}, {L, N, N}},
        {"new board: Right starts it", N, false, {R}, {R, N, N}},
        {"new board: a refused Down leaves the start rule in force", N, false, {D, D, L}, {L, N, N}},
        {"new board: Right after Left lies on its axis", N, false, {L, R}, {L, N, N}},
        {"new board: Left twice is no turn", N, false, {L, L}, {L, N, N}},
        {"new board: Down after a waiting Up is a reversal", N, false, {U, D}, {U, N, N}},
        {"new board: Down after a waiting Left is a turn", N, false, {L, D}, {L, D, N}},
        {"new board: Left, Up, Left fill the queue", N, false, {L, U, L}, {L, U, L}},
        {"new board: a fourth Down on a full queue is dropped", N, false, {L, U, L, D}, {L, U, L}},
        {"new board: a fourth Up on a full queue is dropped", N, false, {L, U, L, U}, {L, U, L}},
        {"new board: a fourth Right on a full queue is dropped", N, false, {L, U, L, R}, {L, U, L}},
        {"running Up: Up is no turn", U, false, {U}, {N, N, N}},
        {"running Up: Down is a reversal", U, false, {D}, {N, N, N}},
        {"running Up: Right is queued", U, false, {R}, {R, N, N}},
        {"running Up: Left after Right lies on its axis", U, false, {R, L}, {R, N, N}},
        {"running Up: Down after Right is queued", U, false, {R, L, D}, {R, D, N}},
        {"running Up: Right, Down, Left fill the queue", U, false, {R, D, L}, {R, D, L}},
        {"running Up: Up on a full queue is dropped", U, false, {R, D, L, U}, {R, D, L}},
        {"running Up: Right on a full queue is dropped", U, false, {R, D, L, R}, {R, D, L}},
        {"running Left: Right is a reversal, Down is queued", L, false, {R, D}, {D, N, N}},
        {"running Down: Up is a reversal", D, false, {U}, {N, N, N}},
        {"running Right: Down, then Up after it is a reversal", R, false, {D, U}, {D, N, N}},
        {"over: turns still fill the queue", U, true, {L, D}, {L, D, N}},
    };
    for (const Case& c : cases) {
        Board board;
        board.direction = c.direction;
        board.gameOver = c.gameOver;
        // No update runs between the requests, so nothing leaves the queue here.
        for (int turn : c.requests) board.queueTurn(turn);
        EXPECT_EQ(queueOf(board), c.expected) << c.what;
        EXPECT_EQ(board.direction, c.direction) << c.what << ": a request changes no direction";
    }
}

// Slot 0 becomes the direction, the other turns move one slot forward and None fills slot 2, as
// {R, D, L} becomes {D, L, N}. With slot 0 free the direction stays.
TEST(TurnQueue, AStepTakesTheOldestTurn) {
    struct Case {
        const char* what;
        int direction;
        Queue before;
        int directionAfter;
        Queue after;
        CellPos head;
    };
    // The snake runs up from (15, 9) over (15, 10) and (15, 11); the step goes from (15, 9).
    const Case cases[] = {
        {"Left, Up queued: Left is taken, Up moves to slot 0", U, {L, U, N}, L, {U, N, N}, {14, 9}},
        {"a full queue moves up and frees its last slot", U, {R, D, L}, R, {D, L, N}, {16, 9}},
        {"an empty queue keeps the direction", U, {N, N, N}, U, {N, N, N}, {15, 8}},
        {"the first step takes the waiting Up", N, {U, N, N}, U, {N, N, N}, {15, 8}},
        {"the first step takes the waiting Left", N, {L, D, N}, L, {D, N, N}, {14, 9}},
        {"the first step takes the waiting Right", N, {R, N, N}, R, {N, N, N}, {16, 9}},
    };
    for (const Case& c : cases) {
        Board board;
        board.food = {0, 0};
        board.direction = c.direction;
        setQueue(board, c.before);
        // A timer at zero is due, so the single update below makes exactly one step.
        board.stepTimer = 0.0f;
        board.update(0.016f);
        EXPECT_EQ(board.direction, c.directionAfter) << c.what;
        EXPECT_EQ(queueOf(board), c.after) << c.what;
        EXPECT_EQ(board.snakePos(0), c.head) << c.what;
        // The second segment must now stand where the head was, which shows that the body
        // followed.
        EXPECT_EQ(board.snakePos(1), (CellPos{15, 9})) << c.what;
        EXPECT_FALSE(board.gameOver) << c.what;
    }
}

// L is refused because it follows the waiting R, so the queue is R, D. Three steps then go right
// to (16, 9), down to (16, 10) and, with the queue empty, on down to (16, 11).
TEST(TurnQueue, QueuedTurnsAreTakenOnePerStep) {
    Board board;
    board.food = {0, 0};
    board.direction = U;
    board.stepTimer = 0.0f;
    board.queueTurn(R);
    board.queueTurn(L);
    board.queueTurn(D);

    const CellPos heads[] = {{16, 9}, {16, 10}, {16, 11}};
    const int directions[] = {R, D, D};
    for (int step = 0; step < 3; ++step) {
        // Each step puts the timer back to 0.05, so it is zeroed again to make the next update
        // step too.
        board.stepTimer = 0.0f;
        board.update(0.016f);
        EXPECT_EQ(board.snakePos(0), heads[step]) << "step " << step;
        EXPECT_EQ(board.direction, directions[step]) << "step " << step;
    }
    EXPECT_FALSE(board.gameOver);
}

// Up lowers y and Down raises it; Left lowers x and Right raises it.
TEST(TurnQueue, EachDirectionStepsItsOwnWay) {
    struct Case {
        int direction;
        // Head first, with the body trailing away from the direction of travel, so that the step
        // enters a free cell.
        std::vector<CellPos> snake;
        CellPos head;
    };
    const Case cases[] = {
        {U, {{15, 9}, {15, 10}, {15, 11}}, {15, 8}},
        {R, {{15, 9}, {14, 9}, {13, 9}}, {16, 9}},
        {D, {{15, 9}, {15, 8}, {15, 7}}, {15, 10}},
        {L, {{15, 9}, {16, 9}, {17, 9}}, {14, 9}},
    };
    for (const Case& c : cases) {
        Board board;
        board.food = {0, 0};
        boardtest::setSnake(board, c.snake);
        board.direction = c.direction;
        board.stepTimer = 0.0f;
        board.update(0.016f);
        EXPECT_EQ(board.snakePos(0), c.head) << "direction " << c.direction;
        // Still three cells: the tail left its cell as the head entered a new one.
        EXPECT_EQ(boardtest::snakeCells(board).size(), 3u);
    }
}

}  // namespace
