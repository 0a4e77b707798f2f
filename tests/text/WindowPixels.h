// The test window's back buffer read back as RGB, addressed like text coordinates: pixels
// from the top-left corner, y downwards.
#pragma once

#include <vector>

class WindowPixels {
public:
    static constexpr int width = 800;
    static constexpr int height = 600;

    // Makes the window the target with an 800 by 600 viewport and clears it to black.
    static void clearWindow();

    // Reads the back buffer as it is now.
    WindowPixels();

    const unsigned char* at(int x, int y) const;
    // Whether pixel (x, y) holds this colour, each channel within the tolerance.
    bool holds(int x, int y, const unsigned char (&rgb)[3], int tolerance) const;
    // Whether any channel of pixel (x, y) is above the level.
    bool lit(int x, int y, int level) const;

private:
    std::vector<unsigned char> rgb;
};
