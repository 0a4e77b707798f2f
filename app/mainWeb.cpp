// The browser's entry point: the same canvas-sized window, context and Game as on the
// desktop, with the frame loop handed to the browser, which runs one frame per animation
// frame. main returns at once; the game lives on in the page. A context the browser takes
// away is waited out and the game's GL objects are built again once it comes back; the
// page (web/status.js) shows what is going on meanwhile.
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
constexpr const char* canvasSelector = "#canvas";

// The page keeps these for its whole life; nothing on main's stack outlives main.
std::unique_ptr<Game> game;
std::unique_ptr<FrameLoop> loop;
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
    loop->runFrame();
}

}  // namespace

int main() {
    if (!glfwInit()) return fail("cannot start the window system.", false);
    glfwSetErrorCallback(errorCallback);
    applyContextHints();
    applyCanvasHints();
    GLFWwindow* window = glfwCreateWindow(canvasWidth, canvasHeight, windowTitle, nullptr, nullptr);
    if (window == nullptr) {
        glfwTerminate();
        return fail("cannot open an 800 by 600 canvas with a WebGL 2 context.", true);
    }
    glfwMakeContextCurrent(window);
    if (!loadGlEntryPoints()) {
        glfwTerminate();
        return fail("cannot load the WebGL 2 entry points.", true);
    }
    glGetError();

    const double startTime = glfwGetTime();
    game = std::make_unique<Game>();
    loop = std::make_unique<FrameLoop>(window, *game, startTime);
    emscripten_set_webglcontextlost_callback(canvasSelector, nullptr, EM_FALSE, onContextLost);
    emscripten_set_webglcontextrestored_callback(canvasSelector, nullptr, EM_FALSE, onContextRestored);
    emscripten_set_main_loop_arg(runFrame, nullptr, browserFrameRate, simulateInfiniteLoop);
    return 0;
}
