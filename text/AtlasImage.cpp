// Decoding of the font atlas through stb_image, always to three channels. Only PNG files
// are handed to it: its other decoders (PNM among them) read past their buffers on some
// malformed files, and the atlas is a PNG by its name.
#include "text/AtlasImage.h"

#include <stb_image.h>

#include <climits>
#include <cstring>

namespace {

constexpr int rgbChannels = 3;

constexpr unsigned char pngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::size_t signatureLength = sizeof pngSignature;

bool acceptableSize(int w, int h) { return w > 0 && h > 0 && w <= AtlasImage::maxSide && h <= AtlasImage::maxSide; }

bool isPng(const unsigned char* bytes, std::size_t length) {
    return length >= signatureLength && std::memcmp(bytes, pngSignature, signatureLength) == 0;
}

}  // namespace

AtlasImage::AtlasImage(const unsigned char* bytes, std::size_t length) : pixels(nullptr), width(0), height(0) {
    decode(bytes, length);
}

AtlasImage::~AtlasImage() {
    if (pixels != nullptr) stbi_image_free(pixels);
}

void AtlasImage::decode(const unsigned char* bytes, std::size_t length) {
    if (length > static_cast<std::size_t>(INT_MAX) || !isPng(bytes, length)) return;
    const int size = static_cast<int>(length);
    int w = 0;
    int h = 0;
    int channels = 0;
    if (!stbi_info_from_memory(bytes, size, &w, &h, &channels) || !acceptableSize(w, h)) return;
    unsigned char* decoded = stbi_load_from_memory(bytes, size, &w, &h, &channels, rgbChannels);
    if (decoded == nullptr) return;
    if (!acceptableSize(w, h)) {
        stbi_image_free(decoded);
        return;
    }
    pixels = decoded;
    width = w;
    height = h;
}
