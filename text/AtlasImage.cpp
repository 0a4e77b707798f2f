// Decoding of the font atlas through stb_image, always to three channels. Only PNG files
// are handed to it: its other decoders (PNM among them) read past their buffers on some
// malformed files, and the atlas is a PNG by its name.
#include "text/AtlasImage.h"

#include <stb_image.h>

#include <climits>
#include <cstring>
#include <fstream>

#include "resources/Resources.h"

namespace {

constexpr int rgbChannels = 3;

constexpr unsigned char pngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::size_t signatureLength = sizeof pngSignature;

bool acceptableSize(int w, int h) { return w > 0 && h > 0 && w <= AtlasImage::maxSide && h <= AtlasImage::maxSide; }

bool isPng(const unsigned char* bytes, std::size_t length) {
    return length >= signatureLength && std::memcmp(bytes, pngSignature, signatureLength) == 0;
}

bool isPngFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    char head[signatureLength] = {};
    file.read(head, signatureLength);
    return file.gcount() == static_cast<std::streamsize>(signatureLength) &&
           isPng(reinterpret_cast<const unsigned char*>(head), signatureLength);
}

}  // namespace

AtlasImage::AtlasImage(const std::string& path) : pixels(nullptr), width(0), height(0) {
    int w = 0;
    int h = 0;
    int channels = 0;
    if (!isResourceFile(path) || !isPngFile(path)) return;
    if (!stbi_info(path.c_str(), &w, &h, &channels) || !acceptableSize(w, h)) return;
    unsigned char* decoded = stbi_load(path.c_str(), &w, &h, &channels, rgbChannels);
    accept(decoded, w, h);
}

AtlasImage::AtlasImage(const unsigned char* bytes, std::size_t length) : pixels(nullptr), width(0), height(0) {
    if (length > static_cast<std::size_t>(INT_MAX) || !isPng(bytes, length)) return;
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
