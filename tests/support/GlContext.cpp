// The shared test context, opened once per test process with the game's own hints.
#include "tests/support/GlContext.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/support/GlWindow.h"

namespace {

GLFWwindow* shared = nullptr;

// Set by the runs meant for another driver (tests/CMakeLists.txt): Mesa falls back to
// llvmpipe where the driver asked for cannot start, and such a run would test llvmpipe again.
constexpr const char* rendererWanted = "BREVANT_GL_RENDERER";

bool rendererAsWanted() {
    const char* wanted = std::getenv(rendererWanted);
    if (wanted == nullptr) return true;
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (renderer != nullptr && std::strstr(renderer, wanted) != nullptr) return true;
    std::fprintf(stderr, "tests: the renderer is %s, not %s\n", renderer != nullptr ? renderer : "unknown", wanted);
    return false;
}

class GlEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        shared = testgl::openWindow("tests", "Brevant tests");
        if (shared == nullptr || !rendererAsWanted()) {
            glfwTerminate();
            std::exit(1);
        }
    }
    void TearDown() override { glfwTerminate(); }
};

}  // namespace

GLFWwindow* testgl::window() { return shared; }

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new GlEnvironment);
    return RUN_ALL_TESTS();
}
