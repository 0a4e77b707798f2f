// Bilinear reads with repeat wrap, as OpenGL filters a GL_LINEAR texture.
#include "tests/support/LinearSampling.h"

#include <cmath>

namespace {

// sampleLinear blends the four pixels around a point by nearness, while wrap folds indices past an
// edge back in: -1 % 800 is -1 in C++, so the added size makes it 799.
int wrap(int i, int size) { return ((i % size) + size) % size; }

}  // namespace

Rgbf sampleLinear(const PixelImage& image, double x, double y) {
    // Centres lie at halves: x = 3.25 gives u = 2.75, so column 2 weighs 0.25 and column 3 weighs
    // 0.75.
    const double u = x - 0.5;
    const double v = y - 0.5;
    const double u0 = std::floor(u);
    const double v0 = std::floor(v);
    const double fu = u - u0;
    const double fv = v - v0;
    const int i0 = static_cast<int>(u0);
    const int j0 = static_cast<int>(v0);
    Rgbf sum = {0, 0, 0};
    for (int dj = 0; dj < 2; ++dj) {
        for (int di = 0; di < 2; ++di) {
            const double weight = (di ? fu : 1 - fu) * (dj ? fv : 1 - fv);
            const unsigned char* p = image.at(wrap(i0 + di, image.width()), wrap(j0 + dj, image.height()));
            for (int c = 0; c < 3; ++c) sum[static_cast<std::size_t>(c)] += weight * p[c];
        }
    }
    return sum;
}
