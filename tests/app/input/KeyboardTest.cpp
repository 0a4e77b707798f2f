// The keyboard through the window library's key callback, over real frames of a Game: each
// press delivered by a poll acts in the next frame, even one that no reading of the key
// state sees; a held key's repeats do not act; W, A, S, D steer as the arrows and P pauses;
// turns pressed within one frame act in their order; the full-screen key and Escape switch
// full screen without acting as keys; the callback goes with the keyboard.
#include "app/input/Keyboard.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "app/FrameLoop.h"
#include "app/Game.h"
#include "game/Direction.h"
#include "tests/support/GlContext.h"

namespace {

// Long enough that no step takes a queued turn during the test's few frames.
constexpr float noStep = 1000.0f;

std::array<int, 3> queueOf(const Game& game) {
    return {game.board->turnQueue[0], game.board->turnQueue[1], game.board->turnQueue[2]};
}

// The key callback the keyboard installed, handed back at once.
GLFWkeyfun keyCallbackOf(GLFWwindow* window) {
    const GLFWkeyfun installed = glfwSetKeyCallback(window, nullptr);
    glfwSetKeyCallback(window, installed);
    return installed;
}

// A game read through a keyboard alone, as the entry points hand it to the loop.
struct Played {
    explicit Played(GLFWwindow* window)
        : keyboard(window, [this](InputKind kind) { game.useInput(kind); }),
          loop(window, game, glfwGetTime(), {keyboard.input()}) {
        game.board->stepTimer = noStep;
    }
    Game game;
    Keyboard keyboard;
    FrameLoop loop;
};

TEST(Keyboard, PressesFromTheKeyCallbackActOnceEach) {
    GLFWwindow* window = testgl::window();
    auto played = std::make_unique<Played>(window);
    const GLFWkeyfun installed = keyCallbackOf(window);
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
        played->loop.runFrame();
        EXPECT_EQ(queueOf(played->game), s.queue) << s.what;
    }
    EXPECT_EQ(played->game.board->direction, Direction::None) << "no step was taken";

    played.reset();
    EXPECT_EQ(glfwSetKeyCallback(window, nullptr), nullptr) << "the callback outlives the keyboard";
}

TEST(Keyboard, WasdSteerAsTheArrowsAndPPauses) {
    GLFWwindow* window = testgl::window();
    Played played(window);
    Game& game = played.game;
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
        played.loop.runFrame();
        EXPECT_EQ(queueOf(game), (std::array<int, 3>{c.turn, 0, 0})) << c.what;
        game.board->turnQueue[0] = Direction::None;
    }

    // P pauses; while paused an arrow does nothing and its press is used up; P resumes.
    press(window, GLFW_KEY_P, 0, GLFW_PRESS, 0);
    played.loop.runFrame();
    EXPECT_EQ(game.phase(), Phase::Paused);
    const float pausedTimer = game.board->stepTimer;
    press(window, GLFW_KEY_LEFT, 0, GLFW_PRESS, 0);
    played.loop.runFrame();
    EXPECT_EQ(queueOf(game), (std::array<int, 3>{0, 0, 0})) << "an arrow acted while paused";
    EXPECT_EQ(game.board->stepTimer, pausedTimer) << "the step timer ran while paused";
    press(window, GLFW_KEY_P, 0, GLFW_PRESS, 0);
    played.loop.runFrame();
    EXPECT_NE(game.phase(), Phase::Paused);
    EXPECT_LT(game.board->stepTimer, pausedTimer) << "the step timer did not run on again";
}

// On a new board, whose first turn may be any but Down, so that each order gives its own queue.
TEST(Keyboard, TurnsPressedWithinOneFrameAreQueuedInTheOrderPressed) {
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
        Played played(window);
        const GLFWkeyfun press = keyCallbackOf(window);
        press(window, c.first, 0, GLFW_PRESS, 0);
        press(window, c.second, 0, GLFW_PRESS, 0);
        played.loop.runFrame();
        EXPECT_EQ(queueOf(played.game), c.queue) << c.what;
    }
}

// The test window is never full screen, so Escape there is the window's close (read from
// the key's state, which the test window never holds down) and never the switch.
TEST(Keyboard, TheFullScreenKeySwitchesAndNeitherItNorEscapeActsAsAKey) {
    GLFWwindow* window = testgl::window();
    struct Case {
        const char* what;
        int key;
        int mods;
        bool switchSet;
        int switches;
    };
    const Case cases[] = {
        {"the full-screen key", GLFW_KEY_F11, 0, true, 1},
        {"the full-screen key's modifiers chosen too", GLFW_KEY_ENTER, GLFW_MOD_ALT, true, 1},
        {"another modifier", GLFW_KEY_ENTER, GLFW_MOD_CONTROL, true, 0},
        {"the full-screen key where nothing switches", GLFW_KEY_F11, 0, false, 0},
        {"Escape in a window", GLFW_KEY_ESCAPE, 0, true, 0},
    };
    for (const Case& c : cases) {
        Played played(window);
        played.game.board->direction = Direction::Left;
        // Another input was used last: neither key counts as the keyboard's use.
        played.game.useInput(InputKind::Touch);
        int switched = 0;
        played.keyboard.switchesFullScreen = [](int key, int mods) {
            return key == GLFW_KEY_F11 || (key == GLFW_KEY_ENTER && mods == GLFW_MOD_ALT);
        };
        if (c.switchSet) played.keyboard.toggleFullScreen = [&switched]() { ++switched; };
        keyCallbackOf(window)(window, c.key, 0, GLFW_PRESS, c.mods);
        played.loop.runFrame();
        EXPECT_EQ(switched, c.switches) << c.what;
        EXPECT_EQ(queueOf(played.game), (std::array<int, 3>{0, 0, 0})) << c.what;
        EXPECT_NE(played.game.phase(), Phase::Paused) << c.what;
        EXPECT_FALSE(glfwWindowShouldClose(window)) << c.what;
        EXPECT_EQ(played.game.input(), InputKind::Touch) << c.what;
    }
}

}  // namespace
