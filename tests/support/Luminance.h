// Relative luminance and contrast ratio of 8-bit sRGB colours, as WCAG defines them: how
// far apart two colours look in lightness, whatever their hues.
#pragma once

#include <algorithm>
#include <cmath>

namespace testgl {

inline double linearChannel(int level) {
    const double v = level / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

inline double relativeLuminance(int r, int g, int b) {
    return 0.2126 * linearChannel(r) + 0.7152 * linearChannel(g) + 0.0722 * linearChannel(b);
}

// From 1 (the same lightness) to 21 (black on white), whichever of the two is lighter.
inline double contrastRatio(double luminanceA, double luminanceB) {
    return (std::max(luminanceA, luminanceB) + 0.05) / (std::min(luminanceA, luminanceB) + 0.05);
}

}  // namespace testgl
