// Reading back the window or a framebuffer object, flipped so that rows run from the top.
#include "tests/support/PixelImage.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Reads of the window and of a framebuffer object each select their source, then share readBound,
// which fetches the rows and reverses their order. The offset function maps pixels to bytes for
// buffer sizes, row copies and pixel access alike. Coordinates are not range-checked here, so a
// caller must keep within the image.
constexpr std::size_t channels = 3;

// Pixel (2, 1) of an 800-wide image starts at (800 + 2) * 3 = 2406; x = 0 with y = height gives
// the whole buffer's size.
std::size_t offset(int width, int x, int y) {
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * channels;
}

}  // namespace

void PixelImage::clearWindow(float red, float green, float blue, int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glClearColor(red, green, blue, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

PixelImage::PixelImage(int width, int height)
    : w(width), h(height), rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * channels) {}

PixelImage PixelImage::window(int width, int height) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    return readBound(width, height);
}

PixelImage PixelImage::framebuffer(GLuint framebuffer, int width, int height) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    PixelImage image = readBound(width, height);
    // Leaves the window as the read source, so a later read does not silently take from this
    // object.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return image;
}

PixelImage PixelImage::readBound(int width, int height) {
    std::vector<unsigned char> bottomUp(offset(width, 0, height));
    // The default alignment of 4 would pad a 50-pixel row from 150 to 152 bytes and overrun the
    // vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    // OpenGL's rows start at the bottom.
    PixelImage image(width, height);
    const std::size_t row = offset(width, 0, 1);
    for (int y = 0; y < height; ++y) {
        std::copy_n(&bottomUp[offset(width, 0, height - 1 - y)], row, &image.rgb[offset(width, 0, y)]);
    }
    return image;
}

const unsigned char* PixelImage::at(int x, int y) const { return &rgb[offset(w, x, y)]; }

unsigned char* PixelImage::at(int x, int y) { return &rgb[offset(w, x, y)]; }

bool PixelImage::holds(int x, int y, const unsigned char (&colour)[3], int tolerance) const {
    const unsigned char* pixel = at(x, y);
    for (std::size_t c = 0; c < channels; ++c) {
        if (std::abs(pixel[c] - colour[c]) > tolerance) return false;
    }
    return true;
}

bool PixelImage::lit(int x, int y, int level) const {
    const unsigned char* pixel = at(x, y);
    return pixel[0] > level || pixel[1] > level || pixel[2] > level;
}
