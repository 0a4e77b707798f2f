// The shipped font's edges at the sizes the game draws: across an edge, coverage goes from
// none to full within about a pixel and a half, however far the atlas is magnified, and not
// at one step, as an aliased edge does. And the edge pixels' colour: the glyph's colour laid
// over the scene by its coverage.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "tests/support/PixelImage.h"
#include "text/TextRenderer.h"

namespace {

constexpr int lowLevel = 13;    // 5 % coverage of white: outside the glyph
constexpr int highLevel = 242;  // 95 %: inside
constexpr int top = 100;
// An anti-aliased edge shows about one pixel of partial coverage where it crosses a row or
// a column; an aliased one none.
constexpr double shortestMeanRamp = 0.5;
// Rounding of the coverage read back and of the blended pixel: less than a level each.
constexpr int blendTolerance = 2;
constexpr int fewestEdgePixels = 100;
constexpr int fullLevel = 255;

struct Ramps {
    int edges = 0;
    int rampPixels = 0;
    double mean() const { return edges == 0 ? 0 : static_cast<double>(rampPixels) / edges; }
};

// Walks a line of pixels and counts, for every passage between outside and inside, the
// pixels in between.
void addRamps(const std::vector<int>& levels, Ramps& ramps) {
    int lastSide = 0;  // -1 outside, +1 inside
    int between = 0;
    for (const int level : levels) {
        const int side = level <= lowLevel ? -1 : level >= highLevel ? 1 : 0;
        if (side == 0) {
            ++between;
            continue;
        }
        if (lastSide != 0 && side != lastSide) {
            ++ramps.edges;
            ramps.rampPixels += between;
        }
        lastSide = side;
        between = 0;
    }
}

TEST(GlyphEdges, RampOverAboutAPixelAtEveryDrawnSize) {
    const TextRenderer text("font", PixelImage::windowWidth, PixelImage::windowHeight);
    const glm::vec3 white(1, 1, 1);
    for (const float size : {75.0f, 55.0f, 20.0f}) {
        PixelImage::clearWindow();
        text.draw("Game Over 0123", white, 10, top, size);
        const PixelImage frame = PixelImage::window();
        Ramps ramps;
        const int bottom = top + static_cast<int>(size);
        for (int y = top; y < bottom; ++y) {
            std::vector<int> row;
            for (int x = 0; x < PixelImage::windowWidth; ++x) row.push_back(frame.at(x, y)[0]);
            addRamps(row, ramps);
        }
        for (int x = 0; x < PixelImage::windowWidth; ++x) {
            std::vector<int> column;
            for (int y = top; y < bottom; ++y) column.push_back(frame.at(x, y)[0]);
            addRamps(column, ramps);
        }
        ASSERT_GT(ramps.edges, 100) << "size " << size << ": hardly any glyph edges drawn";
        EXPECT_LE(ramps.mean(), 1.5) << "size " << size << ": " << ramps.edges << " edge crossings, " << ramps.mean()
                                     << " pixels between outside and inside on average";
        EXPECT_GE(ramps.mean(), shortestMeanRamp) << "size " << size << ": aliased, " << ramps.mean()
                                                  << " pixels between outside and inside on average";
    }
}

TEST(GlyphEdges, ColourIsLaidOverTheSceneByCoverage) {
    const TextRenderer text("font", PixelImage::windowWidth, PixelImage::windowHeight);
    const glm::vec3 ink(0.75f, 0.15f, 0.05f);
    const glm::vec3 scene(0.2f, 0.4f, 0.6f);
    constexpr float size = 55;
    // White on black shows each pixel's coverage; then the ink over the scene colour.
    PixelImage::clearWindow();
    text.draw("Brevant", glm::vec3(1, 1, 1), 10, top, size);
    const PixelImage coverage = PixelImage::window();
    PixelImage::clearWindow(scene.r, scene.g, scene.b);
    text.draw("Brevant", ink, 10, top, size);
    const PixelImage frame = PixelImage::window();

    int edgePixels = 0;
    int worst = 0;
    for (int y = top; y < top + static_cast<int>(size); ++y) {
        for (int x = 0; x < PixelImage::windowWidth; ++x) {
            const int level = coverage.at(x, y)[0];
            if (level == 0 || level == fullLevel) continue;
            ++edgePixels;
            const float covered = static_cast<float>(level) / fullLevel;
            for (int c = 0; c < 3; ++c) {
                const float expected = (ink[c] * covered + scene[c] * (1 - covered)) * fullLevel;
                const int difference = std::abs(frame.at(x, y)[c] - static_cast<int>(expected + 0.5f));
                worst = std::max(worst, difference);
            }
        }
    }
    ASSERT_GT(edgePixels, fewestEdgePixels) << "hardly any edge pixels drawn";
    EXPECT_LE(worst, blendTolerance) << "edge pixels off the ink laid over the scene by up to " << worst << " levels";
}

}  // namespace
