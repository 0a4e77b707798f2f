// The frame loop's body: Escape, the latched keys and pads, events, the rules, the picture,
// the frame rate and the buffer swap, in that order.
#include "app/FrameLoop.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <utility>

#include "app/Game.h"
#include "app/input/TurnKeys.h"

namespace {

// W, A, S and D are a second set of arrows. GLFW names keys by their place, so another
// layout (Z, Q, S, D on a French one) has them under the same fingers.
struct LatchedKey {
    int key;
    KeyLatches::Key latch;
};
constexpr LatchedKey latchedKeys[] = {
    {GLFW_KEY_UP, KeyLatches::Up},     {GLFW_KEY_W, KeyLatches::Up},       {GLFW_KEY_RIGHT, KeyLatches::Right},
    {GLFW_KEY_D, KeyLatches::Right},   {GLFW_KEY_DOWN, KeyLatches::Down},  {GLFW_KEY_S, KeyLatches::Down},
    {GLFW_KEY_LEFT, KeyLatches::Left}, {GLFW_KEY_A, KeyLatches::Left},     {GLFW_KEY_SPACE, KeyLatches::Space},
    {GLFW_KEY_P, KeyLatches::Pause},
};
// A minimised game that stands still waits for events instead of drawing as fast as it
// can; it still wakes this often, so that the window and the frame-rate line stay alive.
constexpr double idleWait = 0.1;

FrameLoop* loopOf(GLFWwindow* window) { return static_cast<FrameLoop*>(glfwGetWindowUserPointer(window)); }

}  // namespace

FrameLoop::FrameLoop(GLFWwindow* loopWindow, Game& loopGame, double startTime, Gamepads::Reader padReader)
    : window(loopWindow),
      game(loopGame),
      previousTime(startTime),
      fps{0.0f, 0, glfwGetTime()},
      pads(std::move(padReader)) {
    glfwSetWindowUserPointer(window, this);
    glfwSetKeyCallback(window, onKey);
    glfwSetWindowFocusCallback(window, onFocus);
    glfwSetWindowIconifyCallback(window, onIconify);
}

FrameLoop::~FrameLoop() {
    glfwSetWindowIconifyCallback(window, nullptr);
    glfwSetWindowFocusCallback(window, nullptr);
    glfwSetKeyCallback(window, nullptr);
    glfwSetWindowUserPointer(window, nullptr);
}

void FrameLoop::onKey(GLFWwindow* window, int key, int, int action, int) {
    // Only the press itself: a key held down also sends repeats, which must not act.
    if (action != GLFW_PRESS) return;
    FrameLoop* loop = loopOf(window);
    if (loop == nullptr) return;
    for (const LatchedKey& k : latchedKeys) {
        if (k.key == key) loop->press(k.latch);
    }
}

void FrameLoop::onFocus(GLFWwindow* window, int focused) {
    FrameLoop* loop = loopOf(window);
    if (loop != nullptr && !focused) loop->askPause();
}

void FrameLoop::onIconify(GLFWwindow* window, int iconified) {
    FrameLoop* loop = loopOf(window);
    if (loop == nullptr) return;
    loop->iconified = iconified != 0;
    if (iconified) loop->askPause();
}

void FrameLoop::askPause() { pauseAsked = true; }

bool FrameLoop::standsHidden() const { return iconified && !game.moving(); }

void FrameLoop::press(KeyLatches::Key key) { latches.recordPress(key); }

void FrameLoop::handleKeys() {
    if (glfwGetKey(window, GLFW_KEY_ESCAPE) == GLFW_PRESS) glfwSetWindowShouldClose(window, GLFW_TRUE);
    bool down[KeyLatches::Count] = {};
    for (const LatchedKey& k : latchedKeys) down[k.latch] = down[k.latch] || glfwGetKey(window, k.key) == GLFW_PRESS;
    // A pad pulled out in the middle of a game pauses it, as a lost window would.
    if (pads.read(down)) askPause();
    latches.apply(down, [this](KeyLatches::Key key) {
        if (key == KeyLatches::Pause) {
            game.togglePause();
        } else if (key == KeyLatches::Space) {
            game.restart();
        } else if (game.phase() != Phase::Paused) {
            game.board->queueTurn(turnkeys::turnOf[key]);
        }
    });
    if (pauseAsked) game.pause();
    pauseAsked = false;
}

void FrameLoop::runFrame() {
    // Keys are read before events are polled, so a press is seen in the frame after the
    // poll that delivered it.
    handleKeys();
    if (standsHidden()) {
        glfwWaitEventsTimeout(idleWait);
    } else {
        glfwPollEvents();
    }
    const double now = glfwGetTime();
    game.update(static_cast<float>(now - previousTime));
    // Nothing of a minimised window is seen: while it stands still there it is not drawn.
    const bool drawn = !standsHidden();
    if (drawn) game.render();
    fps.tick();
    if (drawn) glfwSwapBuffers(window);
    previousTime = now;
}
