// The browser's entry point: the same canvas-sized window, context and Game as on the
// desktop, with the frame loop handed to the browser, which runs one frame per animation
// frame. main returns at once; the game lives on in the page. Beside the loop: the canvas's
// drawing buffer kept at the screen's resolution, the page's touch gestures handed to the
// frame loop as an input beside the keyboard and the pads, and the game's state told to the
// page for its screen-reader line. A context the browser takes away is waited out and the
// game's GL objects are built again once it comes back; the page (web/status.js) shows what
// is going on meanwhile.
#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "app/FrameLoop.h"
#include "app/Game.h"
#include "app/input/Gamepads.h"
#include "app/input/InputKind.h"
#include "app/input/Keyboard.h"
#include "app/input/TouchGestures.h"
#include "app/platform/GameWindow.h"

namespace {

constexpr int canvasWidth = 800;
constexpr int canvasHeight = 600;
constexpr const char* windowTitle = "Brevant";
// Let the browser pace the frames (requestAnimationFrame), and never return from main
// through the code after the loop is handed over.
constexpr int browserFrameRate = 0;
constexpr bool simulateInfiniteLoop = true;
constexpr const char* canvasSelector = "#canvas";

// The drawing buffer is the canvas's size on the page times the screen's pixel ratio, so
// that the stretched picture and the text are drawn at the screen's own resolution, as on a
// desktop's HiDPI framebuffer. Past a ratio of 3 (a few phones) the extra pixels are not
// seen, and past 3200 by 2400 (a very large window on a HiDPI screen) they cost more than
// they show; either way the browser stretches what is drawn.
constexpr double maxPixelRatio = 3.0;
constexpr int maxBufferWidth = 3200;

// The page keeps these for its whole life; nothing on main's stack outlives main.
std::unique_ptr<Game> game;
// What the inputs call as the player uses them: the prompts follow, once there is a game.
void useInput(InputKind kind) {
    if (game) game->useInput(kind);
}
std::unique_ptr<Keyboard> keyboard;
std::unique_ptr<Gamepads> pads;
// Made before the game, since the page may send a gesture before main has run.
TouchGestures gestures(useInput);
std::unique_ptr<FrameLoop> loop;

// What the page was last told, so that it hears only of changes.
struct ShownState {
    Phase phase;
    int score;
    InputKind input;
    bool operator!=(const ShownState& other) const {
        return phase != other.phase || score != other.score || input != other.input;
    }
};
ShownState shown = {Phase::Moving, -1, InputKind::Keyboard};

// The names the page knows the game's phases by, indexed by Phase, and the kinds of input
// by, indexed by InputKind.
constexpr const char* phaseNames[] = {"waiting", "moving", "paused", "over"};
static_assert(sizeof phaseNames / sizeof phaseNames[0] == static_cast<int>(Phase::Over) + 1, "a name for every phase");
constexpr const char* inputNames[] = {"keyboard", "touch", "gamepad"};
static_assert(sizeof inputNames / sizeof inputNames[0] == inputKindCount, "a name for every kind of input");

// The window library's canvas resize also sets its window and framebuffer size, which the
// Game's viewport follows. Returns the canvas's width on the page in CSS pixels, 0 while it
// has none.
EM_JS(double, followCanvasSize, (double maxRatio, int maxWidth), {
    var canvas = Module["canvas"];
    var box = canvas.getBoundingClientRect();
    if (!(box.width > 0 && box.height > 0)) return 0;
    var ratio = Math.min(window.devicePixelRatio || 1, maxRatio, maxWidth / box.width);
    var width = Math.round(box.width * ratio);
    var height = Math.round(box.height * ratio);
    if (canvas.width === width && canvas.height === height) return box.width;
    // The window library takes any page in full screen for its canvas alone at the screen's
    // size; the page's full screen keeps the canvas fitted (web/fit.js), so while the size is
    // set the library is shown a page that is not in full screen.
    var flags = document.fullscreenElement ? ["fullscreen", "fullScreen", "mozFullScreen", "webkitIsFullScreen"] : [];
    flags.forEach(function(name) { Object.defineProperty(document, name, {value: false, configurable: true}); });
    try {
        Browser.setCanvasSize(width, height);
    } finally {
        flags.forEach(function(name) { delete document[name]; });
    }
    return box.width;
});

EM_JS(void, showGameState, (const char* phase, int score, const char* input), {
    if (Module["onGameState"]) Module["onGameState"](UTF8ToString(phase), score, UTF8ToString(input));
});

// A phone or a tablet, whose player plays by touch until a key or a pad says otherwise.
EM_JS(int, primaryPointerCoarse, (), {
    return window.matchMedia && window.matchMedia("(pointer: coarse)").matches ? 1 : 0;
});

// Between the browser's webglcontextlost and webglcontextrestored events no frame runs.
bool contextLost = false;

void errorCallback(int, const char* description) { std::fputs(description, stderr); }

// The page's status area says what failed in words (web/status.js).
EM_JS(void, showStartFailure, (const char* what, int noWebGl2), {
    if (Module.showStartFailure) Module.showStartFailure(UTF8ToString(what), noWebGl2 != 0);
});

// The console gets the line as before.
int fail(const char* what, bool noWebGl2) {
    std::fprintf(stderr, "Brevant: %s\n", what);
    showStartFailure(what, noWebGl2 ? 1 : 0);
    return 1;
}

void reportState() {
    const ShownState now = {game->phase(), game->board->score, game->input()};
    if (now != shown) {
        showGameState(phaseNames[static_cast<int>(now.phase)], now.score, inputNames[static_cast<int>(now.input)]);
        shown = now;
    }
}

// The canvas only: the drawing buffer carries no alpha, depth or stencil of its own, since
// the scene has its own depth buffer offscreen and the window pass covers every pixel.
// Each of them would cost the browser a copy or a clear of the canvas every frame.
void applyCanvasHints() {
    glfwWindowHint(GLFW_ALPHA_BITS, 0);
    glfwWindowHint(GLFW_DEPTH_BITS, 0);
    glfwWindowHint(GLFW_STENCIL_BITS, 0);
    glfwWindowHint(GLFW_SAMPLES, 0);
}

// Returning true calls preventDefault, which is what lets the browser restore the context.
EM_BOOL onContextLost(int, const void*, void*) {
    contextLost = true;
    game->dropGraphics();
    return EM_TRUE;
}

EM_BOOL onContextRestored(int, const void*, void*) {
    game->rebuildGraphics();
    contextLost = false;
    return EM_TRUE;
}

// Escape sets the window's close flag as on the desktop, but nothing here reads it: a page
// cannot close itself, and Escape is the browser's own key (it leaves full screen).
void runFrame(void*) {
    if (contextLost) return;
    game->showAtWidth(static_cast<float>(followCanvasSize(maxPixelRatio, maxBufferWidth)));
    loop->runFrame();
    reportState();
}

// A game under way pauses when the page goes out of sight (another tab, a minimised
// browser) or the browser window loses the keyboard to another window; only P, a pad's
// Start or a tap resumes it. A hidden page gets no animation frames, so it costs nothing meanwhile
// (and the pause comes with the first frame after it, before any step).
EM_BOOL onVisibilityChange(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    if (event->hidden) loop->askPause();
    return EM_FALSE;
}

EM_BOOL onWindowBlur(int, const EmscriptenFocusEvent*, void*) {
    loop->askPause();
    return EM_FALSE;
}

}  // namespace

// Touch gestures from the page (web/touch.js), read by the frame loop in the next frames.
extern "C" {

EMSCRIPTEN_KEEPALIVE void brevantSwipe(int direction) { gestures.swipe(direction); }
EMSCRIPTEN_KEEPALIVE void brevantTap() { gestures.tap(); }

}  // extern "C"

int main() {
    if (!glfwInit()) return fail("cannot start the window system.", false);
    glfwSetErrorCallback(errorCallback);
    applyContextHints();
    applyCanvasHints();
    WindowFailure failure = WindowFailure::None;
    GLFWwindow* window = openGameWindow(canvasWidth, canvasHeight, windowTitle, failure);
    if (window == nullptr) {
        glfwTerminate();
        return fail(failure == WindowFailure::NoContext ? "cannot open an 800 by 600 canvas with a WebGL 2 context."
                                                        : "cannot load the WebGL 2 entry points.",
                    true);
    }

    const double startTime = glfwGetTime();
    game = std::make_unique<Game>();
    game->keepStillPictures(true);
    game->paceImage(true);
    if (primaryPointerCoarse()) game->useInput(InputKind::Touch);
    keyboard = std::make_unique<Keyboard>(window, useInput);
    pads = std::make_unique<Gamepads>(readPlatformPads, useInput);
    loop = std::make_unique<FrameLoop>(window, *game, startTime,
                                       std::vector<Input>{keyboard->input(), pads->input(), gestures.input()});
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibilityChange);
    // Not in the capture phase: the canvas's own blur (focus moving within the page, which
    // still hands the keys to the game) does not reach the window's listener.
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onWindowBlur);
    emscripten_set_webglcontextlost_callback(canvasSelector, nullptr, EM_FALSE, onContextLost);
    emscripten_set_webglcontextrestored_callback(canvasSelector, nullptr, EM_FALSE, onContextRestored);
    emscripten_set_main_loop_arg(runFrame, nullptr, browserFrameRate, simulateInfiniteLoop);
    return 0;
}
