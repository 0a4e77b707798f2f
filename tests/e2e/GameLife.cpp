// A whole life of the game without the keyboard, for memory checkers that make real-time
// play too slow: the game's start-up, then GAMES games each steered into the edge of the
// grid and restarted, then the game's shutdown. The first and the last game are drawn as
// they are played; the ones between only step and restart, since a frame drawn by a
// software renderer under a memory checker takes seconds. Usage: game_life GAMES
// It prints the number of games played and exits 0, or names what failed and exits 1.
#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/Game.h"
#include "game/Board.h"
#include "game/Direction.h"
#include "tests/support/GlWindow.h"

namespace {

constexpr int windowWidth = 800;
constexpr int windowHeight = 600;
constexpr float stepTime = 0.05f;
constexpr int stepLimit = 1000;
constexpr int turns[] = {Direction::Left, Direction::Up, Direction::Right};
constexpr int turnCount = sizeof turns / sizeof turns[0];

void frame(GLFWwindow* window, Game& game) {
    game.update(stepTime);
    game.render();
    glfwSwapBuffers(window);
    glfwPollEvents();
}

// One game: a turn, the first frame of play, steps into the edge, the game-over frame.
bool playToGameOver(GLFWwindow* window, Game& game, int turn, bool drawn) {
    game.board->queueTurn(turn);
    if (drawn) frame(window, game);
    for (int i = 0; i < stepLimit && !game.board->gameOver; ++i) game.update(stepTime);
    if (!game.board->gameOver) return false;
    if (drawn) frame(window, game);
    return true;
}

int fail(const char* what) {
    std::fprintf(stderr, "game_life: %s\n", what);
    glfwTerminate();
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const int games = argc > 1 ? std::atoi(argv[1]) : 1;
    // The X library writes to its connection without asking to be spared SIGPIPE: a display
    // that closes the connection then ends the driver without a word. Ignored, the closed
    // connection is reported (Xlib's fatal IO error) and the driver exits 1.
    std::signal(SIGPIPE, SIG_IGN);
    testgl::WindowOptions options;
    options.width = windowWidth;
    options.height = windowHeight;
    GLFWwindow* window = testgl::openWindow("game_life", "Brevant game life", options);
    if (window == nullptr) {
        glfwTerminate();
        return 1;
    }
    glfwSwapInterval(0);

    auto game = std::make_unique<Game>();
    frame(window, *game);
    for (int g = 0; g < games; ++g) {
        const bool drawn = g == 0 || g == games - 1;
        if (!playToGameOver(window, *game, turns[g % turnCount], drawn)) return fail("a game did not end");
        game->restart();
        if (drawn) frame(window, *game);
    }
    game.reset();
    glfwTerminate();
    std::printf("%d\n", games);
    return 0;
}
