/*
 * Resamples a picture by walking the output pixels and looking back into the source. The output
 * size is fixed first, and the steps between source positions follow from it. Each output pixel
 * then blends two source pixels across in two rows, and those two results downwards.
 */
#include "platform/picture_scale.h"

#include <algorithm>
#include <cmath>

namespace veldmoor {

ScaledPicture scalePicture(const PictureRows& picture, int numerator, int denominator) {
    ScaledPicture out;
    if (picture.width <= 0 || picture.height <= 0 || numerator <= 0 || denominator <= 0 ||
        picture.rgb.size() < static_cast<std::size_t>(picture.width) * picture.height * 3)
        return out;
    // Rounds halves up in whole numbers: 5 pixels at 3 / 2 give (5 * 3 * 2 + 2) / 4 = 8.
    auto scaled = [&](int size) {
        return std::max(1, static_cast<int>((static_cast<long long>(size) * numerator * 2 + denominator) /
                                            (2LL * denominator)));
    };
    out.width = scaled(picture.width);
    out.height = scaled(picture.height);
    out.rgb.resize(static_cast<std::size_t>(out.width) * out.height * 3);
    // Taken from the rounded sizes, not the factor, so the output spans the whole source.
    const double sx = static_cast<double>(picture.width) / out.width;
    const double sy = static_cast<double>(picture.height) / out.height;
    // The source position of an output pixel's centre, clamped to the outer pixel centres.
    auto source = [](int at, double step, int size, int& first, double& weight) {
        // From 2 pixels to 4 the step is 0.5, and the positions are 0 (clamped from -0.25), 0.25,
        // 0.75 and 1.
        const double p = std::clamp((at + 0.5) * step - 0.5, 0.0, static_cast<double>(size - 1));
        first = std::min(static_cast<int>(p), size - 1);
        weight = p - first;
    };
    for (int y = 0; y < out.height; ++y) {
        int y0 = 0;
        double wy = 0;
        source(y, sy, picture.height, y0, wy);
        // On the last row both rows are the same, which keeps the read inside the picture.
        const int y1 = std::min(y0 + 1, picture.height - 1);
        for (int x = 0; x < out.width; ++x) {
            int x0 = 0;
            double wx = 0;
            source(x, sx, picture.width, x0, wx);
            const int x1 = std::min(x0 + 1, picture.width - 1);
            auto at = [&](int px, int py, int c) {
                return static_cast<double>(picture.rgb[(static_cast<std::size_t>(py) * picture.width + px) * 3 + c]);
            };
            for (int c = 0; c < 3; ++c) {
                const double top = at(x0, y0, c) + (at(x1, y0, c) - at(x0, y0, c)) * wx;
                const double bottom = at(x0, y1, c) + (at(x1, y1, c) - at(x0, y1, c)) * wx;
                out.rgb[(static_cast<std::size_t>(y) * out.width + x) * 3 + c] =
                    static_cast<std::uint8_t>(std::lround(top + (bottom - top) * wy));
            }
        }
    }
    return out;
}

}  // namespace veldmoor
