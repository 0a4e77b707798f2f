// The frame loop's keys through the window library's key callback: each press delivered by
// a poll acts in the next frame, even one that no reading of the key state sees; a held
// key's repeats do not act; the callback goes with the loop. A press from another input
// (touch) acts the same way.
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

TEST(FrameLoop, APressFromAnotherInputActsOnceInTheNextFrame) {
    Game game;
    game.board->stepTimer = noStep;
    FrameLoop loop(testgl::window(), game, glfwGetTime());
    loop.press(KeyLatches::Right);
    loop.runFrame();
    EXPECT_EQ(queueOf(game), (std::array<int, 3>{Direction::Right, 0, 0}));
    loop.runFrame();
    EXPECT_EQ(queueOf(game), (std::array<int, 3>{Direction::Right, 0, 0})) << "the press acted twice";
}

}  // namespace
