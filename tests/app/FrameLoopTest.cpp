// The frame loop's keys through the window library's key callback: each press delivered by
// a poll acts in the next frame, even one that no reading of the key state sees; a held
// key's repeats do not act; W, A, S, D steer as the arrows and P pauses; a lost focus or a
// minimised window pauses a game under way; the callbacks go with the loop. A press from
// another input (touch) acts the same way. And its clock: each frame's time step is the
// time since the frame before.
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
    EXPECT_EQ(glfwSetWindowRefreshCallback(window, nullptr), nullptr) << "the refresh callback outlives the loop";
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

// The key callback the loop installed, handed back at once.
GLFWkeyfun keyCallbackOf(GLFWwindow* window) {
    const GLFWkeyfun installed = glfwSetKeyCallback(window, nullptr);
    glfwSetKeyCallback(window, installed);
    return installed;
}

TEST(FrameLoop, WasdSteerAsTheArrowsAndPPauses) {
    GLFWwindow* window = testgl::window();
    Game game;
    FrameLoop loop(window, game, glfwGetTime());
    const GLFWkeyfun press = keyCallbackOf(window);
    ASSERT_NE(press, nullptr);

    // Each on a board running across the key's axis, so that its turn is queued.
    struct Case {
        const char* what;
        int key;
        int running;
        int turn;
    };
    const Case cases[] = {
        {"W", GLFW_KEY_W, Direction::Right, Direction::Up},
        {"A", GLFW_KEY_A, Direction::Up, Direction::Left},
        {"S", GLFW_KEY_S, Direction::Right, Direction::Down},
        {"D", GLFW_KEY_D, Direction::Up, Direction::Right},
    };
    for (const Case& c : cases) {
        game.board->direction = c.running;
        game.board->stepTimer = noStep;
        press(window, c.key, 0, GLFW_PRESS, 0);
        loop.runFrame();
        EXPECT_EQ(queueOf(game), (std::array<int, 3>{c.turn, 0, 0})) << c.what;
        game.board->turnQueue[0] = Direction::None;
    }

    // P pauses; while paused an arrow does nothing and its press is used up; P resumes.
    press(window, GLFW_KEY_P, 0, GLFW_PRESS, 0);
    loop.runFrame();
    EXPECT_EQ(game.phase(), Phase::Paused);
    const float pausedTimer = game.board->stepTimer;
    press(window, GLFW_KEY_LEFT, 0, GLFW_PRESS, 0);
    loop.runFrame();
    EXPECT_EQ(queueOf(game), (std::array<int, 3>{0, 0, 0})) << "an arrow acted while paused";
    EXPECT_EQ(game.board->stepTimer, pausedTimer) << "the step timer ran while paused";
    press(window, GLFW_KEY_P, 0, GLFW_PRESS, 0);
    loop.runFrame();
    EXPECT_NE(game.phase(), Phase::Paused);
    EXPECT_LT(game.board->stepTimer, pausedTimer) << "the step timer did not run on again";
}

TEST(FrameLoop, ResumingDoesNotCountTheTimeSpentPaused) {
    GLFWwindow* window = testgl::window();
    Game game;
    game.board->direction = Direction::Up;
    game.board->stepTimer = noStep;
    FrameLoop loop(window, game, glfwGetTime());
    const GLFWkeyfun press = keyCallbackOf(window);
    press(window, GLFW_KEY_P, 0, GLFW_PRESS, 0);
    loop.runFrame();
    ASSERT_EQ(game.phase(), Phase::Paused);
    // A long pause, as the timer sees it.
    constexpr double pauseLength = 100.0;
    glfwSetTime(glfwGetTime() + pauseLength);
    loop.runFrame();
    press(window, GLFW_KEY_P, 0, GLFW_PRESS, 0);
    const float before = game.board->stepTimer;
    loop.runFrame();
    ASSERT_NE(game.phase(), Phase::Paused);
    EXPECT_GT(game.board->stepTimer, before - 1.0f) << "the first frame after the pause spans it";
}

TEST(FrameLoop, ALostFocusOrAMinimisedWindowPausesAGameUnderWay) {
    GLFWwindow* window = testgl::window();
    struct Case {
        const char* what;
        int direction;
        bool over;
        bool focusLost;
        bool paused;
    };
    const Case cases[] = {
        {"focus lost while running", Direction::Left, false, true, true},
        {"minimised while running", Direction::Left, false, false, true},
        {"focus lost before the first turn", Direction::None, false, true, false},
        {"minimised after the game ended", Direction::Left, true, false, false},
    };
    for (const Case& c : cases) {
        Game game;
        game.board->direction = c.direction;
        game.board->gameOver = c.over;
        game.board->stepTimer = noStep;
        auto loop = std::make_unique<FrameLoop>(window, game, glfwGetTime());
        const GLFWwindowfocusfun focus = glfwSetWindowFocusCallback(window, nullptr);
        const GLFWwindowiconifyfun iconify = glfwSetWindowIconifyCallback(window, nullptr);
        ASSERT_NE(focus, nullptr);
        ASSERT_NE(iconify, nullptr);
        glfwSetWindowFocusCallback(window, focus);
        glfwSetWindowIconifyCallback(window, iconify);
        if (c.focusLost) {
            focus(window, GLFW_FALSE);
        } else {
            iconify(window, GLFW_TRUE);
        }
        loop->runFrame();
        EXPECT_EQ(game.phase() == Phase::Paused, c.paused) << c.what;
        // Nothing resumes by itself: focus back, window restored.
        focus(window, GLFW_TRUE);
        iconify(window, GLFW_FALSE);
        loop->runFrame();
        EXPECT_EQ(game.phase() == Phase::Paused, c.paused) << c.what << ", then back";
        loop.reset();
        EXPECT_EQ(glfwSetWindowFocusCallback(window, nullptr), nullptr) << "the focus callback outlives the loop";
        EXPECT_EQ(glfwSetWindowIconifyCallback(window, nullptr), nullptr) << "the iconify callback outlives the loop";
    }
}

// On a new board, whose first turn may be any but Down, so that each order gives its own queue.
TEST(FrameLoop, TurnsPressedWithinOneFrameAreQueuedInTheOrderPressed) {
    GLFWwindow* window = testgl::window();
    struct Case {
        const char* what;
        int first;
        int second;
        std::array<int, 3> queue;
    };
    const Case cases[] = {
        {"A then W", GLFW_KEY_A, GLFW_KEY_W, {Direction::Left, Direction::Up, 0}},
        {"W then A", GLFW_KEY_W, GLFW_KEY_A, {Direction::Up, Direction::Left, 0}},
        {"Right then Up", GLFW_KEY_RIGHT, GLFW_KEY_UP, {Direction::Right, Direction::Up, 0}},
    };
    for (const Case& c : cases) {
        Game game;
        game.board->stepTimer = noStep;
        FrameLoop loop(window, game, glfwGetTime());
        const GLFWkeyfun press = keyCallbackOf(window);
        press(window, c.first, 0, GLFW_PRESS, 0);
        press(window, c.second, 0, GLFW_PRESS, 0);
        loop.runFrame();
        EXPECT_EQ(queueOf(game), c.queue) << c.what;
    }
}

// The focus loss and the key arrive in the same poll: the turn counts, then the game pauses.
TEST(FrameLoop, AnArrowPressedAsTheFocusGoesStillTurns) {
    GLFWwindow* window = testgl::window();
    for (const bool minimised : {false, true}) {
        Game game;
        game.board->direction = Direction::Left;
        game.board->stepTimer = noStep;
        FrameLoop loop(window, game, glfwGetTime());
        keyCallbackOf(window)(window, GLFW_KEY_UP, 0, GLFW_PRESS, 0);
        if (minimised) {
            const GLFWwindowiconifyfun iconify = glfwSetWindowIconifyCallback(window, nullptr);
            glfwSetWindowIconifyCallback(window, iconify);
            iconify(window, GLFW_TRUE);
        } else {
            const GLFWwindowfocusfun focus = glfwSetWindowFocusCallback(window, nullptr);
            glfwSetWindowFocusCallback(window, focus);
            focus(window, GLFW_FALSE);
        }
        loop.runFrame();
        EXPECT_EQ(queueOf(game), (std::array<int, 3>{Direction::Up, 0, 0})) << (minimised ? "minimised" : "focus lost");
        EXPECT_EQ(game.phase(), Phase::Paused) << (minimised ? "minimised" : "focus lost");
    }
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
