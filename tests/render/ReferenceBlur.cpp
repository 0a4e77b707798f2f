// The kernel of assets/2dBlur.frag, read for read. When the shader's kernel changes, this
// function changes with it; everything else in the tests stays.
#include "tests/render/ReferenceBlur.h"

#include <algorithm>

Rgbf referenceBlur(const PixelImage& sharp, int x, int y) {
    // The centre texel plus four linear reads on texel corners, clamped half a texel inside
    // the image. Offsets are the shader's, in texels, with its v upwards: y goes down here.
    struct Read {
        double dx;
        double dy;
        double weight;
    };
    const Read reads[] = {
        {0, 0, 1.0 / 17}, {1.5, -0.5, 4.0 / 17}, {-0.5, -1.5, 4.0 / 17}, {-1.5, 0.5, 4.0 / 17}, {0.5, 1.5, 4.0 / 17},
    };
    const double width = sharp.width();
    const double height = sharp.height();
    Rgbf sum = {0, 0, 0};
    for (const Read& r : reads) {
        const double sx = std::clamp(x + 0.5 + r.dx, 0.5, width - 0.5);
        const double sy = std::clamp(y + 0.5 + r.dy, 0.5, height - 0.5);
        const Rgbf c = sampleLinear(sharp, sx, sy);
        for (std::size_t k = 0; k < 3; ++k) sum[k] += r.weight * c[k];
    }
    return sum;
}
