// Decoding of the font atlas through stb_image, always to three channels.
#include "text/AtlasImage.h"

#include <stb_image.h>

#include <climits>

namespace {

constexpr int rgbChannels = 3;

bool acceptableSize(int w, int h) { return w > 0 && h > 0 && w <= AtlasImage::maxSide && h <= AtlasImage::maxSide; }

}  // namespace

AtlasImage::AtlasImage(const std::string& path) : pixels(nullptr), width(0), height(0) {
    int w = 0;
    int h = 0;
    int channels = 0;
    if (!stbi_info(path.c_str(), &w, &h, &channels) || !acceptableSize(w, h)) return;
    unsigned char* decoded = stbi_load(path.c_str(), &w, &h, &channels, rgbChannels);
    accept(decoded, w, h);
}

AtlasImage::AtlasImage(const unsigned char* bytes, std::size_t length) : pixels(nullptr), width(0), height(0) {
    if (length > static_cast<std::size_t>(INT_MAX)) return;
    const int size = static_cast<int>(length);
    int w = 0;
    int h = 0;
    int channels = 0;
    if (!stbi_info_from_memory(bytes, size, &w, &h, &channels) || !acceptableSize(w, h)) return;
    unsigned char* decoded = stbi_load_from_memory(bytes, size, &w, &h, &channels, rgbChannels);
    accept(decoded, w, h);
}

AtlasImage::~AtlasImage() {
    if (pixels != nullptr) stbi_image_free(pixels);
}

void AtlasImage::accept(unsigned char* decoded, int decodedWidth, int decodedHeight) {
    if (decoded == nullptr) return;
    if (!acceptableSize(decodedWidth, decodedHeight)) {
        stbi_image_free(decoded);
        return;
    }
    pixels = decoded;
    width = decodedWidth;
    height = decodedHeight;
}
