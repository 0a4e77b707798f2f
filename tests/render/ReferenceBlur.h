// The backdrop of the game-over and pause screens (the blur and its dimming) worked out on
// the CPU from the offscreen image, to check the picture the game shows against.
#pragma once

#include <vector>

#include "tests/support/LinearSampling.h"
#include "tests/support/PixelImage.h"

class ReferenceBlur {
public:
    // Works out the backdrop of this sharp offscreen image, of any size.
    explicit ReferenceBlur(const PixelImage& sharp);

    // The colour of pixel (x, y) of a window of the image's size (from its top-left
    // corner), in 0 to 255.
    Rgbf at(int x, int y) const;

private:
    // The blur program's target, as its 8-bit texels hold it.
    PixelImage backdrop;
    int shownWidth;
    int shownHeight;
};
