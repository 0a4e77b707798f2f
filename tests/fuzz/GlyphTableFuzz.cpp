// Fuzz target for the glyph-width file: any bytes as the file, any atlas size. The width
// table and the quad array are exactly as large as the renderer's, so a write past either
// is caught; every quad written must hold finite coordinates, and none past the last entry
// read may change.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "text/AtlasImage.h"
#include "text/GlyphTable.h"

namespace {

constexpr std::size_t sizeBytes = 4;  // two 16-bit atlas sides lead the input
constexpr float untouched = -12345.0f;
constexpr int untouchedWidth = -777;

int side(const std::uint8_t* bytes) {
    const int raw = bytes[0] | (bytes[1] << 8);
    return raw % AtlasImage::maxSide + 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < sizeBytes) return 0;
    const int width = side(data);
    const int height = side(data + 2);
    const std::string file(reinterpret_cast<const char*>(data) + sizeBytes, size - sizeBytes);

    constexpr auto entries = static_cast<std::size_t>(GlyphTable::entries);
    constexpr auto floats = static_cast<std::size_t>(GlyphTable::quadFloats);
    constexpr auto perQuad = static_cast<std::size_t>(GlyphTable::floatsPerQuad);
    std::unique_ptr<int[]> widths(new int[entries]);
    std::unique_ptr<float[]> quads(new float[floats]);
    for (std::size_t i = 0; i < entries; ++i) widths[i] = untouchedWidth;
    for (std::size_t i = 0; i < floats; ++i) quads[i] = untouched;

    const int read = GlyphTable::read(file, widths.get(), quads.get(), width, height);
    if (read < 0 || read > GlyphTable::entries) std::abort();
    const auto written = static_cast<std::size_t>(read);
    for (std::size_t i = 0; i < written * perQuad; ++i) {
        if (!std::isfinite(quads[i]) || quads[i] < 0.0f) std::abort();
    }
    for (std::size_t i = written * perQuad; i < floats; ++i) {
        if (quads[i] != untouched) std::abort();
    }
    for (std::size_t k = written; k < entries; ++k) {
        if (widths[k] != untouchedWidth) std::abort();
    }
    return 0;
}
