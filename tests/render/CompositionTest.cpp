// The frame's passes as pixels: Game::render's offscreen image against what reaches the
// window, unchanged while the game runs and blurred once it is over.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/Game.h"
#include "game/Direction.h"

namespace {

constexpr int imageWidth = 800;
constexpr int imageHeight = 600;
constexpr int clearLevel = 26;  // 0.1 as an 8-bit channel
constexpr int blockSize = 16;   // side of the squares whose means stand for the picture

// Rows counted from the top of the image, first included, last excluded.
struct Rows {
    int first;
    int end;
};
// Where the heads-up text may be drawn: title and score; the start prompt; the two
// game-over lines.
constexpr Rows topLine = {0, 80};
constexpr Rows startLine = {300, 340};
constexpr Rows gameOverLines = {265, 380};

struct Image {
    std::vector<unsigned char> rgba;

    // Channel c of the pixel in column x, row yTop from the top.
    int at(int x, int yTop, int c) const {
        return rgba[(static_cast<std::size_t>(imageHeight - 1 - yTop) * imageWidth + static_cast<std::size_t>(x)) * 4 +
                    static_cast<std::size_t>(c)];
    }
};

Image readBound() {
    Image image;
    image.rgba.assign(static_cast<std::size_t>(imageWidth) * imageHeight * 4, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, imageWidth, imageHeight, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    return image;
}

// The window's back buffer, which the frame has drawn and nothing has swapped yet.
Image readWindow() {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    return readBound();
}

// The offscreen colour texture, through the game's own framebuffer.
Image readOffscreen(const Game& game) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, game.framebuffer);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    Image image = readBound();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return image;
}

bool excluded(int yTop, const std::vector<Rows>& text) {
    return std::any_of(text.begin(), text.end(), [&](const Rows& r) { return yTop >= r.first && yTop < r.end; });
}

// Sum of squared differences between neighbouring pixels, over rows free of text: large for
// sharp edges and fine detail, small for a smooth picture.
double edgeEnergy(const Image& image, const std::vector<Rows>& text) {
    double sum = 0;
    for (int y = 0; y + 1 < imageHeight; ++y) {
        if (excluded(y, text) || excluded(y + 1, text)) continue;
        for (int x = 0; x + 1 < imageWidth; ++x) {
            for (int c = 0; c < 3; ++c) {
                const double here = image.at(x, y, c);
                const double right = image.at(x + 1, y, c) - here;
                const double below = image.at(x, y + 1, c) - here;
                sum += right * right + below * below;
            }
        }
    }
    return sum;
}

struct BlockDifference {
    double mean = 0;
    double largest = 0;
};

// How far the means of 16 by 16 squares lie apart in two images: the coarse picture.
BlockDifference blockDifference(const Image& a, const Image& b, const std::vector<Rows>& text) {
    BlockDifference d;
    int blocks = 0;
    for (int by = 0; by + blockSize <= imageHeight; by += blockSize) {
        if (excluded(by, text) || excluded(by + blockSize - 1, text)) continue;
        for (int bx = 0; bx + blockSize <= imageWidth; bx += blockSize) {
            for (int c = 0; c < 3; ++c) {
                double sa = 0;
                double sb = 0;
                for (int y = by; y < by + blockSize; ++y) {
                    for (int x = bx; x < bx + blockSize; ++x) {
                        sa += a.at(x, y, c);
                        sb += b.at(x, y, c);
                    }
                }
                const double diff = std::abs(sa - sb) / (blockSize * blockSize);
                d.mean += diff;
                d.largest = std::max(d.largest, diff);
                ++blocks;
            }
        }
    }
    d.mean /= blocks;
    return d;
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
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        game->render();
        window = readWindow();
        offscreen = readOffscreen(*game);
    }

    int missedPixels() const {
        int missed = 0;
        for (int y = 0; y < imageHeight; ++y) {
            for (int x = 0; x < imageWidth; ++x) {
                if (window.at(x, y, 0) == 255 && window.at(x, y, 1) == 0 && window.at(x, y, 2) == 255) ++missed;
            }
        }
        return missed;
    }

    std::unique_ptr<Game> game;
    Image window;
    Image offscreen;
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
                    if (window.at(x, y, ch) != offscreen.at(x, y, ch)) ++differing;
                }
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

    // The coarse picture stays: no shift, no darkening, nothing drawn from elsewhere.
    const BlockDifference d = blockDifference(offscreen, window, text);
    EXPECT_LT(d.mean, 1.5) << "mean difference of the squares' means, in 8-bit levels";
    EXPECT_LT(d.largest, 12.0) << "largest difference of a square's mean, in 8-bit levels";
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
                    if (std::abs(window.at(x, y, c) - clearLevel) > 1) ++off;
                }
            }
        }
        EXPECT_EQ(off, 0);
    }
}

}  // namespace
