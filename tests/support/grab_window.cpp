// Saves an X window's current contents as an RGB image: grab_window WINDOW_ID OUT.png|OUT.ppm
// Used by the end-to-end tests (PPM, easy to read back) and for screenshots (PNG).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stb_image_write.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The program copies a window's pixels from the X server into a packed RGB buffer with rows from
// the top, then writes that buffer to the given path. A name ending in .ppm selects PPM, and any
// other name gives PNG. The server's image and the connection are released before writing, since
// the buffer then holds all that is needed. The exit status is 2 for a wrong argument count and 1
// for a reported failure.
bool endsWith(const char* text, const char* suffix) {
    const std::size_t n = std::strlen(text);
    const std::size_t m = std::strlen(suffix);
    return n >= m && std::strcmp(text + n - m, suffix) == 0;
}

bool writePpm(const char* path, int w, int h, const std::vector<unsigned char>& rgb) {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return false;
    std::fprintf(file, "P6\n%d %d\n255\n", w, h);
    const bool written = std::fwrite(rgb.data(), 1, rgb.size(), file) == rgb.size();
    // Closing flushes buffered bytes, so a full disk may show only here; fclose stands first so
    // that it runs even after a short write.
    return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: grab_window WINDOW_ID OUT.png|OUT.ppm\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "grab_window: no display\n");
        return 1;
    }
    // Base 0 takes the id in decimal or, with a 0x prefix, in hexadecimal.
    const Window window = static_cast<Window>(std::strtoul(argv[1], nullptr, 0));
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) {
        std::fprintf(stderr, "grab_window: no such window\n");
        return 1;
    }
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        std::fprintf(stderr, "grab_window: cannot read the window\n");
        return 1;
    }
    const int w = attributes.width;
    const int h = attributes.height;
    std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            unsigned char* out = &rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 3];
            // The shifts match masks of 0xff0000, 0xff00 and 0xff: pixel 0x336699 gives 0x33, 0x66
            // and 0x99.
            out[0] = static_cast<unsigned char>((pixel & image->red_mask) >> 16);
            out[1] = static_cast<unsigned char>((pixel & image->green_mask) >> 8);
            out[2] = static_cast<unsigned char>(pixel & image->blue_mask);
        }
    }
    XDestroyImage(image);
    XCloseDisplay(display);
    if (endsWith(argv[2], ".ppm")) return writePpm(argv[2], w, h, rgb) ? 0 : 1;
    return stbi_write_png(argv[2], w, h, 3, rgb.data(), w * 3) ? 0 : 1;
}
