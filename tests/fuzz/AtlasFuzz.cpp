// Fuzz target for the atlas loading path: any bytes as the image file, decoded as the
// renderer decodes it, then every decoded byte read (so a buffer smaller than the size it
// reports is caught) and the glyph quads laid out on that size, all finite. Only PNG files
// may decode at all: the decoder's other formats are not safe to hand hostile bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include "text/AtlasImage.h"
#include "text/GlyphTable.h"

namespace {

constexpr int rgbChannels = 3;
// A width file of printable ASCII: 127 entries of one width.
constexpr int widthLines = 127;
constexpr unsigned char pngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const AtlasImage image(data, size);
    if (image.pixels == nullptr) {
        if (image.width != 0 || image.height != 0) std::abort();
        return 0;
    }
    if (size < sizeof pngSignature || std::memcmp(data, pngSignature, sizeof pngSignature) != 0) std::abort();
    if (image.width < 1 || image.height < 1 || image.width > AtlasImage::maxSide ||
        image.height > AtlasImage::maxSide) {
        std::abort();
    }
    const std::size_t bytes = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) *
                              rgbChannels;
    unsigned checksum = 0;
    for (std::size_t i = 0; i < bytes; ++i) checksum += image.pixels[i];

    std::stringstream widthFile;
    for (int i = 0; i < widthLines; ++i) widthFile << (checksum + static_cast<unsigned>(i)) % 32 << '\n';
    constexpr auto floats = static_cast<std::size_t>(GlyphTable::quadFloats);
    std::unique_ptr<int[]> widths(new int[GlyphTable::entries]());
    std::unique_ptr<float[]> quads(new float[floats]());
    const int read = GlyphTable::read(widthFile.str(), widths.get(), quads.get(), image.width, image.height);
    if (read != widthLines) std::abort();
    for (std::size_t i = 0; i < floats; ++i) {
        if (!std::isfinite(quads[i])) std::abort();
    }
    return 0;
}
