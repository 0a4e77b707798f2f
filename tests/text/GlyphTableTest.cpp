// The glyph-width file as the parser reads it, and the atlas cells its lines lay out.
#include "text/GlyphTable.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// Both sentinels fill the buffers before parsing, so an element that still holds one afterwards
// was not written.
constexpr int unwritten = -7777;           // a width no line of the files below produces
constexpr float unwrittenFloat = -77.0f;  // nor any quad coordinate
constexpr int guardLength = 64;            // checked room after the table and the quads

// The vectors are longer than the table itself, so a write shortly past its end lands in the
// guard, where a test can see it, and not in foreign memory.
struct Parsed {
    int count;
    std::vector<int> widths;   // GlyphTable::entries, then the guard
    std::vector<float> quads;  // GlyphTable::quadFloats, then the guard
};

Parsed parse(const std::string& file, int atlasWidth = 512, int atlasHeight = 192) {
    Parsed parsed{0, std::vector<int>(GlyphTable::entries + guardLength, unwritten),
                  std::vector<float>(GlyphTable::quadFloats + guardLength, unwrittenFloat)};
    parsed.count = GlyphTable::read(file, parsed.widths.data(), parsed.quads.data(), atlasWidth, atlasHeight);
    return parsed;
}

// The top-left pixel of the atlas cell that quad k samples, from its fourth vertex (sLeft, tTop).
struct Pixel {
    float x;
    float y;
};
Pixel cellCorner(const Parsed& parsed, int k, int atlasWidth, int atlasHeight) {
    // A vertex is x, y, s, t, so the fourth starts at float 12 and its s and t are floats 14 and
    // 15. Multiplying by the atlas size turns them back into pixels: in a 64 by 64 atlas, 0.5 and
    // 0.5 give the corner (32, 32).
    const float* quad = parsed.quads.data() + k * GlyphTable::floatsPerQuad;
    return {quad[14] * static_cast<float>(atlasWidth), quad[15] * static_cast<float>(atlasHeight)};
}

// Every line gets its line feed, the last one too, so the result has exactly count entries and no
// empty one at the end.
std::string lines(int count, const char* line) {
    std::string file;
    for (int i = 0; i < count; ++i) file += std::string(line) + "\n";
    return file;
}

TEST(GlyphTable, ReadsOneEntryPerLineUpToEnd) {
    struct Case {
        const char* what;
        std::string file;
        std::vector<int> widths;
    };
    const Case cases[] = {
        {"LF line ends", "5\n6\n17\n", {5, 6, 17}},
        {"CR LF line ends read alike", "5\r\n6\r\n17\r\n", {5, 6, 17}},
        {"a number followed by a comma and more", "12,more\n", {12}},
        {"leading blank", " 7\n", {7}},
        {"leading tab", "\t8\n", {8}},
        {"minus sign", "-3\n", {-3}},
        {"plus sign", "+4\n", {4}},
        {"letters read 0 and take a cell", "abc\n9\n", {0, 9}},
        {"an empty line reads 0 and takes a cell", "\n9\n", {0, 9}},
        {"an empty CR LF line reads 0", "\r\n9\r\n", {0, 9}},
        {"END ends the list", "1\nEND\n2\n", {1}},
        {"END with CR ends the list", "1\r\nEND\r\n2\r\n", {1}},
        {"END as the last line without a line feed", "1\nEND", {1}},
        {"END with a trailing blank is an entry", "1\nEND \n2\n", {1, 0, 2}},
        {"END in small letters is an entry", "1\nend\n2\n", {1, 0, 2}},
        {"END after a blank is an entry", "1\n END\n2\n", {1, 0, 2}},
        {"a final line without a line feed counts", "4\n5", {4, 5}},
        {"a final line feed adds nothing", "4\n5\n", {4, 5}},
        {"two final line feeds add one empty entry", "4\n\n", {4, 0}},
        {"an empty file has no entries", "", {}},
        {"a byte-order mark makes entry 0 read 0", "\xEF\xBB\xBF" "9\n8\n", {0, 8}},
        {"huge numbers clamp to the int range",
         "99999999999999999999\n-99999999999999999999\n2147483648\n-2147483649\n2147483647\n",
         {INT_MAX, INT_MIN, INT_MAX, INT_MIN, INT_MAX}},
        // Bytes a text reader might treat apart: each reads as the line-by-line reader it
        // replaced read them (a line ends only at a line feed; a zero byte ends the number,
        // not the line; nothing after a line's end is read as part of it).
        {"a zero byte ends the number, not the line", "12\0" "34\n7\n"s, {12, 7}},
        {"a zero byte alone is an entry of 0", "\0\n9\n"s, {0, 9}},
        {"END followed by a zero byte is an entry", "1\nEND\0\n2\n"s, {1, 0, 2}},
        {"a lone CR does not end a line", "5\r6\n7\n", {5, 7}},
        {"END with two CRs is an entry", "1\nEND\r\r\n2\n", {1, 0, 2}},
        {"END after a CR is an entry", "1\n\rEND\n2\n", {1, 0, 2}},
        {"END as the first line leaves no entries", "END\n1\n", {}},
        {"a single line feed is one empty entry", "\n", {0}},
        {"blanks only read 0", "  \t\n3\n", {0, 3}},
        {"a blank line does not reach into the next", "\n\n5", {0, 0, 5}},
        {"numbers are decimal", "0x10\n010\n", {0, 10}},
        {"a second number on a line is not read", "7 8\n", {7}},
        {"bytes above 127 read 0", "\xFF\xFE" "7\n\x80\n", {0, 0}},
        {"a very long line is one entry", std::string(100000, '9') + "\n4\n", {INT_MAX, 4}},
    };
    for (const Case& c : cases) {
        const Parsed parsed = parse(c.file);
        const int expected = static_cast<int>(c.widths.size());
        EXPECT_EQ(parsed.count, expected) << c.what;
        for (int k = 0; k < expected; ++k) EXPECT_EQ(parsed.widths[k], c.widths[k]) << c.what << ", entry " << k;
        // Nothing past the last entry read is touched, neither width nor quad.
        EXPECT_EQ(parsed.widths[expected], unwritten) << c.what;
        EXPECT_EQ(parsed.quads[expected * GlyphTable::floatsPerQuad], unwrittenFloat) << c.what;
        // Every entry took its own cell, in reading order.
        for (int k = 0; k < expected; ++k) {
            EXPECT_FLOAT_EQ(cellCorner(parsed, k, 512, 192).x, static_cast<float>(32 * k)) << c.what << ", cell " << k;
        }
    }
}

TEST(GlyphTable, StopsAtTheTableSize) {
    // 300 lines are more than the table takes. The atlas is 512 high here so that it has 16 by 16
    // = 256 cells, and the last entry, 255, falls in column 15 of row 15, at (480, 480).
    const Parsed parsed = parse(lines(300, "11"), 512, 512);
    EXPECT_EQ(parsed.count, GlyphTable::entries);
    EXPECT_EQ(parsed.widths[GlyphTable::entries - 1], 11);
    const Pixel last = cellCorner(parsed, GlyphTable::entries - 1, 512, 512);
    EXPECT_FLOAT_EQ(last.x, 480.0f);
    EXPECT_FLOAT_EQ(last.y, 480.0f);
    // ASSERT ends the test at the first overwritten element instead of reporting each of the 64.
    for (int i = GlyphTable::entries; i < GlyphTable::entries + guardLength; ++i) {
        ASSERT_EQ(parsed.widths[i], unwritten) << "width guard " << i;
    }
    for (int i = GlyphTable::quadFloats; i < GlyphTable::quadFloats + guardLength; ++i) {
        ASSERT_EQ(parsed.quads[i], unwrittenFloat) << "quad guard " << i;
    }
}

TEST(GlyphTable, LaysCellsOutInReadingOrder) {
    struct Case {
        const char* what;
        int atlasWidth;
        int atlasHeight;
        int cell;
        float x;
        float y;
    };
    // Only whole cells count towards a row. 500 / 32 leaves 15 columns and a strip of 20 pixels
    // unused, so cell 15 already wraps to (0, 32). At 512 wide, cell 94 is 5 * 16 + 14, hence x =
    // 14 * 32 = 448 and y = 5 * 32 = 160.
    const Case cases[] = {
        {"512 wide: cell 15 ends the first row", 512, 192, 15, 480, 0},
        {"512 wide: cell 16 starts the second row", 512, 192, 16, 0, 32},
        {"512 wide: cell 94 is the last printable", 512, 192, 94, 448, 160},
        {"500 wide: cell 14 ends the first row", 500, 192, 14, 448, 0},
        {"500 wide: cell 15 starts the second row", 500, 192, 15, 0, 32},
        {"64 by 64: cell 1", 64, 64, 1, 32, 0},
        {"64 by 64: cell 3", 64, 64, 3, 32, 32},
    };
    for (const Case& c : cases) {
        // The 128 lines outnumber the cells of every atlas listed, the smallest of which has 4,
        // but only the case's own cell is examined, and it lies inside the atlas.
        const Parsed parsed = parse(lines(128, "10"), c.atlasWidth, c.atlasHeight);
        const Pixel corner = cellCorner(parsed, c.cell, c.atlasWidth, c.atlasHeight);
        EXPECT_FLOAT_EQ(corner.x, c.x) << c.what;
        EXPECT_FLOAT_EQ(corner.y, c.y) << c.what;
    }
}

// On screen y grows upwards, while t grows down the atlas from its top row, so y = 0 has to go
// with the larger t or the glyphs would stand on their heads.
TEST(GlyphTable, QuadsAreUprightCounterClockwiseFans) {
    const Parsed parsed = parse(lines(4, "10"), 64, 64);
    // x, y, s, t for the four vertices: the lower edge shows the bottom row of the cell.
    const float cell0[GlyphTable::floatsPerQuad] = {
        0, 0, 0, 0.5f,  //
        1, 0, 0.5f, 0.5f,  //
        1, 1, 0.5f, 0,  //
        0, 1, 0, 0,
    };
    // In a 64-pixel atlas a cell spans 32 / 64 = 0.5. Cell 3 is column 1 of row 1, so both s and t
    // run from 0.5 to 1, while x and y stay the same unit square as in cell 0.
    const float cell3[GlyphTable::floatsPerQuad] = {
        0, 0, 0.5f, 1,  //
        1, 0, 1, 1,  //
        1, 1, 1, 0.5f,  //
        0, 1, 0.5f, 0.5f,
    };
    for (int i = 0; i < GlyphTable::floatsPerQuad; ++i) {
        EXPECT_FLOAT_EQ(parsed.quads[i], cell0[i]) << "cell 0, float " << i;
        EXPECT_FLOAT_EQ(parsed.quads[3 * GlyphTable::floatsPerQuad + i], cell3[i]) << "cell 3, float " << i;
    }
}

}  // namespace
