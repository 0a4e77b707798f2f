// The game-over blur worked out on the CPU from the offscreen image, to check the picture
// the blur program shows against.
#pragma once

#include "tests/support/LinearSampling.h"
#include "tests/support/PixelImage.h"

// The blurred colour of pixel (x, y) of the sharp offscreen image.
Rgbf referenceBlur(const PixelImage& sharp, int x, int y);
