// An image read back from OpenGL as 8-bit RGB, addressed like the window's text coordinates:
// pixels from the top-left corner, y downwards. The one read-back that the tests share.
#pragma once

#include <GL/glew.h>

#include <vector>

class PixelImage {
public:
    static constexpr int windowWidth = 800;
    static constexpr int windowHeight = 600;

    // Makes the window (framebuffer 0) the target with a viewport over width by height
    // pixels and fills it with one colour, channels in 0 to 1.
    static void clearWindow(float red = 0, float green = 0, float blue = 0, int width = windowWidth,
                            int height = windowHeight);

    // The current context's window back buffer as drawn so far, before any swap.
    static PixelImage window(int width = windowWidth, int height = windowHeight);
    // Colour attachment 0 of a framebuffer object.
    static PixelImage framebuffer(GLuint framebuffer, int width = windowWidth, int height = windowHeight);
    // An image of one colour, for images computed on the CPU.
    PixelImage(int width, int height);

    int width() const { return w; }
    int height() const { return h; }
    bool inside(int x, int y) const { return x >= 0 && x < w && y >= 0 && y < h; }
    // The three channels of pixel (x, y).
    const unsigned char* at(int x, int y) const;
    unsigned char* at(int x, int y);
    // Whether pixel (x, y) holds this colour, each channel within the tolerance.
    bool holds(int x, int y, const unsigned char (&rgb)[3], int tolerance) const;
    // Whether any channel of pixel (x, y) is above the level.
    bool lit(int x, int y, int level) const;

    bool operator==(const PixelImage& other) const { return w == other.w && h == other.h && rgb == other.rgb; }
    bool operator!=(const PixelImage& other) const { return !(*this == other); }

private:
    // Reads the bound read framebuffer's selected read buffer.
    static PixelImage readBound(int width, int height);

    int w;
    int h;
    std::vector<unsigned char> rgb;  // rows from the top
};
