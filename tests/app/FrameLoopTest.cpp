// The frame loop's inputs, scripted through the one interface every input has: presses act
// once in the next frame, several inputs' keys latched together in the order the inputs
// are read, a tap acting by the game's phase, a pause an input asks for; a lost focus or a
// minimised window pauses a game under way; the callbacks go with the loop. And its clock:
// each frame's time step is the time since the frame before.
#include "app/FrameLoop.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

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

// An input that presses key in the next frame each time pressed is set.
Input pressing(KeyLatches::Key key, bool& pressed) {
    return {[key, &pressed](FrameKeys& keys) {
        if (pressed) keys.press(key);
        pressed = false;
    }};
}

TEST(FrameLoop, EachFrameStepsByTheTimeSinceTheFrameBefore) {
    GLFWwindow* window = testgl::window();
    Game game;
    game.board->stepTimer = noStep;
    glfwSetTime(0.0);
    FrameLoop loop(window, game, 0.0, {});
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

TEST(FrameLoop, ResumingDoesNotCountTheTimeSpentPaused) {
    GLFWwindow* window = testgl::window();
    Game game;
    game.board->direction = Direction::Up;
    game.board->stepTimer = noStep;
    bool pausePressed = true;
    FrameLoop loop(window, game, glfwGetTime(), {pressing(KeyLatches::Pause, pausePressed)});
    loop.runFrame();
    ASSERT_EQ(game.phase(), Phase::Paused);
    // A long pause, as the timer sees it.
    constexpr double pauseLength = 100.0;
    glfwSetTime(glfwGetTime() + pauseLength);
    loop.runFrame();
    pausePressed = true;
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
        auto loop = std::make_unique<FrameLoop>(window, game, glfwGetTime(), std::vector<Input>{});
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
        EXPECT_EQ(glfwSetWindowRefreshCallback(window, nullptr), nullptr) << "the refresh callback outlives the loop";
    }
}

// The focus loss and the key arrive before the same frame: the turn counts, then the game
// pauses.
TEST(FrameLoop, AnArrowPressedAsTheFocusGoesStillTurns) {
    GLFWwindow* window = testgl::window();
    for (const bool minimised : {false, true}) {
        Game game;
        game.board->direction = Direction::Left;
        game.board->stepTimer = noStep;
        bool upPressed = true;
        FrameLoop loop(window, game, glfwGetTime(), {pressing(KeyLatches::Up, upPressed)});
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

// Two inputs, each pressing and holding keys frame by frame, given as letters: U R D L for
// the turns, S for Space, P for P.
struct Script {
    const char* presses;
    const char* holds;
};

void write(const char* letters, void (FrameKeys::*add)(KeyLatches::Key), FrameKeys& keys) {
    const std::string names = "URDLSP";
    for (const char* c = letters; *c != '\0'; ++c) (keys.*add)(static_cast<KeyLatches::Key>(names.find(*c)));
}

TEST(FrameLoop, EveryInputsKeysActTogetherInTheOrderReadAndLatchedAsOne) {
    struct Case {
        const char* what;
        std::vector<std::array<Script, 2>> frames;
        std::array<int, 3> queue;
    };
    const Case cases[] = {
        {"a press acts once, in the next frame", {{{{"R", ""}, {"", ""}}}, {{{"", ""}, {"", ""}}}},
         {Direction::Right, 0, 0}},
        {"a key held on both inputs acts once", {{{{"", "R"}, {"", ""}}}, {{{"", "R"}, {"", "R"}}}},
         {Direction::Right, 0, 0}},
        {"presses in the order the inputs are read", {{{{"U", ""}, {"L", ""}}}}, {Direction::Up, Direction::Left, 0}},
        {"the other order", {{{{"L", ""}, {"U", ""}}}}, {Direction::Left, Direction::Up, 0}},
        {"a turn held comes after a turn pressed", {{{{"", "U"}, {"L", ""}}}}, {Direction::Left, Direction::Up, 0}},
        {"a press while the key is held on the other input acts again",
         {{{{"", "L"}, {"", ""}}}, {{{"", "L"}, {"U", ""}}}, {{{"", "L"}, {"L", ""}}}},
         {Direction::Left, Direction::Up, Direction::Left}},
    };
    GLFWwindow* window = testgl::window();
    for (const Case& c : cases) {
        Game game;
        game.board->stepTimer = noStep;
        const std::array<Script, 2>* frame = nullptr;
        std::vector<Input> inputs;
        for (std::size_t i = 0; i < 2; ++i) {
            inputs.push_back({[&frame, i](FrameKeys& keys) {
                write((*frame)[i].presses, &FrameKeys::press, keys);
                write((*frame)[i].holds, &FrameKeys::hold, keys);
            }});
        }
        FrameLoop loop(window, game, glfwGetTime(), inputs);
        for (const auto& f : c.frames) {
            frame = &f;
            loop.runFrame();
        }
        EXPECT_EQ(queueOf(game), c.queue) << c.what;
    }
}

// A tap, alone or beside keys of the same frame: one that starts the game takes its place
// among the turns, before a P; one of the same meaning as a key (P, Space) acts once.
TEST(FrameLoop, ATapActsByTheGamesPhase) {
    struct Case {
        const char* what;
        Phase phase;
        const char* presses;
        std::array<int, 3> queue;
        Phase after;
        bool newBoard;
    };
    const Case cases[] = {
        {"waiting: it starts going up", Phase::Waiting, "", {Direction::Up, 0, 0}, Phase::Waiting, false},
        {"waiting, after a turn pressed", Phase::Waiting, "L", {Direction::Left, Direction::Up, 0}, Phase::Waiting,
         false},
        // The tap's Up takes its place among the turns, before the frame's P pauses the game.
        {"waiting, after a turn pressed, with P in the same frame", Phase::Waiting, "LP",
         {Direction::Left, Direction::Up, 0}, Phase::Paused, false},
        {"moving: nothing", Phase::Moving, "", {0, 0, 0}, Phase::Moving, false},
        {"paused: it goes on", Phase::Paused, "", {0, 0, 0}, Phase::Moving, false},
        {"paused, with P in the same frame: it goes on", Phase::Paused, "P", {0, 0, 0}, Phase::Moving, false},
        {"over: a new game", Phase::Over, "", {0, 0, 0}, Phase::Waiting, true},
        {"over, with Space in the same frame: one new game, waiting", Phase::Over, "S", {0, 0, 0}, Phase::Waiting,
         true},
    };
    GLFWwindow* window = testgl::window();
    for (const Case& c : cases) {
        Game game;
        if (c.phase != Phase::Waiting) game.board->direction = Direction::Left;
        game.board->gameOver = c.phase == Phase::Over;
        game.board->stepTimer = noStep;
        if (c.phase == Phase::Paused) game.pause();
        ASSERT_EQ(game.phase(), c.phase) << c.what;
        const Board* first = game.board.get();
        bool tapped = true;
        FrameLoop loop(window, game, glfwGetTime(), {{[&tapped, &c](FrameKeys& keys) {
                           if (!tapped) return;
                           write(c.presses, &FrameKeys::press, keys);
                           keys.tap();
                           tapped = false;
                       }}});
        loop.runFrame();
        loop.runFrame();
        EXPECT_EQ(game.phase(), c.after) << c.what;
        EXPECT_EQ(game.board.get() != first, c.newBoard) << c.what;
        EXPECT_EQ(queueOf(game), c.queue) << c.what;
    }
}

TEST(FrameLoop, APauseAnInputAsksForComesAfterTheFramesKeys) {
    Game game;
    game.board->direction = Direction::Left;
    game.board->stepTimer = noStep;
    FrameLoop loop(testgl::window(), game, glfwGetTime(), {{[](FrameKeys& keys) {
                       keys.press(KeyLatches::Up);
                       keys.askPause();
                   }}});
    loop.runFrame();
    EXPECT_EQ(queueOf(game), (std::array<int, 3>{Direction::Up, 0, 0}));
    EXPECT_EQ(game.phase(), Phase::Paused);
}

}  // namespace
