// Reading an image between its pixels the way OpenGL's linear texture filter does, for
// tests that compute on the CPU what a filtered read of the offscreen image should show.
#pragma once

#include <array>

#include "tests/support/PixelImage.h"

using Rgbf = std::array<double, 3>;

// The linearly filtered colour at (x, y), in pixels from the image's top-left corner, so
// that pixel (i, j) has its centre at (i + 0.5, j + 0.5). Outside the centres the image
// repeats, as a texture with the default wrap mode does.
Rgbf sampleLinear(const PixelImage& image, double x, double y);
