// The game-over backdrop (the blur and its dimming) worked out on the CPU from the offscreen
// image, to check the picture the blur program shows against.
#pragma once

#include "tests/support/LinearSampling.h"
#include "tests/support/PixelImage.h"

// The backdrop's colour of pixel (x, y) of the sharp offscreen image, in 0 to 255.
Rgbf referenceBlur(const PixelImage& sharp, int x, int y);
