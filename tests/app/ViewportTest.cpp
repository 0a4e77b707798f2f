// A window whose framebuffer is larger than the game's 800 by 600 picture, as on a scaled
// desktop: a frame of the Game must fill all of it, scene and text scaled, nothing left
// unrendered. The frame is compared with the same frame drawn at 800 by 600.
#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "app/ContextHints.h"
#include "app/Game.h"
#include "tests/support/GlContext.h"

namespace {

constexpr int scale = 2;
constexpr int smallWidth = 800;
constexpr int smallHeight = 600;
constexpr int bigWidth = smallWidth * scale;
constexpr int bigHeight = smallHeight * scale;

// Both games get the same first food from the same seed, so the two frames show one board.
constexpr unsigned foodSeed = 12345;
// A colour the game never draws: any pixel still holding it was not rendered.
constexpr unsigned char unrendered[3] = {255, 0, 255};
// The start prompt's colour, (0.75, 0.75, 0.75), and where it stands at 800 by 600.
constexpr unsigned char promptColour[3] = {191, 191, 191};
constexpr int promptTolerance = 12;
constexpr int promptLeft = 200;
constexpr int promptTop = 305;
constexpr int promptRight = 600;
constexpr int promptBottom = 335;
// Mean difference per channel between the big frame, averaged over each 2 by 2 block, and
// the small frame: the stretched image differs only by filtering and by text edges.
constexpr double sameSceneDifference = 6.0;

// A window's back buffer read as RGB rows from the top.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    const unsigned char* at(int x, int y) const {
        return &rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3];
    }
    bool holds(int x, int y, const unsigned char (&colour)[3], int tolerance) const {
        const unsigned char* p = at(x, y);
        for (int c = 0; c < 3; ++c) {
            if (std::abs(p[c] - colour[c]) > tolerance) return false;
        }
        return true;
    }
};

// Fills the current context's window with the unrendered colour, draws one frame of a new
// Game on the board the seed gives, and reads the frame back.
Frame renderGameFrame(GLFWwindow* window) {
    Frame frame;
    glfwGetFramebufferSize(window, &frame.width, &frame.height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, frame.width, frame.height);
    glClearColor(unrendered[0] / 255.0f, unrendered[1] / 255.0f, unrendered[2] / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);

    std::srand(foodSeed);
    Game game;
    game.render();
    glFinish();

    frame.rgb.resize(static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height) * 3);
    std::vector<unsigned char> bottomUp(frame.rgb.size());
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, frame.width, frame.height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    const std::size_t row = static_cast<std::size_t>(frame.width) * 3;
    for (int y = 0; y < frame.height; ++y) {
        std::copy_n(&bottomUp[static_cast<std::size_t>(frame.height - 1 - y) * row], row,
                    &frame.rgb[static_cast<std::size_t>(y) * row]);
    }
    return frame;
}

int countUnrendered(const Frame& frame) {
    int n = 0;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) n += frame.holds(x, y, unrendered, 0);
    }
    return n;
}

int countPrompt(const Frame& frame, int factor) {
    int n = 0;
    for (int y = promptTop * factor; y < promptBottom * factor; ++y) {
        for (int x = promptLeft * factor; x < promptRight * factor; ++x) {
            n += frame.holds(x, y, promptColour, promptTolerance);
        }
    }
    return n;
}

// Mean per-channel difference between the small frame and the big one shrunk back, over
// the small frame's pixels (x0..x1, y0..y1).
double difference(const Frame& small, const Frame& big, int x0, int y0, int x1, int y1) {
    double total = 0.0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int dy = 0; dy < scale; ++dy) {
                    for (int dx = 0; dx < scale; ++dx) sum += big.at(x * scale + dx, y * scale + dy)[c];
                }
                total += std::abs(static_cast<double>(sum) / (scale * scale) - small.at(x, y)[c]);
            }
        }
    }
    return total / (3.0 * (x1 - x0) * (y1 - y0));
}

class LargeFramebuffer : public ::testing::Test {
protected:
    void SetUp() override {
        glfwDefaultWindowHints();
        applyContextHints();
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        big = glfwCreateWindow(bigWidth, bigHeight, "Brevant viewport test", nullptr, nullptr);
        ASSERT_NE(big, nullptr);
    }
    void TearDown() override {
        glfwMakeContextCurrent(testgl::window());
        if (big != nullptr) glfwDestroyWindow(big);
    }

    GLFWwindow* big = nullptr;
};

TEST_F(LargeFramebuffer, ShowsTheWholeFrameScaledToTheWindow) {
    glfwMakeContextCurrent(testgl::window());
    const Frame small = renderGameFrame(testgl::window());
    ASSERT_EQ(small.width, smallWidth);
    ASSERT_EQ(small.height, smallHeight);

    glfwMakeContextCurrent(big);
    const Frame large = renderGameFrame(big);
    ASSERT_EQ(large.width, bigWidth);
    ASSERT_EQ(large.height, bigHeight);

    EXPECT_EQ(countUnrendered(small), 0);
    EXPECT_EQ(countUnrendered(large), 0) << "parts of the larger window were not drawn";

    // Every part of the window, its outermost rows and columns included, shows what the
    // same place shows at 800 by 600.
    struct Region {
        const char* name;
        int x0, y0, x1, y1;
    };
    const Region regions[] = {
        {"top left", 0, 0, smallWidth / 2, smallHeight / 2},
        {"top right", smallWidth / 2, 0, smallWidth, smallHeight / 2},
        {"bottom left", 0, smallHeight / 2, smallWidth / 2, smallHeight},
        {"bottom right", smallWidth / 2, smallHeight / 2, smallWidth, smallHeight},
        {"top edge", 0, 0, smallWidth, 1},
        {"bottom edge", 0, smallHeight - 1, smallWidth, smallHeight},
        {"left edge", 0, 0, 1, smallHeight},
        {"right edge", smallWidth - 1, 0, smallWidth, smallHeight},
    };
    for (const Region& r : regions) {
        EXPECT_LT(difference(small, large, r.x0, r.y0, r.x1, r.y1), sameSceneDifference) << r.name;
    }

    // The start prompt is drawn at twice the size where the scaled picture puts it.
    const int smallPrompt = countPrompt(small, 1);
    ASSERT_GT(smallPrompt, 100);
    EXPECT_GT(countPrompt(large, scale), 3 * smallPrompt);
}

}  // namespace
