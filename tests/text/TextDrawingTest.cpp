// Drawing and measuring strings, on a fixture font whose cells say which cell they are. The
// atlas is a distance field, so a texel reads as inside or outside and not as a shade: the
// top half of each cell is cut into eight bands of four columns, the first always inside,
// band b + 1 inside when bit b of the cell's number is set; the bottom half is empty. Every
// width is 12 for codes below 128; code 255 advances by 48, the other high codes by 0.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "tests/text/FontFixture.h"
#include "tests/support/PixelImage.h"
#include "text/TextRenderer.h"

namespace {

// Runs strings through TextRenderer and checks measured widths, window pixels, uniform values and
// triangle counts. The fixture writes an atlas and a width file and then builds the renderer from
// them, so every test starts from the same font. The pixel tests clear the window, draw, and only
// then take a PixelImage to look at. The other drawing tests need no pixels: one reads the
// uniforms that a draw leaves in the shader program, the other wraps each draw in a primitive
// query.
constexpr int atlasWidth = 512;
constexpr int atlasHeight = 192;
constexpr int cellSide = 32;
constexpr int cellsPerRow = atlasWidth / cellSide;
// Codes 32 to 126. The atlas holds 16 * 6 = 96 cells, one more than this.
constexpr int printable = 95;
constexpr int lowCodes = 128;
constexpr int highWidth = 48;
constexpr int bandWidth = 4;
constexpr int cellBits = 7;  // the 95 drawn cells
constexpr unsigned char insideLevel = 255;
const glm::vec3 white(1, 1, 1);

// Band 0 marks every cell; bands 1 to 7 spell the cell's number.
bool bandInside(int cell, int band) { return band == 0 || ((cell >> (band - 1)) & 1) != 0; }

std::vector<unsigned char> codedAtlas() {
    std::vector<unsigned char> pixels(atlasWidth * atlasHeight * 3, 0);
    for (int y = 0; y < atlasHeight; ++y) {
        for (int x = 0; x < atlasWidth; ++x) {
            // Leaving the lower half empty is what lets a test tell an upright cell from a flipped
            // one.
            if (y % cellSide >= cellSide / 2) continue;
            // Cells count in reading order, as GlyphTable lays them out. Cell 33 (code 65, 'A') is
            // at row 2, column 1; 33 has bits 0 and 5 set, so its bands 0, 1 and 6 are inside.
            const int cell = (y / cellSide) * cellsPerRow + x / cellSide;
            if (!bandInside(cell, (x % cellSide) / bandWidth)) continue;
            for (int c = 0; c < 3; ++c) pixels[(y * atlasWidth + x) * 3 + c] = insideLevel;
        }
    }
    return FontFixture::png(atlasWidth, atlasHeight, 3, pixels);
}

std::string codedWidths() {
    std::string file;
    // One line for each of the 256 entries GlyphTable reads, so no END line is needed. Control
    // codes get 12 too, which makes a line feed's advance visible to the tests.
    for (int code = 0; code < 256; ++code) {
        file += code < lowCodes ? "12\n" : code == 255 ? std::to_string(highWidth) + "\n" : "0\n";
    }
    return file;
}

class TextDrawing : public ::testing::Test {
protected:
    TextDrawing() : font("textTestCoded") {
        // Both files must exist before the renderer is built, because its constructor loads them.
        font.writeAtlas(codedAtlas());
        font.writeWidths(codedWidths());
        text = std::make_unique<TextRenderer>(font.name, 800.0f, 600.0f);
        // The state the frame leaves for the text: no depth test, back faces culled.
        glDisable(GL_DEPTH_TEST);
        // With culling on, the winding of the quads matters: a clockwise quad would vanish and the
        // pixel tests would find black.
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CCW);
        // Takes an error flag left by the setup, so that it is not blamed on the first draw a test
        // checks.
        glGetError();
    }

    // Reads from the program object, so the result is the value set last: after a draw, placement
    // belongs to the string's final byte.
    glm::vec2 uniform2(const char* name) const {
        float value[2] = {};
        glGetUniformfv(text->textProgram->id, glGetUniformLocation(text->textProgram->id, name), value);
        return {value[0], value[1]};
    }

    // Declared before the renderer, so it is built first and destroyed last.
    FontFixture font;
    std::unique_ptr<TextRenderer> text;
};

TEST_F(TextDrawing, MeasuresTheSumOfTheAdvances) {
    struct Case {
        const char* what;
        std::string_view text;
        float size;
        float width;
    };
    // The expected width is the sum of the entries / 24 * size: 8 * 12 / 24 * 75 = 300. Read as a
    // signed char, the last case's byte would index entry -1 instead of 255.
    const Case cases[] = {
        {"eight characters of width 12 at size 75", "HHHHHHHH", 75, 300},
        {"the empty string", "", 75, 0},
        {"a line feed advances by its own entry", "A\n", 24, 24},
        {"a byte above 127 is an unsigned code", "\xFF", 24, highWidth},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(text->measure(c.text, c.size), c.width) << c.what;
}

TEST_F(TextDrawing, EachCodeDrawsItsOwnCellUpright) {
    PixelImage::clearWindow();
    constexpr int size = 40;
    for (int cell = 0; cell < printable; ++cell) {
        // There is no terminating zero, so the view below is given its length of 1.
        const char code[1] = {static_cast<char>(cell + 32)};
        // Each cell gets its own 80 by 60 slot, ten to a row. Ten rows fill the 600 pixels of
        // height, and at size 40 neighbours cannot overlap.
        text->draw(std::string_view(code, 1), white, static_cast<float>((cell % 10) * 80), static_cast<float>((cell / 10) * 60),
                   size);
    }
    const PixelImage frame = PixelImage::window();
    constexpr float pixelsPerTexel = static_cast<float>(size) / cellSide;
    for (int cell = 0; cell < printable; ++cell) {
        const int left = (cell % 10) * 80;
        const int y = (cell / 10) * 60;
        int read = 0;
        for (int band = 0; band <= cellBits; ++band) {
            // The middle of the band: at 1.25 pixels per texel a band is 5 pixels wide, so bands
            // 0, 1 and 7 are sampled 2, 7 and 37 pixels from the left.
            const int x = left + static_cast<int>((static_cast<float>(band) + 0.5f) * bandWidth * pixelsPerTexel);
            // A quarter of the way down is the middle of the coded half. Levels from 9 to 100
            // count as neither inside nor outside, so a blurred or faint band fails instead of
            // being read as a bit.
            const bool inside = frame.lit(x, y + size / 4, 100);
            const bool outside = !frame.lit(x, y + size / 4, 8);
            EXPECT_TRUE(inside || outside) << "code " << cell + 32 << ", band " << band << ": neither inside nor outside";
            if (band == 0) {
                EXPECT_TRUE(inside) << "code " << cell + 32 << " draws no cell";
            } else if (inside) {
                // Reverses bandInside: bands 1 and 6 inside give 1 + 32 = 33.
                read |= 1 << (band - 1);
            }
            EXPECT_FALSE(frame.lit(x, y + 3 * size / 4, 8)) << "code " << cell + 32 << " is upside down";
        }
        EXPECT_EQ(read, cell) << "code " << cell + 32 << " draws another cell";
    }
}

TEST_F(TextDrawing, AlignmentsPlaceTheFirstCell) {
    using Draw = std::function<void(const TextRenderer&, float x)>;
    constexpr float size = 75;
    constexpr int top = 100;
    const std::string_view eight = "HHHHHHHH";
    struct Case {
        const char* what;
        Draw draw;
        float x;
        int firstColumn;
    };
    // Eight characters at size 75 are 300 pixels wide, so centring on 400 starts at 400 - 150 =
    // 250 and right-aligning at 780 starts at 480.
    const Case cases[] = {
        {"left-aligned at 250", [&](const TextRenderer& t, float x) { t.draw(eight, white, x, top, size); }, 250, 250},
        {"centred on 400", [&](const TextRenderer& t, float x) { t.drawCentered(eight, white, x, top, size); }, 400, 250},
        {"right-aligned at 780", [&](const TextRenderer& t, float x) { t.drawRightAligned(eight, white, x, top, size); }, 780,
         480},
    };
    for (const Case& c : cases) {
        PixelImage::clearWindow();
        c.draw(*text, c.x);
        const PixelImage frame = PixelImage::window();
        const int inside = top + 10;  // a row in the glyphs' lit top half
        EXPECT_TRUE(frame.lit(c.firstColumn, inside, 100)) << c.what;
        // A lit column beside a dark one pins the left edge to the exact pixel; the row checks
        // below do the same for the top.
        EXPECT_FALSE(frame.lit(c.firstColumn - 1, inside, 8)) << c.what;
        const int marked = c.firstColumn + 5;  // in the band that every cell has inside
        EXPECT_TRUE(frame.lit(marked, top, 100)) << c.what << ": the cells' top row";
        EXPECT_FALSE(frame.lit(marked, top - 1, 8)) << c.what << ": above the cells";
    }
}

TEST_F(TextDrawing, SetsTheUniformsOfAString) {
    struct Case {
        const char* what;
        std::string_view text;
        glm::vec3 color;
        float x;
        float y;
        float size;
        glm::vec2 scale;
        glm::vec2 lastPlacement;
    };
    // Scale is 2 * size / 800 and 2 * size / 600, and placement is the lower left corner in clip
    // space. For x 200, y 150, size 30 that is 400 / 800 - 1 = -0.5 and 1 - 0.5 - 0.1 = 0.4. In
    // the third case the line feed moves the pen by 12 / 24 * 0.12 = 0.06, from -1 to -0.94.
    const Case cases[] = {
        {"one cell at the top-left corner, size 60", "A", {0.75f, 0.15f, 0.05f}, 0, 0, 60, {0.15f, 0.2f}, {-1, 0.8f}},
        {"the pen starts at x and its row at y", "A", {0.2f, 0.4f, 0.6f}, 200, 150, 30, {0.075f, 0.1f}, {-0.5f, 0.4f}},
        {"a line feed draws nothing and still advances", "\nA", white, 0, 0, 48, {0.12f, 0.16f}, {-0.94f, 0.84f}},
        {"a high byte advances by its own entry", "\xFF" "A", white, 0, 0, 24, {0.06f, 0.08f}, {-0.88f, 0.92f}},
    };
    for (const Case& c : cases) {
        text->draw(c.text, c.color, c.x, c.y, c.size);
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.what;
        GLint program = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        // draw returns before selecting its program if that did not link, so this stops the test
        // before it reads uniforms that were not set.
        ASSERT_EQ(static_cast<GLuint>(program), text->textProgram->id) << c.what;
        float color[3] = {};
        glGetUniformfv(text->textProgram->id, glGetUniformLocation(text->textProgram->id, "color"), color);
        // The colour is passed on without arithmetic and can be compared exactly; scale and
        // placement are computed and need the float tolerance.
        EXPECT_EQ(color[0], c.color.r) << c.what;
        EXPECT_EQ(color[1], c.color.g) << c.what;
        EXPECT_EQ(color[2], c.color.b) << c.what;
        const glm::vec2 scale = uniform2("scale");
        EXPECT_FLOAT_EQ(scale.x, c.scale.x) << c.what;
        EXPECT_FLOAT_EQ(scale.y, c.scale.y) << c.what;
        const glm::vec2 placement = uniform2("placement");
        EXPECT_FLOAT_EQ(placement.x, c.lastPlacement.x) << c.what;
        EXPECT_FLOAT_EQ(placement.y, c.lastPlacement.y) << c.what;
    }
}

TEST_F(TextDrawing, DrawsOneFanPerCharacterWithACell) {
    using Draw = std::function<void(const TextRenderer&, std::string_view)>;
    const Draw left = [](const TextRenderer& t, std::string_view s) { t.draw(s, white, 100, 100, 30); };
    const Draw centred = [](const TextRenderer& t, std::string_view s) { t.drawCentered(s, white, 400, 100, 30); };
    const Draw right = [](const TextRenderer& t, std::string_view s) { t.drawRightAligned(s, white, 780, 100, 30); };
    struct Case {
        const char* what;
        Draw draw;
        std::string_view text;
        GLuint triangles;
    };
    // A fan of four vertices makes two triangles. The control codes need an explicit length of 5,
    // since a plain literal would end at its zero byte.
    const Case cases[] = {
        {"the empty string", left, "", 0},
        {"the empty string centred", centred, "", 0},
        {"the empty string right-aligned", right, "", 0},
        {"one letter", left, "A", 2},
        {"the space has a cell", left, " ", 2},
        {"control codes have none", left, std::string_view("\n\t\x01\x1F\0", 5), 0},
        {"a line feed between two letters", left, "A\nB", 4},
        {"bytes from 128 are outside the font", left, "\xC3\xA9\x80\xFF", 0},
        {"a UTF-8 letter between two letters", left, "A\xC3\xA9" "B", 4},
    };
    GLuint query = 0;
    glGenQueries(1, &query);
    for (const Case& c : cases) {
        // Switched on beforehand, so the check after the draw also catches a path that returns
        // without switching it off.
        glEnable(GL_BLEND);
        // Counts primitives before culling and clipping, so the result depends on the draw calls
        // and not on what is visible.
        glBeginQuery(GL_PRIMITIVES_GENERATED, query);
        c.draw(*text, c.text);
        glEndQuery(GL_PRIMITIVES_GENERATED);
        GLuint triangles = 0;
        // Waits until the count is ready.
        glGetQueryObjectuiv(query, GL_QUERY_RESULT, &triangles);
        EXPECT_EQ(triangles, c.triangles) << c.what;
        EXPECT_EQ(glIsEnabled(GL_BLEND), GL_FALSE) << c.what << ": blending is left on";
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.what;
    }
    glDeleteQueries(1, &query);
}

}  // namespace
