// A game that keeps the pictures of a board standing still (as the browser build does) must
// show, in every frame, exactly the frame drawn afresh. A second game beside it, keeping
// nothing and given the same board before each of its frames, draws that frame; the two
// are compared pixel for pixel through a whole game and the changes a kept picture must
// notice: a restart, a pause after moving, a board changed in place, lost graphics and a
// window of another size.
#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "app/Game.h"
#include "game/Direction.h"
#include "tests/support/GlContext.h"
#include "tests/support/PauseByHand.h"
#include "tests/support/PixelImage.h"

namespace {

constexpr float stepTime = 0.05f;
constexpr int stepLimit = 1000;
// The first frame of a stage draws what is new; the next ones may show what was kept.
constexpr int framesPerStage = 3;
// A window framebuffer larger than the picture, as on a scaled desktop or a phone.
constexpr int largeWidth = 1000;
constexpr int largeHeight = 750;
// How long the window system may take to give the window its new size: as long as the
// end-to-end tests wait for a window's answer, since a loaded X server can take seconds.
constexpr double resizeTimeout = 60.0;
constexpr double resizePollInterval = 0.01;

// Everything of a game that its frame shows: the board's cells, the food, the score, the
// direction (for the start prompt), and whether it is over or paused.
void mirror(const Game& from, Game& to) {
    const Board& a = *from.board;
    Board& b = *to.board;
    const int cells = a.width * a.height;
    std::copy(a.snake.get(), a.snake.get() + cells, b.snake.get());
    std::copy(a.walls.get(), a.walls.get() + cells, b.walls.get());
    b.food = a.food;
    b.score = a.score;
    b.direction = a.direction;
    b.gameOver = a.gameOver;
    testgame::setPaused(to, from.phase() == Phase::Paused);
}

void playToGameOver(Game& game) {
    if (game.board->gameOver) return;
    game.board->queueTurn(Direction::Left);
    for (int i = 0; i < stepLimit && !game.board->gameOver; ++i) game.update(stepTime);
}

// A free cell away from the snake, the walls and the food: where a change by hand goes.
int freeCell(const Board& board) {
    const int cells = board.width * board.height;
    for (int cell = 0; cell < cells; ++cell) {
        const CellPos pos = {cell % board.width, cell / board.width};
        if (board.walls[cell] != 1 && pos != board.food &&
            std::find(board.snake.get(), board.snake.get() + cells, cell) == board.snake.get() + cells) {
            return cell;
        }
    }
    return -1;
}

// A change by hand on one free cell, chosen at the stage's first frame and kept after.
std::function<void(Game&)> changeCell(void (*put)(Board&, int)) {
    return [put, cell = -1](Game& game) mutable {
        if (cell < 0) cell = freeCell(*game.board);
        ASSERT_GE(cell, 0);
        put(*game.board, cell);
    };
}

void windowSize(int& width, int& height) { glfwGetFramebufferSize(testgl::window(), &width, &height); }

// Asks for a window size and waits until its framebuffer has it.
bool resizeWindow(int width, int height) {
    glfwSetWindowSize(testgl::window(), width, height);
    const double deadline = glfwGetTime() + resizeTimeout;
    for (;;) {
        int w = 0;
        int h = 0;
        windowSize(w, h);
        if (w == width && h == height) return true;
        if (glfwGetTime() >= deadline) return false;
        glfwWaitEventsTimeout(resizePollInterval);
    }
}

// The largest difference of a channel between two frames, in 8-bit levels.
int largestDifference(const PixelImage& a, const PixelImage& b) {
    if (a.width() != b.width() || a.height() != b.height()) return 255;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            for (int c = 0; c < 3; ++c) largest = std::max(largest, std::abs(a.at(x, y)[c] - b.at(x, y)[c]));
        }
    }
    return largest;
}

PixelImage frameOf(Game& game) {
    int width = 0;
    int height = 0;
    windowSize(width, height);
    // A colour the game never draws, so that a pixel the frame leaves out shows too.
    PixelImage::clearWindow(1.0f, 0.0f, 1.0f, width, height);
    game.render();
    return PixelImage::window(width, height);
}

struct Stage {
    const char* what;
    // Done before each frame of the stage.
    std::function<void(Game&)> act;
};

class StillPictures : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(testgl::window(), nullptr);
        kept = std::make_unique<Game>();
        kept->keepStillPictures(true);
        fresh = std::make_unique<Game>();
    }

    void TearDown() override {
        kept.reset();
        fresh.reset();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    // A kept picture is shown by the same draws into the same targets as one drawn afresh,
    // so every driver gives the same pixels, also in a larger window.
    void play(const std::vector<Stage>& stages) {
        for (const Stage& stage : stages) {
            for (int frame = 0; frame < framesPerStage; ++frame) {
                stage.act(*kept);
                const PixelImage shown = frameOf(*kept);
                mirror(*kept, *fresh);
                const PixelImage drawn = frameOf(*fresh);
                ASSERT_EQ(largestDifference(shown, drawn), 0) << stage.what << ", frame " << frame;
            }
        }
    }

    std::unique_ptr<Game> kept;
    std::unique_ptr<Game> fresh;
};

TEST_F(StillPictures, EveryFrameIsTheFrameDrawnAfresh) {
    play({
        {"the start screen", [](Game&) {}},
        {"the first turn and steps",
         [](Game& g) {
             g.board->queueTurn(Direction::Up);
             g.update(stepTime);
         }},
        {"paused", [](Game& g) { g.pause(); }},
        {"resumed and stepping",
         [](Game& g) {
             g.togglePause();
             g.update(stepTime);
         }},
        {"paused again further on", [](Game& g) { g.pause(); }},
        {"resumed", [](Game& g) { g.togglePause(); }},
        {"the game over", playToGameOver},
        {"the food moved by hand", changeCell([](Board& b, int cell) { b.food = {cell % b.width, cell / b.width}; })},
        {"a wall put up by hand", changeCell([](Board& b, int cell) { b.walls[cell] = 1; })},
        {"a snake's segment moved by hand", changeCell([](Board& b, int cell) { b.snake[2] = cell; })},
        {"the graphics lost and rebuilt",
         [](Game& g) {
             g.dropGraphics();
             g.rebuildGraphics();
         }},
        {"a new game", [](Game& g) { g.restart(); }},
        {"its first steps",
         [](Game& g) {
             g.board->queueTurn(Direction::Left);
             g.update(stepTime);
         }},
    });
}

TEST_F(StillPictures, AWindowOfAnotherSizeShowsTheFrameDrawnAfresh) {
    int width = 0;
    int height = 0;
    windowSize(width, height);
    const auto nothing = [](Game&) {};
    play({{"the game over", playToGameOver}});
    ASSERT_TRUE(resizeWindow(largeWidth, largeHeight));
    play({{"the game over in a larger window", nothing},
          {"paused in a new game", [](Game& g) {
               g.restart();
               g.board->queueTurn(Direction::Up);
               g.update(stepTime);
               g.pause();
           }}});
    ASSERT_TRUE(resizeWindow(width, height));
    play({{"paused, back at the first size", nothing}});
}

}  // namespace
