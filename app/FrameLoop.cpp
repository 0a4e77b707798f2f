// The frame loop's body: the inputs and their keys' actions, events, the rules, the
// picture, the frame rate and the buffer swap, in that order.
#include "app/FrameLoop.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <utility>

#include "app/Game.h"
#include "app/input/FrameKeys.h"
#include "app/input/TurnKeys.h"
#include "game/Direction.h"

namespace {

// A minimised game that stands still waits for events instead of drawing as fast as it
// can; it still wakes this often, so that the window and the frame-rate line stay alive.
constexpr double idleWait = 0.1;
// A paused game reads its inputs this often, so that a pad's Start resumes it at once; the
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

}  // namespace

FrameLoop::FrameLoop(GLFWwindow* loopWindow, Game& loopGame, double startTime, std::vector<Input> loopInputs)
    : window(loopWindow),
      game(loopGame),
      previousTime(startTime),
      fps{0.0f, 0, glfwGetTime()},
      inputs(std::move(loopInputs)),
      refreshInterval(refreshIntervalOf(loopWindow)) {
    glfwSetWindowUserPointer(window, this);
    glfwSetWindowFocusCallback(window, onFocus);
    glfwSetWindowIconifyCallback(window, onIconify);
    glfwSetWindowRefreshCallback(window, onRefresh);
}

FrameLoop::~FrameLoop() {
    glfwSetWindowRefreshCallback(window, nullptr);
    glfwSetWindowIconifyCallback(window, nullptr);
    glfwSetWindowFocusCallback(window, nullptr);
    glfwSetWindowUserPointer(window, nullptr);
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

void FrameLoop::handleKeys() {
    FrameKeys keys;
    for (const Input& input : inputs) input.read(keys);
    const Phase before = game.phase();
    keys.takePresses([this](KeyLatches::Key key) { latches.recordPress(key); });
    // A tap that starts the game is a turn: it acts after the keys' turns and before their
    // Space and P, as the arrow it stands for would. Any other tap acts after all the keys.
    bool tapDue = keys.tapped();
    latches.apply(keys.held(), [this, &tapDue, before](KeyLatches::Key key) {
        if (tapDue && before == Phase::Waiting && key >= KeyLatches::Space) {
            actOnTap(before);
            tapDue = false;
        }
        act(key);
    });
    if (tapDue) actOnTap(before);
    if (keys.pauseAsked()) askPause();
    if (pauseAsked) game.pause();
    pauseAsked = false;
}

void FrameLoop::act(KeyLatches::Key key) {
    if (key == KeyLatches::Pause) {
        game.togglePause();
    } else if (key == KeyLatches::Space) {
        game.restart();
    } else if (game.phase() != Phase::Paused) {
        game.board->queueTurn(turnkeys::turnOf[key]);
    }
}

// A tap means what the game's phase as the frame began asks for; a key of the same frame
// that did the same already (P resuming, Space playing again) leaves it nothing to do.
void FrameLoop::actOnTap(Phase phase) {
    switch (phase) {
        case Phase::Waiting:
            if (game.phase() != Phase::Paused) game.board->queueTurn(Direction::Up);
            break;
        case Phase::Paused:
            if (game.phase() == Phase::Paused) game.togglePause();
            break;
        case Phase::Over: game.restart(); break;
        case Phase::Moving: break;
    }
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
