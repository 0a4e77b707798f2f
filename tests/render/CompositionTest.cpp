// The frame's passes as pixels: Game::render's offscreen image against what reaches the
// window, unchanged while the game runs and blurred and dimmed once it is over.
#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/Game.h"
#include "game/Direction.h"
#include "render/ShaderProgram.h"
#include "tests/render/ReferenceBlur.h"
#include "tests/support/GlContext.h"
#include "tests/support/GlWindow.h"
#include "tests/support/HudLayout.h"
#include "tests/support/PixelImage.h"

namespace {

constexpr int imageWidth = PixelImage::windowWidth;
constexpr int imageHeight = PixelImage::windowHeight;
constexpr int clearLevel = 26;  // 0.1 as an 8-bit channel
constexpr int textMargin = 10;  // rows beside a heads-up line that its glyphs may touch
// How far, in 8-bit levels, the game-over picture may lie from the blur worked out on the
// CPU: rounding in the filter and the two 8-bit targets only, the same on llvmpipe, softpipe
// and zink.
constexpr int blurTolerance = 2;

using Rows = hud::Rows;
// Where the heads-up text may be drawn: title and score; the start prompt; the two
// game-over lines.
const Rows topLine = hud::rowsOf(hud::title, textMargin);
const Rows startLine = hud::rowsOf(hud::start, textMargin);
const Rows gameOverLines = {hud::rowsOf(hud::gameOver, textMargin).first, hud::rowsOf(hud::restart, textMargin).end};

int channel(const PixelImage& image, int x, int yTop, int c) { return image.at(x, yTop)[c]; }

bool excluded(int yTop, const std::vector<Rows>& text) {
    return std::any_of(text.begin(), text.end(), [&](const Rows& r) { return yTop >= r.first && yTop < r.end; });
}

// Sum of squared differences between neighbouring pixels, over rows free of text: large for
// sharp edges and fine detail, small for a smooth picture.
double edgeEnergy(const PixelImage& image, const std::vector<Rows>& text) {
    double sum = 0;
    for (int y = 0; y + 1 < imageHeight; ++y) {
        if (excluded(y, text) || excluded(y + 1, text)) continue;
        for (int x = 0; x + 1 < imageWidth; ++x) {
            for (int c = 0; c < 3; ++c) {
                const double here = channel(image, x, y, c);
                const double right = channel(image, x + 1, y, c) - here;
                const double below = channel(image, x, y + 1, c) - here;
                sum += right * right + below * below;
            }
        }
    }
    return sum;
}

class CompositionTest : public ::testing::Test {
protected:
    void SetUp() override {
        game = std::make_unique<Game>();
        // A fixed food cell, away from the text and the snake.
        game->board->food = {8, 16};
    }

    void TearDown() override {
        game.reset();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    // One frame, onto a window back buffer first filled with a colour the game never draws,
    // so that any pixel the quad misses shows.
    void renderFrame() {
        PixelImage::clearWindow(1.0f, 0.0f, 1.0f);
        game->render();
        window = PixelImage::window();
        offscreen = PixelImage::framebuffer(game->framebuffer);
    }

    int missedPixels() const {
        int missed = 0;
        for (int y = 0; y < imageHeight; ++y) {
            for (int x = 0; x < imageWidth; ++x) {
                if (window.holds(x, y, unrendered, 0)) ++missed;
            }
        }
        return missed;
    }

    static constexpr unsigned char unrendered[3] = {255, 0, 255};
    std::unique_ptr<Game> game;
    PixelImage window{0, 0};
    PixelImage offscreen{0, 0};
};

TEST_F(CompositionTest, RunningGameShowsTheOffscreenImageTexelForTexel) {
    struct Case {
        const char* what;
        int direction;
        std::vector<Rows> text;
    };
    const Case cases[] = {
        {"before the first turn, with the start prompt", Direction::None, {topLine, startLine}},
        {"under way", Direction::Right, {topLine}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game->board->direction = c.direction;
        renderFrame();
        // The board scene leaves back-face culling on; the quad is drawn all the same.
        EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
        EXPECT_EQ(missedPixels(), 0);
        int differing = 0;
        for (int y = 0; y < imageHeight; ++y) {
            if (excluded(y, c.text)) continue;
            for (int x = 0; x < imageWidth; ++x) {
                for (int ch = 0; ch < 3; ++ch) {
                    if (channel(window, x, y, ch) != channel(offscreen, x, y, ch)) ++differing;
                }
            }
        }
        EXPECT_EQ(differing, 0);
    }
}

TEST_F(CompositionTest, AWindowOfTheImagesSizeShowsEveryTexelAsItIs) {
    // The offscreen image replaced by noise, in which any pixel that read a neighbour's
    // texel, or a blend of several, shows. The start screen's scene is kept (as the browser
    // keeps it), so the next frame shows the noise. The stretching program, the window pass
    // as it was before the plain one read texels directly, must show the same bytes too.
    game->keepStillPictures(true);
    renderFrame();
    std::vector<unsigned char> noise(static_cast<std::size_t>(imageWidth) * imageHeight * 3);
    unsigned state = 2024u;
    for (unsigned char& byte : noise) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<unsigned char>(state >> 24);
    }
    glBindTexture(GL_TEXTURE_2D, game->colorTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, imageWidth, imageHeight, GL_RGB, GL_UNSIGNED_BYTE, noise.data());
    for (const bool stretching : {false, true}) {
        SCOPED_TRACE(stretching ? "through the stretching program" : "through the plain program");
        if (stretching) game->plainProgram.swap(game->stretchProgram);
        renderFrame();
        if (stretching) game->plainProgram.swap(game->stretchProgram);
        int notNoise = 0;
        for (int y = 0; y < imageHeight; ++y) {
            for (int x = 0; x < imageWidth; ++x) {
                // The noise's rows start at the bottom, as OpenGL's do.
                const unsigned char* texel = &noise[(static_cast<std::size_t>(imageHeight - 1 - y) * imageWidth + x) * 3];
                for (int ch = 0; ch < 3; ++ch) notNoise += channel(offscreen, x, y, ch) != texel[ch];
            }
        }
        ASSERT_EQ(notNoise, 0) << "the scene was drawn again over the noise";
        int differing = 0;
        for (int y = 0; y < imageHeight; ++y) {
            if (excluded(y, {topLine, startLine})) continue;
            for (int x = 0; x < imageWidth; ++x) {
                for (int ch = 0; ch < 3; ++ch) differing += channel(window, x, y, ch) != channel(offscreen, x, y, ch);
            }
        }
        EXPECT_EQ(differing, 0);
    }
}

TEST_F(CompositionTest, FinishedGameShowsTheSamePictureBlurred) {
    game->board->gameOver = true;
    renderFrame();
    EXPECT_EQ(missedPixels(), 0);
    const std::vector<Rows> text = {topLine, gameOverLines};

    // The edges soften: neighbouring pixels differ far less than in the sharp image.
    const double sharp = edgeEnergy(offscreen, text);
    const double blurred = edgeEnergy(window, text);
    EXPECT_GT(sharp, 5 * blurred) << "edge energy sharp " << sharp << ", blurred " << blurred;
}

TEST_F(CompositionTest, GameOverPictureIsTheBlurOfTheOffscreenImageAtEverySize) {
    // What the blur should make of this very image, worked out on the CPU from the image
    // itself: where the two part, the player sees another picture than the blur's, such as
    // the grid showing through where the filtered reads should have averaged it away. In a
    // larger window the image is drawn at the window's size, and the blur's box stays the
    // same share of the picture.
    struct Size {
        int width;
        int height;
    };
    for (const Size size : {Size{imageWidth, imageHeight}, Size{1440, 1080}, Size{1600, 1200}}) {
        SCOPED_TRACE(std::to_string(size.width) + " by " + std::to_string(size.height));
        GLFWwindow* larger = nullptr;
        if (size.width != imageWidth) {
            testgl::WindowOptions options;
            options.width = size.width;
            options.height = size.height;
            larger = testgl::openWindow("composition test", "Brevant composition test", options);
            ASSERT_NE(larger, nullptr);
        }
        PixelImage shown{0, 0};
        PixelImage sharp{0, 0};
        {
            Game sized;
            sized.board->food = {8, 16};
            sized.board->gameOver = true;
            PixelImage::clearWindow(1.0f, 0.0f, 1.0f, size.width, size.height);
            sized.render();
            EXPECT_EQ(sized.imageWidth(), size.width);
            shown = PixelImage::window(size.width, size.height);
            sharp = PixelImage::framebuffer(sized.framebuffer, size.width, size.height);
        }
        if (larger != nullptr) {
            glfwDestroyWindow(larger);
            glfwMakeContextCurrent(testgl::window());
        }
        const std::vector<Rows> text = {topLine, gameOverLines};
        const ReferenceBlur reference(sharp);
        int off = 0;
        int worst = 0;
        for (int y = 0; y < size.height; ++y) {
            if (excluded(y * imageHeight / size.height, text)) continue;
            for (int x = 0; x < size.width; ++x) {
                const Rgbf expected = reference.at(x, y);
                int difference = 0;
                for (int c = 0; c < 3; ++c) {
                    const double d = std::abs(channel(shown, x, y, c) - expected[static_cast<std::size_t>(c)]);
                    difference = std::max(difference, static_cast<int>(std::lround(d)));
                }
                worst = std::max(worst, difference);
                off += difference > blurTolerance ? 1 : 0;
            }
        }
        EXPECT_EQ(off, 0) << "pixels more than " << blurTolerance << " levels from the blur; the worst by " << worst;
    }
}

TEST_F(CompositionTest, PausedGameShowsTheGameOverBackdrop) {
    // The same board, over and then paused: outside the texts the two pictures are one.
    game->board->direction = Direction::Up;
    game->board->gameOver = true;
    renderFrame();
    const PixelImage over = window;
    game->board->gameOver = false;
    game->pause();
    renderFrame();
    const std::vector<Rows> text = {topLine, gameOverLines};
    int differing = 0;
    for (int y = 0; y < imageHeight; ++y) {
        if (excluded(y, text)) continue;
        for (int x = 0; x < imageWidth; ++x) {
            for (int c = 0; c < 3; ++c) differing += channel(window, x, y, c) != channel(over, x, y, c) ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0);
}

TEST_F(CompositionTest, EmptyPartsShowTheClearColourInBothPrograms) {
    // The rows above the text are bare in the scene: the clear colour, also where the blur
    // reaches the image's top edge (the bottom edge of the image is the bright near ring).
    for (const bool over : {false, true}) {
        SCOPED_TRACE(over ? "game over" : "running");
        game->board->gameOver = over;
        game->board->direction = Direction::Up;
        renderFrame();
        int off = 0;
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < imageWidth; ++x) {
                for (int c = 0; c < 3; ++c) {
                    if (std::abs(channel(window, x, y, c) - clearLevel) > 1) ++off;
                }
            }
        }
        EXPECT_EQ(off, 0);
    }
}

TEST_F(CompositionTest, AProgramThatDidNotLinkLeavesADimmedOrBareBackdrop) {
    // As where a driver turns a program down: the frame is drawn without it, with no GL
    // error, and never as the sharp, fully lit board under the game-over texts. The stretch
    // program is the plain one's variant, which the game does not build without it.
    struct Case {
        const char* what;
        bool blurLinked;
        bool plainLinked;
        bool stretchBuilt;
        bool over;
        double dimming;  // the sharp image's share in each pixel, or 0 for the clear colour
    };
    const Case cases[] = {
        {"no blur: the sharp image dimmed", false, true, true, true, 0.35},
        {"no stretch for the small backdrop: the sharp image dimmed", true, true, false, true, 0.35},
        {"no plain program, game over: the clear colour", true, false, false, true, 0},
        {"no plain program, running: the clear colour", true, false, false, false, 0},
    };
    const std::vector<Rows> text = {topLine, gameOverLines, startLine};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game = std::make_unique<Game>();
        game->board->gameOver = c.over;
        // Compiled and attached but never linked, as a program the driver would not link.
        if (!c.blurLinked) game->blurProgram = std::make_unique<ShaderProgram>("2dBlur.vert", "2dBlur.frag");
        if (!c.plainLinked) game->plainProgram = std::make_unique<ShaderProgram>("2d.vert", "2d.frag");
        if (!c.stretchBuilt) game->stretchProgram.reset();
        renderFrame();
        EXPECT_EQ(missedPixels(), 0);
        int off = 0;
        for (int y = 0; y < imageHeight; ++y) {
            if (excluded(y, text)) continue;
            for (int x = 0; x < imageWidth; ++x) {
                for (int ch = 0; ch < 3; ++ch) {
                    const double expected = c.dimming > 0 ? c.dimming * channel(offscreen, x, y, ch) : clearLevel;
                    if (std::abs(channel(window, x, y, ch) - expected) > 1) ++off;
                }
            }
        }
        EXPECT_EQ(off, 0);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

}  // namespace
