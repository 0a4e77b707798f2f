// Reading the window's back buffer, before any swap, for checks on what a frame shows.
#include "tests/text/WindowPixels.h"

#include <GL/glew.h>

#include <cstdlib>

// Clears the back buffer and copies it into memory, where single pixels can be compared. The order
// is clearWindow, draw, then construct: the object is a snapshot and does not see later drawing.
// The colour checks go through at, which expects x and y inside the window.
void WindowPixels::clearWindow() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

WindowPixels::WindowPixels() : rgb(static_cast<std::size_t>(width * height * 3)) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    // Rows are stored without padding, as the offset in at assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
}

const unsigned char* WindowPixels::at(int x, int y) const {
    // OpenGL's rows start at the bottom.
    return rgb.data() + ((height - 1 - y) * width + x) * 3;
}

bool WindowPixels::holds(int x, int y, const unsigned char (&colour)[3], int tolerance) const {
    const unsigned char* pixel = at(x, y);
    for (int c = 0; c < 3; ++c) {
        if (std::abs(pixel[c] - colour[c]) > tolerance) return false;
    }
    return true;
}

bool WindowPixels::lit(int x, int y, int level) const {
    const unsigned char* pixel = at(x, y);
    return pixel[0] > level || pixel[1] > level || pixel[2] > level;
}
