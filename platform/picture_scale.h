// Pictures scaled for screens that draw more pixels per dialog unit: a dialog's controls
// grow with the screen's DPI, and its pictures have to grow with them.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/picture_rows.h"

namespace veldmoor {

struct ScaledPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // width * height * 3 bytes
    PictureRows rows() const { return {width, height, rgb}; }
};

// The picture scaled by numerator / denominator (sizes rounded to the nearest pixel, at
// least 1), filtered bilinearly with pixel centres aligned; a copy at 1 / 1. Empty when
// the picture is empty or its bytes are too short, or the factor is not positive.
ScaledPicture scalePicture(const PictureRows& picture, int numerator, int denominator);

}  // namespace veldmoor
