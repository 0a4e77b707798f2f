// The game-over backdrop of assets/2dBlur.frag, read for read and step for step. When the
// shader's kernel or its dimming changes, this function changes with it; everything else in
// the tests stays.
#include "tests/render/ReferenceBlur.h"

#include <algorithm>
#include <cmath>

Rgbf referenceBlur(const PixelImage& sharp, int x, int y) {
    const double width = sharp.width();
    const double height = sharp.height();
    // Every pixel of a 2 by 2 quad (whole quads from the bottom-left corner, as the window
    // counts them) shows the mean of eight linear reads round the quad's centre, a texel
    // corner. Offsets are the shader's, in texels, with its v upwards: y goes down here.
    const int yUp = sharp.height() - 1 - y;
    const double centreX = (x & ~1) + 1;
    const double centreY = height - ((yUp & ~1) + 1);
    constexpr double reads[4][2] = {{7, 1}, {5, -5}, {3, 7}, {1, -3}};
    Rgbf blurred = {0, 0, 0};
    for (const auto& r : reads) {
        for (const double sign : {1.0, -1.0}) {
            const double sx = std::clamp(centreX + sign * r[0], 0.5, width - 0.5);
            const double sy = std::clamp(centreY - sign * r[1], 0.5, height - 0.5);
            const Rgbf c = sampleLinear(sharp, sx, sy);
            for (std::size_t k = 0; k < 3; ++k) blurred[k] += c[k] / (8 * 255.0);
        }
    }

    // The dimming: luminance as the channels squared, kept up to the clear colour's and
    // squeezed above it towards a ceiling that is lowest in an ellipse round the texts;
    // then half the colour goes.
    constexpr double weights[3] = {0.2126, 0.7152, 0.0722};
    constexpr double keptLuma = 0.0105;
    constexpr double ceilingOverBoard = 0.025;
    constexpr double ceilingBehindText = 0.015;
    const double ex = (x + 0.5 - 400) / 260;
    const double ey = (yUp + 0.5 - 275) / 75;
    const double t = std::clamp((std::sqrt(ex * ex + ey * ey) - 1) / 0.8, 0.0, 1.0);
    const double behindText = 1 - t * t * (3 - 2 * t);
    const double ceiling = ceilingOverBoard + (ceilingBehindText - ceilingOverBoard) * behindText;
    double luma = 0;
    for (std::size_t k = 0; k < 3; ++k) luma += weights[k] * blurred[k] * blurred[k];
    const double above = std::max(luma - keptLuma, 0.0);
    const double target = keptLuma + above * ceiling / (above + ceiling);
    const double scale = std::sqrt(target / std::max(luma, keptLuma));
    double grey = 0;
    for (std::size_t k = 0; k < 3; ++k) grey += weights[k] * blurred[k] * scale;
    Rgbf backdrop{};
    for (std::size_t k = 0; k < 3; ++k) backdrop[k] = 255 * (grey + (blurred[k] * scale - grey) * 0.5);
    return backdrop;
}
