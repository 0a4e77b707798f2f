// fontgen: renders the game's font atlas (assets/font.png + assets/font.csv)
// from a TrueType font with FreeType's signed-distance-field renderer.
//
// Usage: fontgen FONT.ttf OUT.png OUT.csv
//
// font.png is a 512-pixel-wide 8-bit RGB image of 32x32 cells, 16 per row in
// reading order; cell k holds character code 32 + k, upright, as a distance
// field: R = G = B = 128 + 128 * d / kSpread, clamped to 0..255, where d is the
// signed distance in pixels from the texel's centre to the glyph's outline,
// positive inside. So 128 is the outline, 0 is kSpread or more outside (the
// empty parts of a cell) and 255 deep inside. The text shader turns the field
// back into coverage with a ramp one screen pixel wide at any drawn size.
// Every glyph has its pen
// origin at kPadLeft pixels from the cell's left edge and its baseline at
// kBaseline pixels from the cell's top, so strings line up when cells are
// placed at the pen position. A 1-pixel black border is kept around every
// cell so linear filtering never picks up a neighbouring glyph; the field's
// outer fringe is cut off there, where it is well outside the glyph anyway.
//
// font.csv has one decimal advance width per line for codes 0..127 (control
// codes are 0), then "END". Widths are in 1/24 of the drawn cell size, i.e.
// round(advance_px * 24 / 32) for the 32-pixel cell.
//
// Output depends only on the font file and the FreeType version, so running
// the tool again produces identical bytes.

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

constexpr int kCell = 32;           // cell edge in pixels
constexpr int kCols = 16;           // cells per row (512 / 32)
constexpr int kFirst = 32;          // code of cell 0 (space)
constexpr int kLast = 127;          // last code with a cell (127 is blank)
constexpr int kPixelSize = 26;      // FreeType pixel size (em height)
constexpr int kBaseline = 24;       // baseline, pixels from the cell top
constexpr int kPadLeft = 2;         // pen origin, pixels from the cell left
constexpr int kBorder = 1;          // black border kept inside each cell
constexpr int kUnitsPerCell = 24;   // advance units per drawn cell size
constexpr int kSpread = 3;          // field range in pixels either side of the outline
constexpr int kEdge = 128;          // field value on the outline

int Fail(const char* what, int code) {
  std::fprintf(stderr, "fontgen: %s (code %d)\n", what, code);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s FONT.ttf OUT.png OUT.csv\n", argv[0]);
    return 2;
  }
  const char* font_path = argv[1];
  const char* png_path = argv[2];
  const char* csv_path = argv[3];

  FT_Library lib;
  if (FT_Error e = FT_Init_FreeType(&lib)) return Fail("FT_Init_FreeType", e);
  const FT_Int spread = kSpread;
  if (FT_Error e = FT_Property_Set(lib, "sdf", "spread", &spread))
    return Fail("FT_Property_Set sdf spread", e);
  FT_Face face;
  if (FT_Error e = FT_New_Face(lib, font_path, 0, &face))
    return Fail("cannot open font", e);
  if (FT_Error e = FT_Set_Pixel_Sizes(face, 0, kPixelSize))
    return Fail("FT_Set_Pixel_Sizes", e);

  const int cells = kLast - kFirst + 1;
  const int rows = (cells + kCols - 1) / kCols;
  const int width = kCols * kCell;
  const int height = rows * kCell;
  std::vector<unsigned char> image(static_cast<size_t>(width) * height * 3, 0);
  std::vector<int> advance(kLast + 1, 0);

  for (int code = kFirst; code <= kLast; ++code) {
    const FT_UInt index = FT_Get_Char_Index(face, code);
    if (code == 127) continue;  // DEL: blank cell, zero advance
    if (index == 0) {
      std::fprintf(stderr, "fontgen: no glyph for code %d\n", code);
      return 1;
    }
    // Light hinting snaps glyphs vertically to the pixel grid only, which
    // keeps stems crisp without distorting shapes or advances.
    if (FT_Error e = FT_Load_Glyph(face, index, FT_LOAD_TARGET_LIGHT))
      return Fail("FT_Load_Glyph", e);
    FT_GlyphSlot g = face->glyph;

    // Unhinted advance (16.16 pixels) for the most even spacing once the
    // cell is scaled to the drawn size.
    const double adv_px = static_cast<double>(g->linearHoriAdvance) / 65536.0;
    advance[code] =
        static_cast<int>(std::lround(adv_px * kUnitsPerCell / kCell));

    // The space has no outline, and so no field: its cell stays empty.
    if (g->format != FT_GLYPH_FORMAT_OUTLINE || g->outline.n_points == 0) continue;
    if (FT_Error e = FT_Render_Glyph(g, FT_RENDER_MODE_SDF))
      return Fail("FT_Render_Glyph (SDF)", e);
    const FT_Bitmap& bm = g->bitmap;
    if (bm.width == 0 || bm.rows == 0) continue;
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY)
      return Fail("unexpected bitmap mode", bm.pixel_mode);

    const int k = code - kFirst;
    const int cell_x = (k % kCols) * kCell;
    const int cell_y = (k / kCols) * kCell;
    // The field's bitmap is the glyph's box grown by kSpread on every side.
    int x0 = kPadLeft + g->bitmap_left;
    const int y0 = kBaseline - g->bitmap_top;
    const int bw = static_cast<int>(bm.width);
    const int bh = static_cast<int>(bm.rows);
    // Left overhang (e.g. 'J'): nudge the glyph right until its ink clears the border.
    if (x0 + kSpread < kBorder) x0 = kBorder - kSpread;
    for (int y = 0; y < bh; ++y) {
      const unsigned char* src = bm.buffer + y * bm.pitch;
      for (int x = 0; x < bw; ++x) {
        const int cx = x0 + x;
        const int cy = y0 + y;
        const bool inCell = cx >= kBorder && cx < kCell - kBorder && cy >= kBorder &&
                            cy < kCell - kBorder;
        if (!inCell) {
          if (src[x] >= kEdge) {
            std::fprintf(stderr,
                         "fontgen: glyph '%c' does not fit its cell (ink at %d, %d)\n",
                         code, cx, cy);
            return 1;
          }
          continue;
        }
        unsigned char* dst =
            &image[(static_cast<size_t>(cell_y + cy) * width + cell_x + cx) * 3];
        dst[0] = dst[1] = dst[2] = src[x];
      }
    }
  }

  if (!stbi_write_png(png_path, width, height, 3, image.data(), width * 3)) {
    std::fprintf(stderr, "fontgen: cannot write %s\n", png_path);
    return 1;
  }

  std::FILE* csv = std::fopen(csv_path, "wb");  // binary: LF line ends
  if (!csv) {
    std::fprintf(stderr, "fontgen: cannot write %s\n", csv_path);
    return 1;
  }
  for (int code = 0; code <= kLast; ++code)
    std::fprintf(csv, "%d\n", advance[code]);
  std::fprintf(csv, "END\n");
  if (std::fclose(csv) != 0) {
    std::fprintf(stderr, "fontgen: error writing %s\n", csv_path);
    return 1;
  }

  FT_Int major, minor, patch;
  FT_Library_Version(lib, &major, &minor, &patch);
  std::printf("fontgen: %dx%d, %d px, baseline %d, field spread %d px, FreeType %d.%d.%d\n",
              width, height, kPixelSize, kBaseline, kSpread, major, minor, patch);
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  return 0;
}
