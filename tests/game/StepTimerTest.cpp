// The step timer frame by frame: the start delay, the pace of steps, and what a step does
// to the timer.
#include <gtest/gtest.h>

#include <vector>

#include "game/Board.h"
#include "game/Direction.h"
#include "tests/game/BoardHelpers.h"

namespace {

// Timer values come from repeated float subtraction, so they are compared within this margin. It
// is far below the shortest frame used here, 0.001 s, so a count that is one frame off still
// fails.
constexpr float tolerance = 1e-5f;

// One call to update and the state it must leave behind.
struct Frame {
    int turn;  // requested before the update; None for no request
    float dt;
    // On a stepping frame this is the full 0.05 interval, with that frame's dt not taken off.
    float timerAfter;
    bool steps;
};

TEST(StepTimer, CountsDownAndStepsOnceItHasRunOut) {
    constexpr int N = Direction::None;
    constexpr int U = Direction::Up;
    struct Case {
        const char* what;
        float timer;
        int direction;
        std::vector<Frame> frames;
    };
    // Update looks at the timer before taking dt off, so the frame that runs it out does not step;
    // the next one does. With 0.03 s frames, 0.05 goes to 0.02, then to -0.01, and the third
    // update steps and sets 0.05 again.
    const Case cases[] = {
        {"new board, 0.04 s frames: nothing moves until a turn, which is taken on its own frame",
         0.1f, N,
         {{N, 0.04f, 0.06f, false}, {N, 0.04f, 0.02f, false}, {N, 0.04f, -0.02f, false}, {U, 0.04f, 0.05f, true},
          {N, 0.04f, 0.01f, false}, {N, 0.04f, -0.03f, false}, {N, 0.04f, 0.05f, true}}},
        {"new board: an early turn waits for the update after the one that runs the timer out",
         0.1f, N,
         {{U, 0.04f, 0.06f, false}, {N, 0.04f, 0.02f, false}, {N, 0.04f, -0.02f, false}, {N, 0.04f, 0.05f, true}}},
        {"new board: a 0.5 s first frame lets the second frame step",
         0.1f, N, {{U, 0.5f, -0.4f, false}, {N, 0.016f, 0.05f, true}}},
        {"new board: the timer falls without end while no turn waits",
         0.1f, N, {{N, 1.0f, -0.9f, false}, {N, 1.0f, -1.9f, false}, {N, 1.0f, -2.9f, false}}},
        {"running, 0.03 s frames: a step every third frame",
         0.05f, U,
         {{N, 0.03f, 0.02f, false}, {N, 0.03f, -0.01f, false}, {N, 0.03f, 0.05f, true},
          {N, 0.03f, 0.02f, false}, {N, 0.03f, -0.01f, false}, {N, 0.03f, 0.05f, true}}},
        {"running, 0.06 s frames: a step every second frame",
         0.05f, U, {{N, 0.06f, -0.01f, false}, {N, 0.06f, 0.05f, true}, {N, 0.06f, -0.01f, false}, {N, 0.06f, 0.05f, true}}},
        {"running: a timer at exactly zero has run out", 0.0f, U, {{N, 0.016f, 0.05f, true}}},
        {"running: a timer just above zero has not", 0.001f, U, {{N, 0.016f, -0.015f, false}, {N, 0.016f, 0.05f, true}}},
        {"running: the step keeps neither its own dt nor the overshoot", -0.4f, U, {{N, 0.5f, 0.05f, true}}},
    };
    for (const Case& c : cases) {
        Board board;
        // Off the snake's path up column 15, so no step eats and the food is never placed anew.
        board.food = {0, 0};
        board.stepTimer = c.timer;
        board.direction = c.direction;
        int frameNumber = 0;
        for (const Frame& frame : c.frames) {
            ++frameNumber;
            if (frame.turn != N) board.queueTurn(frame.turn);
            // Copied before the update, since a step shows only as a change of the head's cell.
            const CellPos head = board.snakePos(0);
            board.update(frame.dt);
            EXPECT_NEAR(board.stepTimer, frame.timerAfter, tolerance) << c.what << ", frame " << frameNumber;
            EXPECT_EQ(board.snakePos(0) != head, frame.steps) << c.what << ", frame " << frameNumber;
        }
        EXPECT_FALSE(board.gameOver) << c.what;
    }
}

TEST(StepTimer, AFatalStepSetsTheTimerAndAFinishedBoardOnlyCountsDown) {
    Board board;
    board.food = {0, 0};
    // The head is in the top row, so the next step up leaves the board.
    boardtest::setSnake(board, {{15, 0}, {15, 1}, {15, 2}});
    board.direction = Direction::Up;
    board.stepTimer = 0.0f;
    board.update(0.016f);
    ASSERT_TRUE(board.gameOver);
    // Compared exactly because the step assigns the interval instead of counting down to it.
    EXPECT_EQ(board.stepTimer, 0.05f);

    // A run-out timer and a waiting turn would make a running board step; here only dt comes off,
    // -0.1 to -0.14, and the turn stays queued.
    board.stepTimer = -0.1f;
    board.queueTurn(Direction::Left);
    board.update(0.04f);
    EXPECT_NEAR(board.stepTimer, -0.14f, tolerance);
    EXPECT_TRUE(board.gameOver);
    EXPECT_EQ(board.direction, Direction::Up);
    EXPECT_EQ(board.turnQueue[0], Direction::Left);
    EXPECT_EQ(board.snakePos(0), (CellPos{15, 0}));
}

TEST(StepTimer, StepPeriodIsTheTimeBetweenTwoStepsOfARunningBoard) {
    // Frames that divide the interval, that do not, the display's refresh, and frames
    // longer than the interval.
    for (const float dt : {0.001f, 0.004f, 0.01f, 0.0125f, 0.016f, 1.0f / 60, 0.03f, 0.05f, 0.06f, 0.2f}) {
        Board board;
        board.food = {0, 0};
        board.direction = Direction::Up;
        board.stepTimer = 0.0f;
        board.update(dt);  // a step: the timer starts again from the interval
        int frames = 0;
        // The head's starting cell is kept for the whole loop, which ends at the next step. The
        // cap of 1000 stops a board that never steps from hanging the test; the shortest frames
        // need only about 50.
        for (CellPos head = board.snakePos(0); board.snakePos(0) == head && frames < 1000;) {
            board.update(dt);
            ++frames;
        }
        // The period is a whole number of frames: at 0.03 s it is three, 0.09 s, and at 0.2 s two,
        // 0.4 s, because the frame that runs the timer out never steps itself.
        EXPECT_NEAR(Board::stepPeriod(dt), static_cast<float>(frames) * dt, tolerance) << dt << " s frames";
    }
}

}  // namespace
