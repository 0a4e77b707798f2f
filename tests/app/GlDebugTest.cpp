// The game's whole life on an OpenGL debug context: any error that the driver raises for
// one of the game's own calls, from building the Game through play, game over and restart
// to its destruction, fails the test with the driver's message and the phase it came in.
// Its own main opens the debug context, which the shared test context does not ask for.
#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/Game.h"
#include "game/Board.h"
#include "game/Direction.h"
#include "tests/support/GlWindow.h"

namespace {

constexpr int windowWidth = 800;
constexpr int windowHeight = 600;
constexpr float frameTime = 0.05f;
constexpr int frameLimit = 1000;
constexpr int framesAfterGameOver = 3;
constexpr int framesOfSecondGame = 5;

GLFWwindow* window = nullptr;
std::vector<std::string> errors;

void GLAPIENTRY onDebugMessage(GLenum, GLenum type, GLuint, GLenum, GLsizei, const GLchar* message,
                               const void*) {
    if (type == GL_DEBUG_TYPE_ERROR || type == GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR) errors.emplace_back(message);
}

// The errors raised since the last call, each distinct message once with its count;
// empty when there were none.
std::string takeErrors() {
    std::map<std::string, int> counts;
    for (const std::string& e : errors) ++counts[e];
    std::string all;
    for (const auto& [message, count] : counts) all += std::to_string(count) + " x " + message + "\n";
    errors.clear();
    return all;
}

void frame(Game& game) {
    game.update(frameTime);
    game.render();
    glfwSwapBuffers(window);
}

// Steers the snake into the edge of the grid; on the way the frames are drawn as in play.
void playToGameOver(Game& game, int firstTurn, int secondTurn) {
    frame(game);
    game.board->queueTurn(firstTurn);
    for (int i = 0; i < frameLimit && !game.board->gameOver; ++i) {
        if (i == 3) game.board->queueTurn(secondTurn);
        frame(game);
    }
    ASSERT_TRUE(game.board->gameOver);
}

TEST(GlDebug, TheDebugOutputReportsErrors) {
    glEnable(static_cast<GLenum>(0));
    EXPECT_NE(takeErrors(), "") << "the debug callback did not see a deliberate GL_INVALID_ENUM";
    glGetError();
}

TEST(GlDebug, NoErrorThroughAWholeLife) {
    takeErrors();
    auto game = std::make_unique<Game>();
    EXPECT_EQ(takeErrors(), "") << "while building the Game";

    playToGameOver(*game, Direction::Up, Direction::Left);
    EXPECT_EQ(takeErrors(), "") << "while playing";

    for (int i = 0; i < framesAfterGameOver; ++i) frame(*game);
    game->restart();
    EXPECT_EQ(takeErrors(), "") << "in the game-over frames and the restart";

    for (int i = 0; i < framesOfSecondGame; ++i) frame(*game);
    playToGameOver(*game, Direction::Right, Direction::Down);
    EXPECT_EQ(takeErrors(), "") << "while playing the second game";

    game.reset();
    EXPECT_EQ(takeErrors(), "") << "while destroying the Game";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

bool openDebugContext() {
    testgl::WindowOptions options;
    options.width = windowWidth;
    options.height = windowHeight;
    options.debugContext = true;
    window = testgl::openWindow("gl_debug_tests", "Brevant debug tests", options);
    if (window == nullptr) return false;
    if (glDebugMessageCallback == nullptr) {
        std::fprintf(stderr, "gl_debug_tests: the driver has no debug output (KHR_debug)\n");
        return false;
    }
    GLint flags = 0;
    glGetIntegerv(GL_CONTEXT_FLAGS, &flags);
    if ((flags & GL_CONTEXT_FLAG_DEBUG_BIT) == 0) {
        std::fprintf(stderr, "gl_debug_tests: the context is not a debug context\n");
        return false;
    }
    // Synchronous, so each message arrives inside the call that raised it.
    glEnable(GL_DEBUG_OUTPUT);
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    glDebugMessageCallback(onDebugMessage, nullptr);
    glDebugMessageControl(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_TRUE);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!openDebugContext()) {
        glfwTerminate();
        return 1;
    }
    const int result = RUN_ALL_TESTS();
    glfwTerminate();
    return result;
}
