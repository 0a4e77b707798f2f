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
// A paused game reads the pads this often, so that a pad's Start resumes it at once; the
// window system's events (keys, focus, closing) wake it sooner.
constexpr double padPollInterval = 1.0 / 60.0;
// When the monitor does not say its rate.
constexpr int usualRefreshRate = 60;

double refreshIntervalOf(GLFWwindow* window) {
    GLFWmonitor* monitor = glfwGetWindowMonitor(window);
    if (monitor == nullptr) monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor != nullptr ? glfwGetVideoMode(monitor) : nullptr;
    const int rate = mode != nullptr && mode->refreshRate > 0 ? mode->refreshRate : usualRefreshRate;
    return 1.0 / rate;
}

FrameLoop* loopOf(GLFWwindow* window) { return static_cast<FrameLoop*>(glfwGetWindowUserPointer(window)); }

// The full-screen keys: F11, and on Windows also Alt+Enter, as its players expect.
bool switchesFullScreen(int key, int mods) {
#ifdef _WIN32
    if (key == GLFW_KEY_ENTER && (mods & GLFW_MOD_ALT) != 0) return true;
#else
    static_cast<void>(mods);
#endif
    return key == GLFW_KEY_F11;
}

}  // namespace

FrameLoop::FrameLoop(GLFWwindow* loopWindow, Game& loopGame, double startTime, Gamepads::Reader padReader)
    : window(loopWindow),
      game(loopGame),
      previousTime(startTime),
      fps{0.0f, 0, glfwGetTime()},
      pads(std::move(padReader)),
      refreshInterval(refreshIntervalOf(loopWindow)) {
    glfwSetWindowUserPointer(window, this);
    glfwSetKeyCallback(window, onKey);
    glfwSetWindowFocusCallback(window, onFocus);
    glfwSetWindowIconifyCallback(window, onIconify);
    glfwSetWindowRefreshCallback(window, onRefresh);
}

FrameLoop::~FrameLoop() {
    glfwSetWindowRefreshCallback(window, nullptr);
    glfwSetWindowIconifyCallback(window, nullptr);
    glfwSetWindowFocusCallback(window, nullptr);
    glfwSetKeyCallback(window, nullptr);
    glfwSetWindowUserPointer(window, nullptr);
}

void FrameLoop::onKey(GLFWwindow* window, int key, int, int action, int mods) {
    // Only the press itself: a key held down also sends repeats, which must not act.
    if (action != GLFW_PRESS) return;
    FrameLoop* loop = loopOf(window);
    if (loop == nullptr) return;
    if (switchesFullScreen(key, mods) && loop->toggleFullScreen) {
        loop->toggleFullScreen();
        return;
    }
    if (key == GLFW_KEY_ESCAPE) {
        // A press in the window quits, even one that comes before the frames have seen the
        // key up after the press that left full screen.
        loop->escapeSpent = glfwGetWindowMonitor(window) != nullptr && loop->toggleFullScreen;
        if (loop->escapeSpent) loop->toggleFullScreen();
        return;
    }
    for (const LatchedKey& k : latchedKeys) {
        if (k.key != key) continue;
        loop->press(k.latch);
        loop->game.useInput(InputKind::Keyboard);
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
    // Back in sight, the picture is shown again whether or not the window system asks.
    if (!iconified) loop->refreshAsked = true;
}

void FrameLoop::onRefresh(GLFWwindow* window) {
    FrameLoop* loop = loopOf(window);
    if (loop != nullptr) loop->refreshAsked = true;
}

void FrameLoop::askPause() { pauseAsked = true; }

bool FrameLoop::standsHidden() const { return iconified && !game.changesByItself(); }

bool FrameLoop::standsPaused() const { return idleWhilePaused && game.phase() == Phase::Paused && !iconified; }

// Only a changed picture, and never sooner than the display shows one.
bool FrameLoop::drawDue(double now) const {
    if (!standsPaused() || !drawnPaused) return true;
    int width = 0;
    int height = 0;
    glfwGetFramebufferSize(window, &width, &height);
    const bool changed =
        refreshAsked || game.input() != drawnInput || width != drawnWidth || height != drawnHeight;
    return changed && now - drawnAt >= refreshInterval;
}

void FrameLoop::press(KeyLatches::Key key) { latches.recordPress(key); }

void FrameLoop::handleKeys() {
    if (glfwGetKey(window, GLFW_KEY_ESCAPE) == GLFW_PRESS) {
        if (!escapeSpent) glfwSetWindowShouldClose(window, GLFW_TRUE);
    } else {
        escapeSpent = false;
    }
    bool down[KeyLatches::Count] = {};
    for (const LatchedKey& k : latchedKeys) down[k.latch] = down[k.latch] || glfwGetKey(window, k.key) == GLFW_PRESS;
    // A pad pulled out in the middle of a game pauses it, as a lost window would.
    bool padDown[KeyLatches::Count] = {};
    if (pads.read(padDown)) askPause();
    for (int k = 0; k < KeyLatches::Count; ++k) {
        if (padDown[k] && !padHeld[k]) game.useInput(InputKind::Gamepad);
        padHeld[k] = padDown[k];
        down[k] = down[k] || padDown[k];
    }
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

bool FrameLoop::runFrame() {
    // Keys are read before events are polled, so a press is seen in the frame after the
    // poll that delivered it.
    handleKeys();
    if (standsHidden()) {
        glfwWaitEventsTimeout(idleWait);
    } else if (standsPaused() && drawnPaused) {
        glfwWaitEventsTimeout(padPollInterval);
    } else {
        glfwPollEvents();
    }
    const double now = glfwGetTime();
    game.update(static_cast<float>(now - previousTime));
    // Nothing of a minimised window is seen: while it stands still there it is not drawn.
    // A paused game's picture stays on the screen until it has to change.
    const bool drawn = !standsHidden() && drawDue(now);
    if (drawn) {
        game.render();
        drawnAt = now;
        drawnPaused = standsPaused();
        drawnInput = game.input();
        glfwGetFramebufferSize(window, &drawnWidth, &drawnHeight);
        refreshAsked = false;
    }
    fps.tick();
    if (drawn) glfwSwapBuffers(window);
    previousTime = now;
    return drawn;
}
