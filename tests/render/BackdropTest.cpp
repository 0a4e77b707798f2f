// The game-over backdrop on real frames of a Game: against the running frame of the same
// board its fine detail is gone, the tile grid no longer shows as lines, and both game-over
// texts stand out from what lies just above and below them, wherever the food's light is.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "app/Game.h"
#include "game/Direction.h"
#include "tests/support/HudLayout.h"
#include "tests/support/Luminance.h"
#include "tests/support/PixelImage.h"
#include "text/TextRenderer.h"

namespace {

constexpr int imageWidth = PixelImage::windowWidth;
constexpr int imageHeight = PixelImage::windowHeight;
constexpr int inkLevel = 8;  // a channel above this, drawn alone on black, is the text's

// A frame read back, with the two questions these tests ask of its pixels.
struct Frame {
    PixelImage image{0, 0};

    int at(int x, int y, int c) const { return image.at(x, y)[c]; }
    double luminance(int x, int y) const {
        const unsigned char* p = image.at(x, y);
        return testgl::relativeLuminance(p[0], p[1], p[2]);
    }
    bool inked(int x, int y) const { return image.lit(x, y, inkLevel); }
};

Frame readWindow() { return {PixelImage::window()}; }

struct Region {
    int left;
    int top;
    int right;  // excluded
    int bottom;  // excluded
};

struct GameOverLine {
    const char* text;
    const hud::Line& line;
    double leastContrast;
};
const GameOverLine gameOverLine = {"Game Over", hud::gameOver, 2.0};
const GameOverLine restartLine = {"Press SPACE to restart", hud::restart, 3.0};

// The upper-left wall bracket and the floor round it.
constexpr Region bracket = {120, 160, 330, 290};
// Bare floor between the two upper brackets, above the snake and the texts.
constexpr Region floorPatch = {340, 160, 460, 240};
constexpr int gridWindow = 10;  // half the side of the square a pixel is compared with
constexpr int stripGap = 2;     // the strips above and below a text start this far off its ink
constexpr int stripDepth = 5;

class Backdrop : public ::testing::Test {
protected:
    // The running frame and the game-over frame of one board with the food on this cell.
    void renderBoth(CellPos food) {
        game.board->food = food;
        game.board->direction = Direction::Up;
        game.board->gameOver = false;
        game.render();
        running = readWindow();
        game.board->gameOver = true;
        game.render();
        over = readWindow();
    }

    // The line's pixels, drawn alone on black with the game's own text renderer, in the
    // state the frame draws its text in (a board drawn earlier leaves the depth test on).
    Frame ink(const GameOverLine& line) const {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, imageWidth, imageHeight);
        glDisable(GL_DEPTH_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        game.textRenderer->drawCentered(line.text, line.line.color, line.line.x, line.line.y, line.line.size);
        return readWindow();
    }

    Game game;
    Frame running;
    Frame over;
};

// Sum over the region of the absolute differences, channel by channel, of each pixel to its
// right and lower neighbours, leaving out pairs that touch the texts' ink.
double edgeEnergy(const Frame& f, const Region& r, const std::vector<Frame>& texts) {
    const auto inked = [&](int x, int y) {
        return std::any_of(texts.begin(), texts.end(), [&](const Frame& t) { return t.inked(x, y); });
    };
    double sum = 0;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            if (inked(x, y) || inked(x + 1, y) || inked(x, y + 1)) continue;
            for (int c = 0; c < 3; ++c) {
                sum += std::abs(f.at(x + 1, y, c) - f.at(x, y, c)) + std::abs(f.at(x, y + 1, c) - f.at(x, y, c));
            }
        }
    }
    return sum;
}

// The largest relative departure of a pixel's luminance from the mean of the square round
// it, about a tile wide: large where thin grid lines cross the floor, small on a smooth one.
double gridRipple(const Frame& f, const Region& r) {
    double largest = 0;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            double sum = 0;
            for (int dy = -gridWindow; dy <= gridWindow; ++dy) {
                for (int dx = -gridWindow; dx <= gridWindow; ++dx) sum += f.luminance(x + dx, y + dy);
            }
            const double mean = sum / ((2 * gridWindow + 1) * (2 * gridWindow + 1));
            largest = std::max(largest, std::abs(f.luminance(x, y) - mean) / mean);
        }
    }
    return largest;
}

TEST_F(Backdrop, FineDetailFallsFiveTimesOverTheWallBracket) {
    const std::vector<Frame> texts = {ink(gameOverLine), ink(restartLine)};
    // The food's light in the region, next to it, and in the far corner.
    for (const CellPos food : {CellPos{8, 6}, CellPos{8, 16}, CellPos{29, 19}}) {
        renderBoth(food);
        const double sharp = edgeEnergy(running, bracket, texts);
        const double backdrop = edgeEnergy(over, bracket, texts);
        EXPECT_GE(sharp, 5 * backdrop) << "food at (" << food.x << ", " << food.y << "): edge energy running " << sharp
                                       << ", game over " << backdrop << ", " << sharp / backdrop << " times";
    }
}

TEST_F(Backdrop, TileGridNoLongerShowsAsLines) {
    renderBoth({8, 16});
    const double sharp = gridRipple(running, floorPatch);
    const double backdrop = gridRipple(over, floorPatch);
    EXPECT_GT(sharp, 0.3) << "the running frame's grid, which the measure must see";
    EXPECT_LT(backdrop, 0.06) << "the grid on the backdrop departs by " << backdrop << " of the local mean";
}

TEST_F(Backdrop, TextsStandOutWhereverTheFoodLies) {
    const GameOverLine* lines[] = {&gameOverLine, &restartLine};
    // The new board's snake runs up between the two lines. Food away from both, under
    // "Game Over" and under the restart prompt, its light on the floor round them.
    const CellPos foods[] = {{8, 16}, {16, 8}, {12, 9}, {22, 9}, {16, 11}, {16, 12}, {13, 12}};
    for (const GameOverLine* line : lines) {
        const Frame alone = ink(*line);
        int left = imageWidth;
        int right = -1;
        int top = imageHeight;
        int bottom = -1;
        for (int y = 0; y < imageHeight; ++y) {
            for (int x = 0; x < imageWidth; ++x) {
                if (!alone.inked(x, y)) continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        ASSERT_LE(left, right) << line->text << " draws nothing";
        const glm::vec3 ink = line->line.color;
        const double text = testgl::relativeLuminance(static_cast<int>(std::lround(ink.r * 255)),
                                                      static_cast<int>(std::lround(ink.g * 255)),
                                                      static_cast<int>(std::lround(ink.b * 255)));
        for (const CellPos food : foods) {
            renderBoth(food);
            double least = 21;
            int worstX = 0;
            int worstY = 0;
            for (int d = stripGap; d < stripGap + stripDepth; ++d) {
                for (const int y : {top - d, bottom + d}) {
                    for (int x = left; x <= right; ++x) {
                        const double c = testgl::contrastRatio(text, over.luminance(x, y));
                        if (c < least) {
                            least = c;
                            worstX = x;
                            worstY = y;
                        }
                    }
                }
            }
            EXPECT_GE(least, line->leastContrast)
                << line->text << ", food at (" << food.x << ", " << food.y << "): contrast " << least << ":1 against pixel ("
                << worstX << ", " << worstY << ") of luminance " << over.luminance(worstX, worstY) << ", text " << text;
        }
    }
}

}  // namespace
