// Writing the fixture font files, and PNG bytes made with stb_image_write.
#include "tests/text/FontFixture.h"

#include <stb_image_write.h>

#include <cstdint>
#include <cstdio>
#include <fstream>

#include "resources/Resources.h"

namespace {

// The context pointer is the vector that png() hands to the library. Each call appends, so the
// file comes out whole and in order however many pieces it is delivered in.
void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    const auto* bytes = static_cast<const unsigned char*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// Most significant byte first, the order PNG uses: 13 becomes 00 00 00 0D.
void appendBigEndian(std::vector<unsigned char>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(value >> shift));
}

// The CRC-32 that PNG chunks carry over their type and data.
std::uint32_t crc32(const unsigned char* bytes, std::size_t length) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < length; ++i) {
        crc ^= bytes[i];
        // 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is applied without a branch.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

}  // namespace

// The name must not be that of a font already in the resource directory: the writers truncate its
// files and the destructor deletes them.
FontFixture::FontFixture(const std::string& baseName) : name(baseName) {}

FontFixture::~FontFixture() {
    // The results are ignored, so a test that wrote only one of the files, or neither, still ends
    // quietly.
    std::remove(path(".png").c_str());
    std::remove(path(".csv").c_str());
}

std::string FontFixture::path(const char* suffix) const { return resourceDirectory() + name + suffix; }

void FontFixture::writeAtlas(const std::vector<unsigned char>& fileBytes) const {
    std::ofstream file(path(".png"), std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(fileBytes.data()), static_cast<std::streamsize>(fileBytes.size()));
}

void FontFixture::writeWidths(const std::string& text) const {
    // Binary mode keeps the line ends as the test spelled them, LF or CR LF, on every platform.
    std::ofstream file(path(".csv"), std::ios::binary | std::ios::trunc);
    file << text;
}

std::vector<unsigned char> FontFixture::png(int width, int height, int channels, const std::vector<unsigned char>& pixels) {
    std::vector<unsigned char> out;
    // The last argument is the row stride in bytes. Pixels must hold at least width * height *
    // channels bytes, since nothing here checks its size.
    stbi_write_png_to_func(appendBytes, &out, width, height, channels, pixels.data(), width * channels);
    return out;
}

std::vector<unsigned char> FontFixture::pngHeaderOnly(unsigned width, unsigned height) {
    constexpr unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    constexpr std::uint32_t headerLength = 13;
    constexpr unsigned char eightBitRgb[] = {8, 2, 0, 0, 0};  // depth, colour type, compression, filter, interlace
    std::vector<unsigned char> out(signature, signature + sizeof signature);
    appendBigEndian(out, headerLength);
    // The CRC covers type and data but not the length field before them: 4 + 13 = 17 bytes. The
    // whole result is 33 bytes long.
    const std::size_t chunkStart = out.size();
    for (char c : {'I', 'H', 'D', 'R'}) out.push_back(static_cast<unsigned char>(c));
    appendBigEndian(out, width);
    appendBigEndian(out, height);
    out.insert(out.end(), eightBitRgb, eightBitRgb + sizeof eightBitRgb);
    appendBigEndian(out, crc32(out.data() + chunkStart, out.size() - chunkStart));
    return out;
}
