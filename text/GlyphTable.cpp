// Parsing of the glyph-width file and layout of the atlas cells in reading order.
#include "text/GlyphTable.h"

#include <climits>
#include <cstdlib>

int GlyphTable::leadingInteger(const char* line) {
    const long value = std::strtol(line, nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

int GlyphTable::read(const std::string& file, int* widths, float* quads, int atlasWidth, int atlasHeight) {
    const float w = static_cast<float>(atlasWidth);
    const float h = static_cast<float>(atlasHeight);
    const float cellS = static_cast<float>(cellSize) / w;
    const float cellT = static_cast<float>(cellSize) / h;

    int cellX = 0;
    int cellY = 0;
    int k = 0;
    std::string line;  // a copy of each line, so that the number's reading stops at its end
    std::string::size_type start = 0;
    while (k < entries && start < file.size()) {
        const std::string::size_type lineFeed = file.find('\n', start);
        const std::string::size_type end = lineFeed == std::string::npos ? file.size() : lineFeed;
        line.assign(file, start, end - start);
        start = end + 1;
        if (line == "END" || line == "END\r") break;
        widths[k] = leadingInteger(line.c_str());

        // The test comes before each cell: a cell that would cross the right edge starts a row.
        if (cellX + cellSize > atlasWidth) {
            cellX = 0;
            cellY += cellSize;
        }
        const float sLeft = static_cast<float>(cellX) / w;
        const float sRight = sLeft + cellS;
        const float tTop = static_cast<float>(cellY) / h;
        const float tBottom = tTop + cellT;
        cellX += cellSize;

        // Counter-clockwise with y up: the lower edge shows the cell's bottom row.
        const float quad[floatsPerQuad] = {
            0, 0, sLeft, tBottom,  //
            1, 0, sRight, tBottom,  //
            1, 1, sRight, tTop,  //
            0, 1, sLeft, tTop,
        };
        float* out = quads + k * floatsPerQuad;
        for (int i = 0; i < floatsPerQuad; ++i) out[i] = quad[i];
        ++k;
    }
    return k;
}
