// The shared test context, opened once per test process with the game's own hints.
#include "tests/support/GlContext.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/GlWindow.h"

namespace {

GLFWwindow* shared = nullptr;

class GlEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        shared = testgl::openWindow("tests", "Brevant tests");
        if (shared == nullptr) {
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
