// fontgen: renders the game's font atlas (assets/font.png and assets/font.csv) from a
// TrueType font with FreeType's signed-distance-field renderer.
//
// Usage: fontgen FONT.ttf OUT.png OUT.csv
//
// font.png is a 512-pixel-wide 8-bit RGB image of 32 by 32 cells, 16 per row in reading
// order; cell k holds character code 32 + k, upright, as a distance field: R = G = B =
// 128 + 128 * d / spread, clamped to 0..255, where d is the signed distance in pixels from the
// texel's centre to the glyph's outline, positive inside. So 128 is the outline, 0 is spread
// or more outside (the empty parts of a cell) and 255 deep inside. The text shader turns the
// field back into coverage with a ramp one screen pixel wide at any drawn size. Every glyph
// has its pen origin padLeft pixels from the cell's left edge and its baseline baseline
// pixels from the cell's top, so strings line up when cells are placed at the pen position.
// A 1-pixel black border is kept round every cell so that linear filtering never picks up a
// neighbouring glyph; the field's outer fringe is cut off there, well outside the glyph.
//
// font.csv has one decimal advance width per line for codes 0 to 127 (control codes are 0),
// then "END". Widths are in 1/24 of the drawn cell size: round(advance * 24 / 32) for the
// 32-pixel cell.
//
// The output depends only on the font file and the FreeType version: running the tool again
// gives the same bytes.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int cell = 32;          // a cell's edge in pixels
constexpr int columns = 16;       // cells per row (512 / 32)
constexpr int firstCode = 32;     // the code of cell 0 (space)
constexpr int lastCode = 127;     // the last code with a cell
constexpr int blankCode = 127;    // DEL: a blank cell and no advance
constexpr int pixelSize = 26;     // FreeType's pixel size (the em's height)
constexpr int baseline = 24;      // the baseline, in pixels from the cell's top
constexpr int padLeft = 2;        // the pen origin, in pixels from the cell's left
constexpr int border = 1;         // the black border kept inside each cell
constexpr int unitsPerCell = 24;  // advance units per drawn cell size
constexpr int spread = 3;         // the field's range in pixels either side of the outline
constexpr int edge = 128;         // the field's value on the outline
constexpr int channels = 3;
constexpr double fixedOne = 65536.0;  // 1.0 in FreeType's 16.16 fixed point

int fail(const char* what, int code) {
    std::fprintf(stderr, "fontgen: %s (code %d)\n", what, code);
    return 1;
}

// The atlas being drawn: width by height RGB pixels, and each code's advance.
struct Atlas {
    int width;
    int height;
    std::vector<unsigned char> image;
    std::vector<int> advance;
};

// Copies one rendered field into the code's cell. Ink (the field at or above the outline)
// that falls outside the cell's border is an error: the glyph does not fit.
int placeField(Atlas& atlas, int code, const FT_GlyphSlot glyph) {
    const FT_Bitmap& bitmap = glyph->bitmap;
    const int k = code - firstCode;
    const int cellX = (k % columns) * cell;
    const int cellY = (k / columns) * cell;
    // The field's bitmap is the glyph's box grown by spread on every side.
    int x0 = padLeft + glyph->bitmap_left;
    const int y0 = baseline - glyph->bitmap_top;
    const int fieldWidth = static_cast<int>(bitmap.width);
    const int fieldHeight = static_cast<int>(bitmap.rows);
    // A left overhang (as in 'J'): the glyph is nudged right until its ink clears the border.
    if (x0 + spread < border) x0 = border - spread;
    for (int y = 0; y < fieldHeight; ++y) {
        const unsigned char* source = bitmap.buffer + y * bitmap.pitch;
        for (int x = 0; x < fieldWidth; ++x) {
            const int cx = x0 + x;
            const int cy = y0 + y;
            const bool inCell = cx >= border && cx < cell - border && cy >= border && cy < cell - border;
            if (!inCell) {
                if (source[x] >= edge) {
                    std::fprintf(stderr, "fontgen: glyph '%c' does not fit its cell (ink at %d, %d)\n", code, cx, cy);
                    return 1;
                }
                continue;
            }
            unsigned char* target =
                &atlas.image[(static_cast<size_t>(cellY + cy) * atlas.width + cellX + cx) * channels];
            target[0] = target[1] = target[2] = source[x];
        }
    }
    return 0;
}

// Renders every code's field into its cell and records its advance.
int drawGlyphs(FT_Face face, Atlas& atlas) {
    for (int code = firstCode; code <= lastCode; ++code) {
        const FT_UInt index = FT_Get_Char_Index(face, code);
        if (code == blankCode) continue;
        if (index == 0) {
            std::fprintf(stderr, "fontgen: no glyph for code %d\n", code);
            return 1;
        }
        // Light hinting snaps glyphs to the pixel grid vertically only, which keeps stems
        // crisp without distorting shapes or advances.
        if (FT_Error e = FT_Load_Glyph(face, index, FT_LOAD_TARGET_LIGHT)) return fail("FT_Load_Glyph", e);
        const FT_GlyphSlot glyph = face->glyph;

        // The unhinted advance, for the most even spacing once the cell is scaled to the
        // drawn size.
        const double advancePixels = static_cast<double>(glyph->linearHoriAdvance) / fixedOne;
        atlas.advance[code] = static_cast<int>(std::lround(advancePixels * unitsPerCell / cell));

        // The space has no outline, and so no field: its cell stays empty.
        if (glyph->format != FT_GLYPH_FORMAT_OUTLINE || glyph->outline.n_points == 0) continue;
        if (FT_Error e = FT_Render_Glyph(glyph, FT_RENDER_MODE_SDF)) return fail("FT_Render_Glyph (SDF)", e);
        const FT_Bitmap& bitmap = glyph->bitmap;
        if (bitmap.width == 0 || bitmap.rows == 0) continue;
        if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return fail("unexpected bitmap mode", bitmap.pixel_mode);
        if (placeField(atlas, code, glyph) != 0) return 1;
    }
    return 0;
}

// The width file: binary, so that its lines end in LF alone.
int writeWidths(const Atlas& atlas, const char* path) {
    std::FILE* widths = std::fopen(path, "wb");
    if (!widths) {
        std::fprintf(stderr, "fontgen: cannot write %s\n", path);
        return 1;
    }
    for (int code = 0; code <= lastCode; ++code) std::fprintf(widths, "%d\n", atlas.advance[code]);
    std::fprintf(widths, "END\n");
    if (std::fclose(widths) != 0) {
        std::fprintf(stderr, "fontgen: error writing %s\n", path);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s FONT.ttf OUT.png OUT.csv\n", argv[0]);
        return 2;
    }
    const char* fontPath = argv[1];
    const char* imagePath = argv[2];
    const char* widthsPath = argv[3];

    FT_Library library;
    if (FT_Error e = FT_Init_FreeType(&library)) return fail("FT_Init_FreeType", e);
    const FT_Int fieldSpread = spread;
    if (FT_Error e = FT_Property_Set(library, "sdf", "spread", &fieldSpread)) {
        return fail("FT_Property_Set sdf spread", e);
    }
    FT_Face face;
    if (FT_Error e = FT_New_Face(library, fontPath, 0, &face)) return fail("cannot open font", e);
    if (FT_Error e = FT_Set_Pixel_Sizes(face, 0, pixelSize)) return fail("FT_Set_Pixel_Sizes", e);

    const int cells = lastCode - firstCode + 1;
    const int rows = (cells + columns - 1) / columns;
    Atlas atlas;
    atlas.width = columns * cell;
    atlas.height = rows * cell;
    atlas.image.assign(static_cast<size_t>(atlas.width) * atlas.height * channels, 0);
    atlas.advance.assign(lastCode + 1, 0);
    if (drawGlyphs(face, atlas) != 0) return 1;

    if (!stbi_write_png(imagePath, atlas.width, atlas.height, channels, atlas.image.data(), atlas.width * channels)) {
        std::fprintf(stderr, "fontgen: cannot write %s\n", imagePath);
        return 1;
    }
    if (writeWidths(atlas, widthsPath) != 0) return 1;

    FT_Int major;
    FT_Int minor;
    FT_Int patch;
    FT_Library_Version(library, &major, &minor, &patch);
    std::printf("fontgen: %dx%d, %d px, baseline %d, field spread %d px, FreeType %d.%d.%d\n", atlas.width,
                atlas.height, pixelSize, baseline, spread, major, minor, patch);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return 0;
}
