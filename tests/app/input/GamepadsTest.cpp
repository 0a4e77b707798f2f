// Gamepads as an input: scripted pad states, read by the loop once a frame over real frames
// of a Game. The d-pad and the stick steer (the stick past one
// threshold, let go inside a lower one), A restarts a finished game, Start pauses and
// resumes, a pad plugged in works at once and one pulled out pauses a game under way.
#include "app/input/Gamepads.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "app/FrameLoop.h"
#include "app/Game.h"
#include "app/input/Keyboard.h"
#include "game/Direction.h"
#include "tests/support/GlContext.h"

namespace {

constexpr float noStep = 1000.0f;
constexpr int otherSlot = 5;

// One frame of one pad: its held buttons as letters (u r d l for the d-pad, a, s for
// Start), its stick, or no pad at all.
struct Pad {
    const char* buttons;
    float x = 0.0f;
    float y = 0.0f;
    bool connected = true;
};
const Pad none = {"", 0.0f, 0.0f, false};

PadState stateOf(const Pad& pad) {
    PadState state;
    state.connected = pad.connected;
    for (const char* b = pad.buttons; *b != '\0'; ++b) {
        state.up = state.up || *b == 'u';
        state.right = state.right || *b == 'r';
        state.down = state.down || *b == 'd';
        state.left = state.left || *b == 'l';
        state.a = state.a || *b == 'a';
        state.start = state.start || *b == 's';
    }
    state.stickX = pad.x;
    state.stickY = pad.y;
    return state;
}

// Frames of two pads, slot 0 and another slot; gameEnds ends the game before the frame, as
// a step into a wall would.
struct Frame {
    Pad first;
    Pad other = none;
    bool gameEnds = false;
};

struct Case {
    const char* what;
    int direction;  // the board's, None for a new board
    bool over;
    std::vector<Frame> frames;
    std::array<int, 3> queue;
    bool paused;
    bool restarted;
};

constexpr int U = Direction::Up;
constexpr int R = Direction::Right;
constexpr int D = Direction::Down;
constexpr int L = Direction::Left;
constexpr int N = Direction::None;

TEST(Gamepad, TheFrameLoopReadsThePadsEachFrame) {
    const Case cases[] = {
        {"d-pad up", R, false, {{{"u"}}}, {U, N, N}, false, false},
        {"d-pad right", U, false, {{{"r"}}}, {R, N, N}, false, false},
        {"d-pad down", R, false, {{{"d"}}}, {D, N, N}, false, false},
        {"d-pad left", U, false, {{{"l"}}}, {L, N, N}, false, false},
        {"d-pad left starts a new board", N, false, {{{"l"}}}, {L, N, N}, false, false},
        {"stick past its threshold to the right", U, false, {{{"", 0.6f, 0.0f}}}, {R, N, N}, false, false},
        {"stick past its threshold upwards", R, false, {{{"", 0.0f, -0.6f}}}, {U, N, N}, false, false},
        {"stick past its threshold to the left and down", U, false,
         {{{"", -0.7f, 0.0f}}, {{""}}, {{"", 0.0f, 0.7f}}}, {L, D, N}, false, false},
        {"stick within its threshold", U, false, {{{"", 0.45f, 0.2f}}}, {N, N, N}, false, false},
        {"a held d-pad direction acts once", U, false, {{{"r"}}, {{"r"}}, {{"ru"}}, {{"r"}}, {{"r"}}}, {R, U, N},
         false, false},
        {"a stick that has not come back inside the lower threshold acts once", U, false,
         {{{"", 0.6f, 0.0f}}, {{"u", 0.35f, 0.0f}}, {{"", 0.6f, 0.0f}}}, {R, U, N}, false, false},
        {"a stick that has come back inside it acts again", U, false,
         {{{"", 0.6f, 0.0f}}, {{"u", 0.25f, 0.0f}}, {{"", 0.6f, 0.0f}}}, {R, U, R}, false, false},
        {"a stick resting near a diagonal does not chatter", U, false,
         {{{"", 0.55f, -0.55f}}, {{"", 0.45f, -0.52f}}, {{"", 0.52f, -0.45f}}, {{"", 0.56f, -0.56f}}},
         {R, N, N}, false, false},
        {"A while the game runs does nothing", U, false, {{{"a"}}}, {N, N, N}, false, false},
        {"A after the game is over restarts it", U, true, {{{"a"}}}, {N, N, N}, false, true},
        {"A held from before the game ended does not restart it", U, false, {{{"a"}}, {{"a"}, none, true}},
         {N, N, N}, false, false},
        {"Start pauses", U, false, {{{"s"}}, {{"s"}}, {{""}}}, {N, N, N}, true, false},
        {"Start again resumes", U, false, {{{"s"}}, {{""}}, {{"s"}}}, {N, N, N}, false, false},
        {"the d-pad does nothing while paused", U, false, {{{"s"}}, {{"r"}}}, {N, N, N}, true, false},
        {"Start before the first turn does nothing", N, false, {{{"s"}}}, {N, N, N}, false, false},
        {"Start once the first turn is queued pauses before the first step", N, false, {{{"l"}}, {{"s"}}},
         {L, N, N}, true, false},
        {"a pad plugged in mid-game steers at once", U, false, {{none}, {none, {"r"}}}, {R, N, N}, false, false},
        {"A on the first of two pads restarts a finished game", U, true, {{{"a"}, {""}}}, {N, N, N}, false, true},
        {"A on the other of two pads restarts it", U, true, {{{""}, {"a"}}}, {N, N, N}, false, true},
        {"Start on the first of two pads pauses", U, false, {{{"s"}, {""}}}, {N, N, N}, true, false},
        {"two pads steer together", U, false, {{{"r"}, {""}}, {{"r"}, {"d"}}}, {R, D, N}, false, false},
        {"a pad pulled out mid-game pauses it", U, false, {{{""}}, {none}}, {N, N, N}, true, false},
        {"a pad pulled out before the first turn does not", N, false, {{{""}}, {none}}, {N, N, N}, false, false},
        {"a pad that never was there pauses nothing", U, false, {{none}, {none}}, {N, N, N}, false, false},
    };
    GLFWwindow* window = testgl::window();
    for (const Case& c : cases) {
        Game game;
        game.board->direction = c.direction;
        game.board->gameOver = c.over;
        game.board->stepTimer = noStep;
        const Board* first = game.board.get();
        const Frame* current = nullptr;
        Gamepads pads(
            [&current](PadState (&states)[Gamepads::slots]) {
                states[0] = stateOf(current->first);
                states[otherSlot] = stateOf(current->other);
            },
            nullptr);
        FrameLoop loop(window, game, glfwGetTime(), {pads.input()});
        for (const Frame& f : c.frames) {
            current = &f;
            if (f.gameEnds) game.board->gameOver = true;
            loop.runFrame();
        }
        const bool restarted = game.board.get() != first;
        EXPECT_EQ(restarted, c.restarted) << c.what;
        if (!restarted) {
            EXPECT_EQ((std::array<int, 3>{game.board->turnQueue[0], game.board->turnQueue[1], game.board->turnQueue[2]}),
                      c.queue)
                << c.what;
        }
        EXPECT_EQ(game.phase() == Phase::Paused, c.paused) << c.what;
    }
}

// The prompts follow the input last used: a pad's new press, a key's press. A button still
// held from before is no new use.
TEST(Gamepad, ANewPressOnAPadPutsThePromptsInThePadsTerms) {
    using Input = InputKind;
    struct Step {
        const char* what;
        Pad pad;
        int key;  // pressed through the key callback before the frame, or 0
        Input input;
    };
    const Step steps[] = {
        {"nothing used yet", {""}, 0, Input::Keyboard},
        {"the d-pad", {"r"}, 0, Input::Gamepad},
        {"a key while the d-pad is held", {"r"}, GLFW_KEY_UP, Input::Keyboard},
        {"the d-pad still held", {"r"}, 0, Input::Keyboard},
        {"Start", {"rs"}, 0, Input::Gamepad},
        {"P while Start is held", {"rs"}, GLFW_KEY_P, Input::Keyboard},
        {"the stick", {"", 0.0f, 0.7f}, 0, Input::Gamepad},
        {"a key while the stick is held", {"", 0.0f, 0.7f}, GLFW_KEY_LEFT, Input::Keyboard},
        {"A", {"a"}, 0, Input::Gamepad},
    };
    GLFWwindow* window = testgl::window();
    Game game;
    game.board->stepTimer = noStep;
    const Pad* current = nullptr;
    const InputUse used = [&game](InputKind kind) { game.useInput(kind); };
    Keyboard keyboard(window, used);
    Gamepads pads([&current](PadState (&states)[Gamepads::slots]) { states[0] = stateOf(*current); }, used);
    FrameLoop loop(window, game, glfwGetTime(), {keyboard.input(), pads.input()});
    const GLFWkeyfun installed = glfwSetKeyCallback(window, nullptr);
    glfwSetKeyCallback(window, installed);
    for (const Step& s : steps) {
        current = &s.pad;
        if (s.key != 0) installed(window, s.key, 0, GLFW_PRESS, 0);
        loop.runFrame();
        EXPECT_EQ(game.input(), s.input) << s.what;
    }
}

// A paused game that idles draws only a changed picture; a pad's first press is one, since
// its prompt names the pad's button ("Press START to continue"), though nothing else moves.
TEST(Gamepad, APausedGameThatIdlesDrawsAgainForAPadsFirstPress) {
    constexpr double drawWait = 5.0;
    GLFWwindow* window = testgl::window();
    Game game;
    game.board->direction = Direction::Up;
    game.board->stepTimer = noStep;
    Pad pad = {""};
    const InputUse used = [&game](InputKind kind) { game.useInput(kind); };
    Keyboard keyboard(window, used);
    Gamepads pads([&pad](PadState (&states)[Gamepads::slots]) { states[0] = stateOf(pad); }, used);
    FrameLoop loop(window, game, glfwGetTime(), {keyboard.input(), pads.input()});
    loop.idleWhilePaused = true;
    const GLFWkeyfun installed = glfwSetKeyCallback(window, nullptr);
    glfwSetKeyCallback(window, installed);
    installed(window, GLFW_KEY_P, 0, GLFW_PRESS, 0);
    ASSERT_TRUE(loop.runFrame()) << "the paused screen";
    ASSERT_EQ(game.phase(), Phase::Paused);
    // A is no restart while paused: only the prompts' terms change. The picture may wait for
    // the display's next refresh, no longer.
    pad = {"a"};
    bool drawn = false;
    const double deadline = glfwGetTime() + drawWait;
    while (!drawn && glfwGetTime() < deadline) drawn = loop.runFrame();
    EXPECT_TRUE(drawn) << "the paused screen was not drawn again after the pad's first press";
    EXPECT_EQ(game.input(), InputKind::Gamepad);
    EXPECT_EQ(game.phase(), Phase::Paused);
}

}  // namespace
