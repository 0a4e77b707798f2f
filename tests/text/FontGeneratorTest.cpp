// The font generator (tools/fontgen.cpp) run on DejaVu Sans Bold, and the shipped font: every
// printable character advances by the font's own design width, scaled to the drawn size
// and rounded only once, in the width file's 1/24 units. Advances cut to whole pixels first
// would cramp every string.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "resources/Resources.h"
#include "tests/text/FontFixture.h"
#include "text/TextRenderer.h"

namespace {

// What the generator renders: glyphs of a 26-pixel em in 32-pixel cells, whose widths are
// counted in 1/24 of the cell.
constexpr double emPixels = 26;
constexpr double cellPixels = 32;
constexpr double unitsPerCell = 24;
constexpr int firstPrintable = 32;
constexpr int lastPrintable = 126;

// The width entry of each printable code, from the font file's design advances.
class DesignWidths {
public:
    DesignWidths() {
        ok = FT_Init_FreeType(&library) == 0 && FT_New_Face(library, BREVANT_FONTGEN_FONT, 0, &face) == 0;
    }
    ~DesignWidths() {
        if (face != nullptr) FT_Done_Face(face);
        if (library != nullptr) FT_Done_FreeType(library);
    }
    DesignWidths(const DesignWidths&) = delete;
    DesignWidths& operator=(const DesignWidths&) = delete;

    // The entry for code, or -1 when the font has no such glyph.
    int of(int code) const {
        const FT_UInt glyph = FT_Get_Char_Index(face, static_cast<FT_ULong>(code));
        if (glyph == 0 || FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE) != 0) return -1;
        const double fontUnits = static_cast<double>(face->glyph->advance.x);
        return static_cast<int>(std::lround(fontUnits / face->units_per_EM * emPixels * unitsPerCell / cellPixels));
    }

    bool ok = false;

private:
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

TEST(FontGenerator, AdvancesAreTheFontsOwnWidths) {
    const DesignWidths design;
    ASSERT_TRUE(design.ok) << "cannot read " << BREVANT_FONTGEN_FONT;

    const FontFixture generated("textTestGenerated");
    const std::string base = resourceDirectory() + generated.name;
    const std::string command = std::string("'") + BREVANT_FONTGEN + "' '" + BREVANT_FONTGEN_FONT + "' '" + base +
                                ".png' '" + base + ".csv' >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    struct Case {
        const char* what;
        std::string font;
    };
    const Case cases[] = {
        {"the generator's font", generated.name},
        {"the shipped font", "font"},
    };
    for (const Case& c : cases) {
        const TextRenderer text(c.font, 800.0f, 600.0f);
        for (int code = firstPrintable; code <= lastPrintable; ++code) {
            EXPECT_EQ(text.glyphWidths[code], design.of(code))
                << c.what << ": the advance of '" << static_cast<char>(code) << "'";
        }
    }
}

}  // namespace
