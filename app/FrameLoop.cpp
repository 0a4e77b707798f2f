// The frame loop's body: Escape, the latched keys, events, the rules, the picture, the
// frame rate and the buffer swap, in that order.
#include "app/FrameLoop.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include "app/Game.h"
#include "game/Direction.h"

namespace {

constexpr int latchedKeys[KeyLatches::Count] = {GLFW_KEY_UP, GLFW_KEY_RIGHT, GLFW_KEY_DOWN, GLFW_KEY_LEFT,
                                                 GLFW_KEY_SPACE};
constexpr int turnOf[] = {Direction::Up, Direction::Right, Direction::Down, Direction::Left};

}  // namespace

FrameLoop::FrameLoop(GLFWwindow* loopWindow, Game& loopGame, double startTime)
    : window(loopWindow), game(loopGame), previousTime(startTime), fps{0.0f, 0, glfwGetTime()} {
    glfwSetWindowUserPointer(window, this);
    glfwSetKeyCallback(window, onKey);
}

FrameLoop::~FrameLoop() {
    glfwSetKeyCallback(window, nullptr);
    glfwSetWindowUserPointer(window, nullptr);
}

void FrameLoop::onKey(GLFWwindow* window, int key, int, int action, int) {
    // Only the press itself: a key held down also sends repeats, which must not act.
    if (action != GLFW_PRESS) return;
    auto* loop = static_cast<FrameLoop*>(glfwGetWindowUserPointer(window));
    if (loop == nullptr) return;
    for (int k = 0; k < KeyLatches::Count; ++k) {
        if (latchedKeys[k] == key) loop->press(static_cast<KeyLatches::Key>(k));
    }
}

void FrameLoop::press(KeyLatches::Key key) { latches.recordPress(key); }

void FrameLoop::handleKeys() {
    if (glfwGetKey(window, GLFW_KEY_ESCAPE) == GLFW_PRESS) glfwSetWindowShouldClose(window, GLFW_TRUE);
    bool down[KeyLatches::Count];
    for (int k = 0; k < KeyLatches::Count; ++k) down[k] = glfwGetKey(window, latchedKeys[k]) == GLFW_PRESS;
    latches.apply(down, [this](KeyLatches::Key key) {
        if (key == KeyLatches::Space) {
            game.restart();
        } else {
            game.board->queueTurn(turnOf[key]);
        }
    });
}

void FrameLoop::runFrame() {
    // Keys are read before events are polled, so a press is seen in the frame after the
    // poll that delivered it.
    handleKeys();
    glfwPollEvents();
    const double now = glfwGetTime();
    game.update(static_cast<float>(now - previousTime));
    game.render();
    fps.tick();
    glfwSwapBuffers(window);
    previousTime = now;
}
