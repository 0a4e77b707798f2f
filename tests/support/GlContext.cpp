// The shared test context, opened once per test process with the game's own hints.
#include "tests/support/GlContext.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "app/ContextHints.h"
#include "app/GlLoader.h"

namespace {

GLFWwindow* shared = nullptr;

class GlEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (!glfwInit()) {
            std::fprintf(stderr, "tests: no display for the OpenGL context\n");
            std::exit(1);
        }
        applyContextHints();
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        shared = glfwCreateWindow(800, 600, "Brevant tests", nullptr, nullptr);
        if (shared == nullptr) {
            std::fprintf(stderr, "tests: no OpenGL 3.2 core context\n");
            std::exit(1);
        }
        glfwMakeContextCurrent(shared);
        if (!loadGlEntryPoints()) {
            std::fprintf(stderr, "tests: the OpenGL entry points did not load\n");
            std::exit(1);
        }
        glGetError();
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
