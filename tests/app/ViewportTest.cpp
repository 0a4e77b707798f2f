// A window whose framebuffer is larger than the game's 800 by 600 picture, as on a scaled
// desktop: a frame of the Game must fill all of it, scene and text scaled, nothing left
// unrendered; the scene is drawn at the window's size, as sharp as at 800 by 600, and where
// the image may not be that large it is stretched smoothly, not blocky. The frame is
// compared with the same frame drawn at 800 by 600.
#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <vector>

#include "app/Game.h"
#include "tests/support/LinearSampling.h"
#include "tests/support/GlContext.h"
#include "tests/support/GlWindow.h"
#include "tests/support/HudLayout.h"
#include "tests/support/Luminance.h"
#include "tests/support/PixelImage.h"

namespace {

constexpr int scale = 2;
constexpr int smallWidth = PixelImage::windowWidth;
constexpr int smallHeight = PixelImage::windowHeight;
constexpr int bigWidth = smallWidth * scale;
constexpr int bigHeight = smallHeight * scale;

// Both games get the same first food from the same seed, so the two frames show one board.
constexpr unsigned foodSeed = 12345;
// A colour the game never draws: any pixel still holding it was not rendered.
constexpr unsigned char unrendered[3] = {255, 0, 255};
// The start prompt's colour, (0.75, 0.75, 0.75), and the box it stands in at 800 by 600.
constexpr unsigned char promptColour[3] = {191, 191, 191};
constexpr int promptTolerance = 12;
constexpr int promptHalfWidth = 200;
constexpr int promptMargin = 5;
// Mean difference per channel between the big frame, averaged over each 2 by 2 block, and
// the small frame: the stretched image differs only by filtering and by text edges.
constexpr double sameSceneDifference = 6.0;
// Rows near the text are left out of the smoothness check: the text is drawn at the big
// size, not enlarged.
constexpr int textMargin = 10;
// How far, in 8-bit levels, a pixel of the enlarged scene may lie from the smooth (linear)
// enlargement of the small frame: rounding only.
constexpr int smoothTolerance = 3;
// The steepest steps of luminance between neighbouring pixels: the mean of the small frame's
// steepest hundredth, against as many steps again in the big frame, whose edges are twice as
// many pixels long. A picture stretched from 800 by 600 halves them.
constexpr double steepShare = 0.01;
constexpr double leastSharpness = 0.8;
// How far the game-over backdrop of a larger image, shrunk to 800 by 600, may lie from the
// window's, in 8-bit levels: the two images' own differences, blurred (a mean of 0.14 and 4
// at worst here; a blur whose box shrinks with the image gives 1.4 and 15).
constexpr double backdropMeanDifference = 0.5;
constexpr int backdropWorstDifference = 8;

// How a frame is drawn: sideLimit, where set, stands for an implementation's largest
// texture; fitted fits the picture as in full screen; over ends the game first.
struct Setting {
    int sideLimit = 0;
    bool fitted = false;
    bool over = false;
};
// The frame read back, and the offscreen image the scene was drawn in.
struct Drawn {
    PixelImage frame{0, 0};
    PixelImage image{0, 0};
};

// Makes the window's context current, fills it with the unrendered colour, draws one frame
// of a new Game on the board the seed gives, and reads it back.
Drawn renderGameFrame(GLFWwindow* window, const Setting& setting = Setting()) {
    glfwMakeContextCurrent(window);
    int width = 0;
    int height = 0;
    glfwGetFramebufferSize(window, &width, &height);
    PixelImage::clearWindow(unrendered[0] / 255.0f, unrendered[1] / 255.0f, unrendered[2] / 255.0f, width, height);
    std::srand(foodSeed);
    Game game;
    if (setting.sideLimit > 0) game.limitImageSide(setting.sideLimit);
    game.fitInside(setting.fitted);
    game.board->gameOver = setting.over;
    game.render();
    glFinish();
    return {PixelImage::window(width, height), PixelImage::framebuffer(game.framebuffer, game.imageWidth(), game.imageHeight())};
}

GLFWwindow* openWindowOfSize(int width, int height) {
    testgl::WindowOptions options;
    options.width = width;
    options.height = height;
    return testgl::openWindow("viewport test", "Brevant viewport test", options);
}

int countUnrendered(const PixelImage& frame) {
    int n = 0;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) n += frame.holds(x, y, unrendered, 0);
    }
    return n;
}

int countPrompt(const PixelImage& frame, int factor) {
    const hud::Rows rows = hud::rowsOf(hud::start, promptMargin);
    const int left = static_cast<int>(hud::start.x) - promptHalfWidth;
    const int right = static_cast<int>(hud::start.x) + promptHalfWidth;
    int n = 0;
    for (int y = rows.first * factor; y < rows.end * factor; ++y) {
        for (int x = left * factor; x < right * factor; ++x) n += frame.holds(x, y, promptColour, promptTolerance);
    }
    return n;
}

// Mean per-channel difference between the small frame and the big one shrunk back, over
// the small frame's pixels (x0..x1, y0..y1).
double difference(const PixelImage& small, const PixelImage& big, int x0, int y0, int x1, int y1) {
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

bool nearText(int smallRow) {
    for (const hud::Line* line : {&hud::title, &hud::start}) {
        const hud::Rows rows = hud::rowsOf(*line, textMargin);
        if (smallRow >= rows.first && smallRow < rows.end) return true;
    }
    return false;
}

// The picture's place in a frame: its left column and its scale over 800 by 600.
struct Placed {
    int left;
    double scale;
};

// The mean of the count steepest luminance steps between a pixel and its right or lower
// neighbour, within the picture and away from the text.
double steepestSteps(const PixelImage& frame, Placed picture, std::size_t count) {
    std::vector<double> steps;
    auto luminance = [&frame](int x, int y) {
        const unsigned char* p = frame.at(x, y);
        return testgl::relativeLuminance(p[0], p[1], p[2]);
    };
    const int right = picture.left + static_cast<int>(std::lround(smallWidth * picture.scale));
    for (int y = 0; y + 1 < frame.height(); ++y) {
        if (nearText(static_cast<int>(y / picture.scale)) || nearText(static_cast<int>((y + 1) / picture.scale))) continue;
        for (int x = picture.left; x + 1 < right; ++x) {
            const double here = luminance(x, y);
            steps.push_back(std::abs(luminance(x + 1, y) - here));
            steps.push_back(std::abs(luminance(x, y + 1) - here));
        }
    }
    count = std::min(count, steps.size());
    std::partial_sort(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(count), steps.end(),
                      std::greater<>());
    double sum = 0.0;
    for (std::size_t i = 0; i < count; ++i) sum += steps[i];
    return count > 0 ? sum / static_cast<double>(count) : 0.0;
}

// Rows of the game-over lines, at 800 by 600.
bool hudRow(int smallRow) {
    for (const hud::Line* line : {&hud::gameOver, &hud::restart}) {
        const hud::Rows rows = hud::rowsOf(*line, textMargin);
        if (smallRow >= rows.first && smallRow < rows.end) return true;
    }
    return false;
}

// The mean of channel c over the pixels whose centres lie in the square of the given side
// whose top-left corner is (left, top).
double boxAverage(const PixelImage& frame, double left, double top, double side, int c) {
    double sum = 0.0;
    int n = 0;
    for (int y = static_cast<int>(std::ceil(top - 0.5)); y + 0.5 < top + side; ++y) {
        for (int x = static_cast<int>(std::ceil(left - 0.5)); x + 0.5 < left + side; ++x) {
            sum += frame.at(x, y)[c];
            ++n;
        }
    }
    return n > 0 ? sum / n : 0.0;
}

class LargeFramebuffer : public ::testing::Test {
protected:
    void SetUp() override {
        big = openWindowOfSize(bigWidth, bigHeight);
        ASSERT_NE(big, nullptr);
        small = renderGameFrame(testgl::window()).frame;
        const Drawn largeDrawn = renderGameFrame(big);
        large = largeDrawn.frame;
        largeImageWidth = largeDrawn.image.width();
        largeImageHeight = largeDrawn.image.height();
    }
    void TearDown() override {
        glfwMakeContextCurrent(testgl::window());
        if (big != nullptr) glfwDestroyWindow(big);
    }

    GLFWwindow* big = nullptr;
    PixelImage small{0, 0};
    PixelImage large{0, 0};
    int largeImageWidth = 0;
    int largeImageHeight = 0;
};

TEST_F(LargeFramebuffer, ShowsTheWholeFrameScaledToTheWindow) {
    ASSERT_EQ(small.width(), smallWidth);
    ASSERT_EQ(small.height(), smallHeight);
    ASSERT_EQ(large.width(), bigWidth);
    ASSERT_EQ(large.height(), bigHeight);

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

TEST_F(LargeFramebuffer, TheSceneIsDrawnAtTheWindowsSizeAsSharpAsAtItsOwn) {
    EXPECT_EQ(largeImageWidth, bigWidth);
    EXPECT_EQ(largeImageHeight, bigHeight);
    const auto steps = static_cast<std::size_t>(steepShare * smallWidth * smallHeight);
    const double smallSteps = steepestSteps(small, {0, 1.0}, steps);
    const double largeSteps = steepestSteps(large, {0, scale}, steps * scale);
    ASSERT_GT(smallSteps, 0.05);
    EXPECT_GE(largeSteps, leastSharpness * smallSteps) << "steepest steps " << largeSteps << " against " << smallSteps;
}

TEST_F(LargeFramebuffer, AnImageKeptSmallerIsStretchedSmoothNotBlocky) {
    // Where the implementation takes no texture as large as the window, the image is drawn
    // at its largest and stretched. Drawn at 800 by 600 it is the small frame itself away
    // from the text; the big window must show it enlarged with linear filtering, as the eye
    // expects of a scaled picture, not as blocks of repeated pixels.
    Setting setting;
    setting.sideLimit = smallWidth;
    const Drawn limited = renderGameFrame(big, setting);
    ASSERT_EQ(limited.image.width(), smallWidth);
    ASSERT_EQ(limited.image.height(), smallHeight);
    const PixelImage& stretched = limited.frame;
    EXPECT_EQ(countUnrendered(stretched), 0);
    int rough = 0;
    int worst = 0;
    int checked = 0;
    for (int y = 0; y < bigHeight; ++y) {
        if (nearText(y / scale)) continue;
        for (int x = 0; x < bigWidth; ++x) {
            // The stretching program holds its reads inside the image, as at its edge pixels.
            const double sx = std::clamp((x + 0.5) / scale, 0.5, smallWidth - 0.5);
            const double sy = std::clamp((y + 0.5) / scale, 0.5, smallHeight - 0.5);
            const Rgbf smooth = sampleLinear(small, sx, sy);
            const unsigned char* shown = stretched.at(x, y);
            int off = 0;
            for (int c = 0; c < 3; ++c) off = std::max(off, static_cast<int>(std::lround(std::abs(shown[c] - smooth[c]))));
            worst = std::max(worst, off);
            rough += off > smoothTolerance ? 1 : 0;
            ++checked;
        }
    }
    ASSERT_GT(checked, bigWidth * bigHeight / 2);
    EXPECT_EQ(rough, 0) << "pixels of " << checked << " off the smooth enlargement by more than " << smoothTolerance
                        << " levels; the worst by " << worst;
}

TEST_F(LargeFramebuffer, AFramebufferNotCompleteAtTheWindowsSizeFallsBackTo800By600) {
    // As a driver that cannot render into the image at the new size: here the image's
    // colour attachment is swapped for a depth texture, which no framebuffer renders colour
    // into. The failure is reported once, the image goes back to 800 by 600, that size is
    // not tried again frame after frame, and the game goes on.
    GLuint depthTexture = 0;
    glGenTextures(1, &depthTexture);
    glBindTexture(GL_TEXTURE_2D, depthTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, smallWidth, smallHeight, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    {
        Game game;
        glBindFramebuffer(GL_FRAMEBUFFER, game.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, depthTexture, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        testing::internal::CaptureStdout();
        for (int frame = 0; frame < 3; ++frame) {
            game.render();
            EXPECT_EQ(game.imageWidth(), smallWidth);
            EXPECT_EQ(game.imageHeight(), smallHeight);
        }
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error: Framebuffer not complete\n");
    }
    glDeleteTextures(1, &depthTexture);
    // Drawing into the incomplete framebuffer was refused with errors, as it would be anywhere.
    while (glGetError() != GL_NO_ERROR) {
    }
}

// The picture fitted into a 1920 by 1080 framebuffer, as in full screen: a 1440 by 1080 box
// 240 pixels in from either side, which the image fills texel for texel.
class FittedFullScreen : public ::testing::Test {
protected:
    static constexpr int screenWidth = 1920;
    static constexpr int screenHeight = 1080;
    static constexpr int boxLeft = 240;
    static constexpr int boxWidth = 1440;
    static constexpr double boxScale = 1.8;

    void SetUp() override {
        screen = openWindowOfSize(screenWidth, screenHeight);
        ASSERT_NE(screen, nullptr);
    }
    void TearDown() override {
        if (screen != nullptr) glfwDestroyWindow(screen);
        glfwMakeContextCurrent(testgl::window());
    }

    // A frame of the seed's board in the small window or fitted on the screen, over or not.
    Drawn shoot(bool fitted, bool over) {
        Setting setting;
        setting.fitted = fitted;
        setting.over = over;
        return renderGameFrame(fitted ? screen : testgl::window(), setting);
    }

    GLFWwindow* screen = nullptr;
};

TEST_F(FittedFullScreen, TheBoxShowsTheImageTexelForTexelInItsPlace) {
    const Drawn shot = shoot(true, false);
    ASSERT_EQ(shot.image.width(), boxWidth);
    ASSERT_EQ(shot.image.height(), screenHeight);
    EXPECT_EQ(countUnrendered(shot.frame), 0);
    int differing = 0;
    for (int y = 0; y < screenHeight; ++y) {
        if (nearText(static_cast<int>(y / boxScale))) continue;
        for (int x = 0; x < boxWidth; ++x) {
            for (int c = 0; c < 3; ++c) differing += shot.frame.at(boxLeft + x, y)[c] != shot.image.at(x, y)[c];
        }
    }
    EXPECT_EQ(differing, 0);
}

TEST_F(FittedFullScreen, AsSharpAsThe800By600WindowOverTheSameBackdrop) {
    // A player's eye at 1:1: the steepest luminance steps over the board, its grid lines and
    // the walls' edges, are as steep as in the window.
    const Drawn window = shoot(false, false);
    const Drawn full = shoot(true, false);
    const auto steps = static_cast<std::size_t>(steepShare * smallWidth * smallHeight);
    const double windowSteps = steepestSteps(window.frame, {0, 1.0}, steps);
    const double fullSteps = steepestSteps(full.frame, {boxLeft, boxScale}, static_cast<std::size_t>(steps * boxScale));
    EXPECT_GE(fullSteps, leastSharpness * windowSteps) << "steepest steps " << fullSteps << " against " << windowSteps;

    // The game-over backdrop, shrunk to 800 by 600, is the window's: the blur takes the same
    // share of the picture, whatever the image's size.
    const Drawn windowOver = shoot(false, true);
    const Drawn fullOver = shoot(true, true);
    double total = 0.0;
    int worst = 0;
    int counted = 0;
    for (int y = 0; y < smallHeight; ++y) {
        if (nearText(y) || hudRow(y)) continue;
        for (int x = 0; x < smallWidth; ++x) {
            for (int c = 0; c < 3; ++c) {
                const double shrunk = boxAverage(fullOver.frame, boxLeft + x * boxScale, y * boxScale, boxScale, c);
                const double d = std::abs(shrunk - windowOver.frame.at(x, y)[c]);
                total += d;
                worst = std::max(worst, static_cast<int>(std::lround(d)));
                ++counted;
            }
        }
    }
    const double mean = total / counted;
    EXPECT_LT(mean, backdropMeanDifference) << "worst " << worst;
    EXPECT_LE(worst, backdropWorstDifference) << "mean " << mean;
}

}  // namespace
