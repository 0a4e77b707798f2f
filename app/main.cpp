// The entry point: opens the window on an OpenGL 3.2 core context, runs the frame loop
// until the window is asked to close, and tears everything down in order.
#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/FrameLoop.h"
#include "app/Game.h"
#include "app/input/Gamepads.h"
#include "app/input/Keyboard.h"
#include "app/platform/FullScreen.h"
#include "app/platform/FullScreenKeys.h"
#include "app/platform/GameWindow.h"
#include "app/platform/GamepadLibrary.h"
#include "app/platform/StandardStreams.h"
#include "app/platform/StartupFailure.h"
#include "app/platform/WindowIcon.h"

namespace {

constexpr int windowWidth = 800;
constexpr int windowHeight = 600;
constexpr const char* windowTitle = "Brevant";
constexpr const char* displayCure = "is a display running? Set DISPLAY, or run under xvfb-run.";

// Set once the window library has written a description without a line break, so that
// our own closing line starts on a fresh line; the last description is kept for a report
// that must also be shown (see StartupFailure.h).
bool libraryReported = false;
std::string libraryDescription;

void errorCallback(int, const char* description) {
    std::fputs(description, stderr);
    libraryReported = true;
    libraryDescription = description;
}

int fail(const char* what) {
    if (libraryReported) std::fputs("\n", stderr);
    std::fprintf(stderr, "Brevant: %s\n", what);
    showStartupFailure((libraryReported ? libraryDescription + "\n" : std::string()) + "Brevant: " + what);
    return 1;
}

}  // namespace

int main() {
    openClosedStandardStreams();
    ignoreLostReaders();
    if (!glfwInit()) {
        // The callback is not registered yet, so the library's own reason is asked for here.
        const char* description = nullptr;
        glfwGetError(&description);
        const std::string reason = description != nullptr ? description : "no reason given";
        const char* cure = windowSystemCure(reason);
        const std::string report =
            "Brevant: cannot start the window system (" + reason + "); " + (cure != nullptr ? cure : displayCure);
        std::fprintf(stderr, "%s\n", report.c_str());
        showStartupFailure(report);
        return 1;
    }
    keepGamepadLibraryLoaded();
    glfwSetErrorCallback(errorCallback);
    applyContextHints();

    WindowFailure failure = WindowFailure::None;
    GLFWwindow* window = openGameWindow(windowWidth, windowHeight, windowTitle, failure);
    if (window == nullptr) {
        glfwTerminate();
        return fail(failure == WindowFailure::NoContext
                        ? "cannot open an 800 by 600 window with an OpenGL 3.2 core-profile context."
                        : "cannot load the OpenGL 3.2 entry points.");
    }
    setWindowIcon(window);
    glfwSwapInterval(0);
    // A tap that starts and ends between two polls still counts as one press.
    glfwSetInputMode(window, GLFW_STICKY_KEYS, GLFW_TRUE);

    const double previousTime = glfwGetTime();
    auto game = std::make_unique<Game>();
    game->paceImage(true);
    {
        // The inputs and the loop give the window's callbacks back before the library ends.
        const InputUse used = [&game](InputKind kind) { game->useInput(kind); };
        Keyboard keyboard(window, used);
        Gamepads pads(readPlatformPads, used);
        FullScreen fullScreen(window);
        keyboard.switchesFullScreen = switchesFullScreen;
        keyboard.toggleFullScreen = [&fullScreen, &game]() {
            fullScreen.toggle();
            game->fitInside(fullScreen.on());
        };
        FrameLoop loop(window, *game, previousTime, {keyboard.input(), pads.input()});
        loop.idleWhilePaused = true;
        while (!glfwWindowShouldClose(window)) loop.runFrame();
    }

    game.reset();
    glfwTerminate();
    return 0;
}
