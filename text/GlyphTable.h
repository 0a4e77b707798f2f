// The glyph-width file: one advance width per line, for character codes from 0, each line
// also placing one 32 by 32 atlas cell and its textured quad.
#pragma once

#include <string>

class GlyphTable {
public:
    static constexpr int entries = 256;
    static constexpr int cellSize = 32;
    static constexpr int floatsPerQuad = 16;  // four vertices of x, y, s, t
    static constexpr int quadFloats = entries * floatsPerQuad;

    // Reads up to 256 entries from the file's text into widths and builds quad k on atlas
    // cell k for an atlas of atlasWidth by atlasHeight pixels (both above 0). A line ends at
    // a line feed; a last line without one counts, and nothing after a last line feed is one.
    // Entries and quads past the last line read are left as they are. Returns the number of
    // entries read.
    static int read(const std::string& file, int* widths, float* quads, int atlasWidth, int atlasHeight);

    // The line's leading decimal integer as atoi reads it, clamped to the int range.
    static int leadingInteger(const char* line);
};
