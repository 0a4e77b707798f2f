// The entry point: opens the window on an OpenGL 3.2 core context, runs the frame loop
// until the window is asked to close, and tears everything down in order.
#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <cstdio>
#include <memory>

#include "app/ContextHints.h"
#include "app/FpsCounter.h"
#include "app/Game.h"
#include "app/KeyLatches.h"
#include "game/Direction.h"

namespace {

constexpr int windowWidth = 800;
constexpr int windowHeight = 600;
constexpr const char* windowTitle = "Brevant";

// Set once the window library has written a description without a line break, so that
// our own closing line starts on a fresh line.
bool libraryReported = false;

void errorCallback(int, const char* description) {
    std::fputs(description, stderr);
    libraryReported = true;
}

int fail(const char* what) {
    if (libraryReported) std::fputs("\n", stderr);
    std::fprintf(stderr, "Brevant: %s\n", what);
    return 1;
}

constexpr int latchedKeys[KeyLatches::Count] = {GLFW_KEY_UP, GLFW_KEY_RIGHT, GLFW_KEY_DOWN, GLFW_KEY_LEFT,
                                                 GLFW_KEY_SPACE};
constexpr int turnOf[] = {Direction::Up, Direction::Right, Direction::Down, Direction::Left};

void handleKeys(GLFWwindow* window, KeyLatches& latches, Game& game) {
    if (glfwGetKey(window, GLFW_KEY_ESCAPE) == GLFW_PRESS) glfwSetWindowShouldClose(window, GLFW_TRUE);
    bool down[KeyLatches::Count];
    for (int k = 0; k < KeyLatches::Count; ++k) down[k] = glfwGetKey(window, latchedKeys[k]) == GLFW_PRESS;
    latches.apply(down, [&game](KeyLatches::Key key) {
        if (key == KeyLatches::Space) {
            game.restart();
        } else {
            game.board->queueTurn(turnOf[key]);
        }
    });
}

}  // namespace

int main() {
    if (!glfwInit()) {
        // The callback is not registered yet, so the library's own reason is asked for here.
        const char* description = nullptr;
        glfwGetError(&description);
        std::fprintf(stderr, "Brevant: cannot start the window system (%s); is a display running? "
                             "Set DISPLAY, or run under xvfb-run.\n",
                     description != nullptr ? description : "no reason given");
        return 1;
    }
    glfwSetErrorCallback(errorCallback);
    applyContextHints();

    GLFWwindow* window = glfwCreateWindow(windowWidth, windowHeight, windowTitle, nullptr, nullptr);
    if (window == nullptr) {
        glfwTerminate();
        return fail("cannot open an 800 by 600 window with an OpenGL 3.2 core-profile context.");
    }
    glfwMakeContextCurrent(window);
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK) {
        glfwTerminate();
        return fail("cannot load the OpenGL 3.2 entry points.");
    }
    glGetError();
    glfwSwapInterval(0);
    // A tap that starts and ends between two polls still counts as one press.
    glfwSetInputMode(window, GLFW_STICKY_KEYS, GLFW_TRUE);

    double previousTime = glfwGetTime();
    auto game = std::make_unique<Game>();
    FpsCounter fps = {0.0f, 0, glfwGetTime()};
    KeyLatches latches;

    while (!glfwWindowShouldClose(window)) {
        handleKeys(window, latches, *game);
        glfwPollEvents();
        const double now = glfwGetTime();
        game->update(static_cast<float>(now - previousTime));
        game->render();
        fps.tick();
        glfwSwapBuffers(window);
        previousTime = now;
    }

    game.reset();
    glfwTerminate();
    return 0;
}
