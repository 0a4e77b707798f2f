// The backdrop of assets/2dBlur.frag, read for read and step for step, and its stretch over
// the window by the stretch program. When the shader's kernel or its dimming changes, this
// changes with it; everything else in the tests stays.
#include "tests/render/ReferenceBlur.h"

#include <algorithm>
#include <cmath>

namespace {

// The picture's size, in whose texels the blur is laid out whatever the image's size, and the
// blur program's target, a quarter of it each way.
constexpr int pictureWidth = 800;
constexpr int pictureHeight = 600;
constexpr int reduction = 4;

// The blurred and dimmed colour, in 0 to 1, of the texel of the blur's target whose centre
// lies on the picture's texel corner (cornerX, cornerY), from the picture's top-left, and
// at (cornerX, heightUp) from its bottom-left, as the shader counts.
Rgbf blurAt(const PixelImage& sharp, double cornerX, double cornerY) {
    const double width = sharp.width();
    const double height = sharp.height();
    const double scale = width / pictureWidth;
    // Each read of a block is n by n reads of a larger image, spread over the block.
    const int n = static_cast<int>(std::ceil(std::max(scale, height / pictureHeight)));
    const double spacing = 2.0 / n;
    // Eight linear reads round the corner. Offsets are the shader's, in picture texels, with
    // its v upwards: y goes down here.
    constexpr double reads[4][2] = {{7, 1}, {5, -5}, {3, 7}, {1, -3}};
    Rgbf blurred = {0, 0, 0};
    const double share = 8.0 * n * n * 255.0;
    for (const auto& r : reads) {
        for (int a = 0; a < n; ++a) {
            for (int b = 0; b < n; ++b) {
                const double ox = r[0] + (a + 0.5) * spacing - 1;
                const double oy = r[1] + (b + 0.5) * spacing - 1;
                for (const double sign : {1.0, -1.0}) {
                    const double sx = std::clamp((cornerX + sign * ox) * scale, 0.5, width - 0.5);
                    const double sy = std::clamp((cornerY - sign * oy) * height / pictureHeight, 0.5, height - 0.5);
                    const Rgbf c = sampleLinear(sharp, sx, sy);
                    for (std::size_t k = 0; k < 3; ++k) blurred[k] += c[k] / share;
                }
            }
        }
    }

    // The dimming: luminance as the channels squared, kept up to the clear colour's and
    // squeezed above it towards a ceiling that is lowest in an ellipse round the texts;
    // then half the colour goes.
    constexpr double weights[3] = {0.2126, 0.7152, 0.0722};
    constexpr double keptLuma = 0.0105;
    constexpr double ceilingOverBoard = 0.025;
    constexpr double ceilingBehindText = 0.015;
    const double ex = (cornerX - 400) / 260;
    const double ey = (pictureHeight - cornerY - 275) / 75;
    const double t = std::clamp((std::sqrt(ex * ex + ey * ey) - 1) / 0.8, 0.0, 1.0);
    const double behindText = 1 - t * t * (3 - 2 * t);
    const double ceiling = ceilingOverBoard + (ceilingBehindText - ceilingOverBoard) * behindText;
    double luma = 0;
    for (std::size_t k = 0; k < 3; ++k) luma += weights[k] * blurred[k] * blurred[k];
    const double above = std::max(luma - keptLuma, 0.0);
    const double target = keptLuma + above * ceiling / (above + ceiling);
    const double scaleDown = std::sqrt(target / std::max(luma, keptLuma));
    double grey = 0;
    for (std::size_t k = 0; k < 3; ++k) grey += weights[k] * blurred[k] * scaleDown;
    Rgbf backdrop{};
    for (std::size_t k = 0; k < 3; ++k) backdrop[k] = grey + (blurred[k] * scaleDown - grey) * 0.5;
    return backdrop;
}

}  // namespace

ReferenceBlur::ReferenceBlur(const PixelImage& sharp)
    : backdrop(pictureWidth / reduction, pictureHeight / reduction), shownWidth(sharp.width()),
      shownHeight(sharp.height()) {
    for (int j = 0; j < backdrop.height(); ++j) {
        for (int i = 0; i < backdrop.width(); ++i) {
            const Rgbf c = blurAt(sharp, reduction * i + reduction / 2, reduction * j + reduction / 2);
            unsigned char* texel = backdrop.at(i, j);
            for (std::size_t k = 0; k < 3; ++k) texel[k] = static_cast<unsigned char>(std::lround(255 * c[k]));
        }
    }
}

Rgbf ReferenceBlur::at(int x, int y) const {
    // The stretch program's linear read, held inside the target as it holds it.
    const double sx = std::clamp((x + 0.5) * backdrop.width() / shownWidth, 0.5, backdrop.width() - 0.5);
    const double sy = std::clamp((y + 0.5) * backdrop.height() / shownHeight, 0.5, backdrop.height() - 0.5);
    return sampleLinear(backdrop, sx, sy);
}
