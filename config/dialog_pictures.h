// The pictures of the dialogs and the preview (Bitmap 142 About, 143 preview, 144
// Options): the embedded BMP decoded top row first, or, while a build carries no such
// bitmap, a generated placeholder of the same size.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/picture_rows.h"
#include "platform/platform.h"

namespace veldmoor {

constexpr int kAboutBitmap = 142;
constexpr int kPreviewBitmap = 143;
constexpr int kOptionsBitmap = 144;

struct DialogPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // top row first, 3 bytes per pixel
    PictureRows rows() const { return {width, height, rgb}; }
};

// The bitmap resource `number` decoded, or the placeholder when it is missing or cannot
// be decoded (then with one warning line on stderr for an undecodable one).
DialogPicture dialogPicture(Platform& platform, int number);

// A BMP file decoded top row first; nullopt (and one warning line on stderr) when it
// cannot be decoded.
std::optional<DialogPicture> decodeDialogBitmap(std::span<const std::uint8_t> bytes);

// A visibly generated stand-in: a blue-green gradient with a light frame.
DialogPicture placeholderPicture(int width, int height);

}  // namespace veldmoor
