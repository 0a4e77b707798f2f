// The Game's per-frame update and its restart: what they leave alone, what a restart
// builds, and that a replaced board leaves none of its OpenGL objects behind; and the phase
// that the frame, the text and the inputs go by.
#include "app/Game.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "game/Board.h"
#include "game/Direction.h"
#include "render/BoardRenderer.h"
#include "tests/support/PauseByHand.h"

namespace {

// The board is 30 columns by 20 rows, and a cell's index is row * 30 + column: the head's start at
// index 285 is column 15, row 9.
constexpr int cellCount = 600;
// Caps the loop at 1000 frames of 0.05 s, 50 s of game time, so a game that never ends fails the
// assertion instead of hanging.
constexpr int frameLimit = 1000;

// Everything a rule may change on a board.
struct BoardState {
    std::vector<int> snake;
    CellPos food;
    int score;
    int direction;
    std::array<int, 3> queue;
    float stepTimer;
    bool gameOver;

    // The timer is compared exactly, since a board left alone keeps the very same float and even a
    // tiny change has to count.
    bool operator==(const BoardState& o) const {
        return snake == o.snake && food == o.food && score == o.score && direction == o.direction &&
               queue == o.queue && stepTimer == o.stepTimer && gameOver == o.gameOver;
    }
};

// Copies the values out, so the snapshot stays as it was while the board goes on changing. The
// whole snake array is taken, not just the occupied part, so a stray write behind the tail shows
// up too.
BoardState stateOf(const Board& board) {
    return {std::vector<int>(board.snake.get(), board.snake.get() + cellCount),
            board.food,
            board.score,
            board.direction,
            {board.turnQueue[0], board.turnQueue[1], board.turnQueue[2]},
            board.stepTimer,
            board.gameOver};
}

// Runs the snake up into the top edge with the game's own frame path.
void playUntilOver(Game& game) {
    game.board->queueTurn(Direction::Up);
    for (int frame = 0; frame < frameLimit && !game.board->gameOver; ++frame) game.update(0.05f);
    ASSERT_TRUE(game.board->gameOver);
}

// A first turn queued before the first step leaves the start prompt up (Waiting) while the
// step timer already runs (moving), so that a pause then holds it.
TEST(GameObject, PhaseOfEachBoardState) {
    struct Case {
        const char* what;
        int direction;
        int queued;
        bool over;
        bool paused;
        Phase phase;
        bool moving;
    };
    const Case cases[] = {
        {"before the first turn", Direction::None, Direction::None, false, false, Phase::Waiting, false},
        {"a first turn queued", Direction::None, Direction::Left, false, false, Phase::Waiting, true},
        {"under way", Direction::Up, Direction::None, false, false, Phase::Moving, true},
        {"paused", Direction::Up, Direction::None, false, true, Phase::Paused, false},
        {"paused with a first turn queued", Direction::None, Direction::Left, false, true, Phase::Paused, false},
        {"over", Direction::Up, Direction::None, true, false, Phase::Over, false},
        {"over with no turn taken", Direction::None, Direction::None, true, false, Phase::Over, false},
    };
    Game game;
    // One Game serves all the cases, so each case sets all four inputs and nothing carries over
    // from the one before.
    for (const Case& c : cases) {
        game.board->direction = c.direction;
        game.board->turnQueue[0] = c.queued;
        game.board->gameOver = c.over;
        testgame::setPaused(game, c.paused);
        EXPECT_EQ(game.phase(), c.phase) << c.what;
        EXPECT_EQ(game.changesByItself(), c.moving) << c.what;
    }
}

TEST(GameObject, RestartDuringAGameChangesNothing) {
    Game game;
    struct Case {
        const char* what;
        void (*setUp)(Game&);
    };
    const Case cases[] = {
        {"not started", [](Game&) {}},
        {"not started, a turn waiting", [](Game& g) { g.board->queueTurn(Direction::Left); }},
        {"running, having eaten, two turns queued",
         [](Game& g) {
             // The cell just left of the head at (15, 9), so the first step to the left eats.
             g.board->food = {14, 9};
             g.board->queueTurn(Direction::Left);
             // This uses up the 0.1 s on the timer, but the step itself is taken by the next
             // update, which finds the timer run out.
             g.update(0.1f);
             g.update(0.016f);
             g.board->queueTurn(Direction::Up);
             g.board->queueTurn(Direction::Right);
         }},
    };
    // The cases build on each other in one Game: the Left queued by the second is still waiting
    // when the third queues Left again.
    for (const Case& c : cases) {
        c.setUp(game);
        const Board* board = game.board.get();
        const BoardState before = stateOf(*board);
        game.restart();
        EXPECT_EQ(game.board.get(), board) << c.what;
        EXPECT_TRUE(stateOf(*game.board) == before) << c.what;
    }
    // Shows that the last case really was a game under way: food eaten, Left taken and two turns
    // still waiting. Without this, the comparisons might only have covered an idle board.
    EXPECT_EQ(game.board->score, 100);
    EXPECT_EQ(game.board->direction, Direction::Left);
    EXPECT_EQ(game.board->turnQueue[1], Direction::Right);
}

TEST(GameObject, RestartAfterGameOverGivesAFreshBoardAndReleasesTheOldOne) {
    Game game;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        playUntilOver(game);
        game.board->queueTurn(Direction::Left);
        game.render();

        // Kept for its address only; after the restart it must not be dereferenced.
        const Board* old = game.board.get();
        const GLuint program = old->renderer->program->id;
        const GLuint vertexBuffer = old->renderer->vertexBuffer;
        const GLuint indexBuffer = old->renderer->indexBuffer;
        const GLuint vertexArray = old->renderer->vertexArray;
        // A generated buffer or vertex array name counts as an object only once it has been bound,
        // so this must hold first for the later checks to prove a deletion.
        ASSERT_TRUE(glIsProgram(program) && glIsBuffer(vertexBuffer) && glIsBuffer(indexBuffer) &&
                    glIsVertexArray(vertexArray));

        game.restart();

        // If the old board were freed before the new one was built, its address and object names
        // could be reused, and these checks could fail without any leak.
        EXPECT_NE(game.board.get(), old);
        // Deleting a program that is still current only flags it, so this also requires that the
        // old program is no longer in use.
        EXPECT_FALSE(glIsProgram(program));
        EXPECT_FALSE(glIsBuffer(vertexBuffer));
        EXPECT_FALSE(glIsBuffer(indexBuffer));
        EXPECT_FALSE(glIsVertexArray(vertexArray));
        EXPECT_TRUE(glIsProgram(game.board->renderer->program->id));

        const Board& fresh = *game.board;
        EXPECT_FALSE(fresh.gameOver);
        EXPECT_EQ(fresh.score, 0);
        EXPECT_EQ(fresh.direction, Direction::None);
        EXPECT_EQ(fresh.stepTimer, 0.1f);
        for (int i = 0; i < fresh.queueLength; ++i) EXPECT_EQ(fresh.turnQueue[i], Direction::None);
        // Slots past the tail hold -1. The head comes first, and each following segment is 30
        // higher, one row further down: 285, 315, 345.
        std::vector<int> snake(cellCount, -1);
        snake[0] = 285;
        snake[1] = 315;
        snake[2] = 345;
        EXPECT_EQ(std::vector<int>(fresh.snake.get(), fresh.snake.get() + cellCount), snake);
        const int food = fresh.cellIndex(fresh.food);
        // The range is tested first because the food's index is then used to read the walls. A
        // cell without a wall holds -1, one with a wall 1.
        EXPECT_TRUE(food >= 0 && food < cellCount && fresh.walls[food] == -1 && food != 285 && food != 315 &&
                    food != 345);
        int walls = 0;
        for (int c = 0; c < cellCount; ++c) walls += fresh.walls[c] == 1;
        EXPECT_EQ(walls, 40);
    }
    // OpenGL keeps an error until it is read, so one check after the loop covers all three rounds.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(GameObject, UpdateLeavesAFinishedBoardAlone) {
    Game game;
    playUntilOver(game);
    game.board->queueTurn(Direction::Left);
    const BoardState over = stateOf(*game.board);
    // Every time step is compared with the same snapshot, so a small drift could not add up
    // unnoticed.
    for (float dt : {0.0f, 0.016f, 0.05f, 0.5f, 10.0f, 1000.0f}) {
        game.update(dt);
        EXPECT_TRUE(stateOf(*game.board) == over) << "dt " << dt;
    }
    // Also once its timer has run out with a turn waiting.
    game.board->stepTimer = -0.2f;
    const BoardState runOut = stateOf(*game.board);
    game.update(0.05f);
    EXPECT_TRUE(stateOf(*game.board) == runOut);
}

TEST(GameObject, UpdateHandsTheFrameTimeOnUnchanged) {
    Game game;
    game.board->queueTurn(Direction::Up);
    game.update(0.5f);
    // The timer goes to about -0.4, neither clamped nor shortened, and the queued turn is not yet
    // taken.
    EXPECT_EQ(game.board->stepTimer, 0.1f - 0.5f);
    EXPECT_EQ(game.board->direction, Direction::None);
    game.update(0.016f);
    EXPECT_EQ(game.board->direction, Direction::Up);
    // The timer was overdue by about four periods, yet the snake moves a single cell, from row 9
    // to row 8.
    EXPECT_EQ(game.board->snakePos(0), (CellPos{15, 8}));
}

}  // namespace
