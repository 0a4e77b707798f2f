// The browser's entry point: the same canvas-sized window, context and Game as on the
// desktop, with the frame loop handed to the browser, which runs one frame per animation
// frame. main returns at once; the game lives on in the page.
#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <memory>

#include "app/ContextHints.h"
#include "app/FrameLoop.h"
#include "app/Game.h"
#include "app/GlLoader.h"

namespace {

constexpr int canvasWidth = 800;
constexpr int canvasHeight = 600;
constexpr const char* windowTitle = "Brevant";
// Let the browser pace the frames (requestAnimationFrame), and never return from main
// through the code after the loop is handed over.
constexpr int browserFrameRate = 0;
constexpr bool simulateInfiniteLoop = true;

// The page keeps these for its whole life; nothing on main's stack outlives main.
std::unique_ptr<Game> game;
std::unique_ptr<FrameLoop> loop;

void errorCallback(int, const char* description) { std::fputs(description, stderr); }

int fail(const char* what) {
    std::fprintf(stderr, "Brevant: %s\n", what);
    return 1;
}

// Escape sets the window's close flag as on the desktop, but nothing here reads it: a page
// cannot close itself, and Escape is the browser's own key (it leaves full screen).
void runFrame(void*) { loop->runFrame(); }

// A game under way pauses when the page goes out of sight (another tab, a minimised
// browser) or the browser window loses the keyboard to another window; only P or a pad's
// Start resumes it. A hidden page gets no animation frames, so it costs nothing meanwhile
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

int main() {
    if (!glfwInit()) return fail("cannot start the window system.");
    glfwSetErrorCallback(errorCallback);
    applyContextHints();
    GLFWwindow* window = glfwCreateWindow(canvasWidth, canvasHeight, windowTitle, nullptr, nullptr);
    if (window == nullptr) {
        glfwTerminate();
        return fail("cannot open an 800 by 600 canvas with a WebGL 2 context.");
    }
    glfwMakeContextCurrent(window);
    if (!loadGlEntryPoints()) {
        glfwTerminate();
        return fail("cannot load the WebGL 2 entry points.");
    }
    glGetError();

    const double startTime = glfwGetTime();
    game = std::make_unique<Game>();
    loop = std::make_unique<FrameLoop>(window, *game, startTime);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibilityChange);
    // Not in the capture phase: the canvas's own blur (focus moving within the page, which
    // still hands the keys to the game) does not reach the window's listener.
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onWindowBlur);
    emscripten_set_main_loop_arg(runFrame, nullptr, browserFrameRate, simulateInfiniteLoop);
    return 0;
}
