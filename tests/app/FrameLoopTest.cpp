// The frame loop's keys through the window library's key callback: each press delivered by
// a poll acts in the next frame, even one that no reading of the key state sees; a held
// key's repeats do not act; the callback goes with the loop. And its clock: each frame's
// time step is the time since the frame before.
#include "app/FrameLoop.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "app/Game.h"
#include "game/Direction.h"
#include "tests/support/GlContext.h"

namespace {

// Long enough that no step takes a queued turn during the test's few frames.
constexpr float noStep = 1000.0f;
// Frames of a steady clock, shorter in all than a second so that no frame-rate line is due.
constexpr int steadyFrames = 40;
constexpr double frameTime = 0.02;
// The clock runs on between its setting and the frame's reading of it; the last frame's
// such delay stays in the sum of the steps, however loaded the machine.
constexpr double readingDelay = 1.0;
constexpr double stepTolerance = 0.01;

std::array<int, 3> queueOf(const Game& game) {
    return {game.board->turnQueue[0], game.board->turnQueue[1], game.board->turnQueue[2]};
}

TEST(FrameLoop, PressesFromTheKeyCallbackActOnceEach) {
    GLFWwindow* window = testgl::window();
    Game game;
    game.board->stepTimer = noStep;
    auto loop = std::make_unique<FrameLoop>(window, game, glfwGetTime());
    const GLFWkeyfun installed = glfwSetKeyCallback(window, nullptr);
    glfwSetKeyCallback(window, installed);
    ASSERT_NE(installed, nullptr);

    // The test window's keys are never down: every press here is one that the poll
    // delivered and no reading of the key state saw, as a quick tap or re-press.
    struct Step {
        const char* what;
        int key;
        int action;
        std::array<int, 3> queue;
    };
    const Step steps[] = {
        {"a press of Left starts the queue", GLFW_KEY_LEFT, GLFW_PRESS, {Direction::Left, 0, 0}},
        {"a press of Up", GLFW_KEY_UP, GLFW_PRESS, {Direction::Left, Direction::Up, 0}},
        {"a repeat of a held Left does not act", GLFW_KEY_LEFT, GLFW_REPEAT, {Direction::Left, Direction::Up, 0}},
        {"a release does not act", GLFW_KEY_LEFT, GLFW_RELEASE, {Direction::Left, Direction::Up, 0}},
        {"Left pressed again acts again", GLFW_KEY_LEFT, GLFW_PRESS,
         {Direction::Left, Direction::Up, Direction::Left}},
    };
    for (const Step& s : steps) {
        installed(window, s.key, 0, s.action, 0);
        loop->runFrame();
        EXPECT_EQ(queueOf(game), s.queue) << s.what;
    }
    EXPECT_EQ(game.board->direction, Direction::None) << "no step was taken";

    loop.reset();
    EXPECT_EQ(glfwSetKeyCallback(window, nullptr), nullptr) << "the callback outlives the loop";
}

TEST(FrameLoop, EachFrameStepsByTheTimeSinceTheFrameBefore) {
    GLFWwindow* window = testgl::window();
    Game game;
    game.board->stepTimer = noStep;
    glfwSetTime(0.0);
    FrameLoop loop(window, game, 0.0);
    for (int frame = 1; frame <= steadyFrames; ++frame) {
        glfwSetTime(frame * frameTime);
        loop.runFrame();
    }
    // The board's timer has counted down by the sum of the frames' steps: the time since
    // the start, not (as when every frame measured from the start) many times over.
    const double counted = noStep - game.board->stepTimer;
    EXPECT_GE(counted, steadyFrames * frameTime - stepTolerance);
    EXPECT_LT(counted, steadyFrames * frameTime + readingDelay);
    EXPECT_EQ(game.board->direction, Direction::None) << "no step was taken";
}

}  // namespace
