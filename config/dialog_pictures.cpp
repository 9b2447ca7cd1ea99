/*
 * Supplies the pixels of a dialog picture from its resource number. dialogPicture first settles a
 * fallback size, then looks up the resource and hands its bytes to decodeDialogBitmap; if either
 * step yields nothing, placeholderPicture draws a gradient of the fallback size.
 */
#include "config/dialog_pictures.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "assets/bmp.h"

namespace veldmoor {
namespace {

struct BitmapSize {
    int number;
    int width;
    int height;
};
// These sizes serve the placeholder alone; a decoded bitmap brings its own. A number not listed
// here gets 64 by 64.
constexpr BitmapSize kSizes[] = {{kAboutBitmap, 70, 70}, {kPreviewBitmap, 154, 120}, {kOptionsBitmap, 208, 150}};

// A BMP's info header stores a negative height for a top-down picture.
bool storedTopDown(std::span<const std::uint8_t> bytes) {
    // The height sits at offset 22, after the 14-byte file header and 8 bytes of the info header,
    // so 26 bytes are needed to read it.
    if (bytes.size() < 26) return false;
    std::int32_t height = 0;
    std::memcpy(&height, bytes.data() + 22, sizeof height);
    return height < 0;
}

}  // namespace

DialogPicture placeholderPicture(int width, int height) {
    DialogPicture picture{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &picture.rgb[(static_cast<std::size_t>(y) * width + x) * 3];
            const bool frame = x < 2 || y < 2 || x >= width - 2 || y >= height - 2;
            // Integer arithmetic that stays within a byte: at width 70 the last column inside the
            // frame is x = 67, giving 20 + 57 = 77.
            p[0] = frame ? 230 : static_cast<std::uint8_t>(20 + 60 * x / width);
            p[1] = frame ? 230 : static_cast<std::uint8_t>(60 + 120 * y / height);
            p[2] = frame ? 230 : 150;
        }
    }
    return picture;
}

std::optional<DialogPicture> decodeDialogBitmap(std::span<const std::uint8_t> bytes) {
    std::string error;
    const auto image = decodeBmp(bytes, &error);
    // The row copy below counts three bytes per pixel, so an image with another component count is
    // refused.
    if (!image || image->components != 3 || image->width <= 0 || image->height <= 0) {
        std::fprintf(stderr, "veldmoor3d: dialogs: bitmap not decoded (%s)\n", error.c_str());
        return std::nullopt;
    }
    DialogPicture picture{image->width, image->height, image->pixels};
    if (!storedTopDown(bytes)) {
        const std::size_t row = static_cast<std::size_t>(image->width) * 3;
        // Row y comes from row height - 1 - y: of three rows, 0 takes 2, 1 stays and 2 takes 0.
        // Reading from image rather than picture keeps rows already overwritten out of the copy.
        for (int y = 0; y < image->height; ++y)
            std::memcpy(&picture.rgb[y * row], &image->pixels[(image->height - 1 - y) * row], row);
    }
    return picture;
}

DialogPicture dialogPicture(Platform& platform, int number) {
    int width = 64;
    int height = 64;
    for (const BitmapSize& s : kSizes)
        if (s.number == number) width = s.width, height = s.height;
    const auto bytes = platform.findResource("Bitmap", number);
    if (bytes.empty()) return placeholderPicture(width, height);
    if (auto picture = decodeDialogBitmap(bytes)) return *std::move(picture);
    return placeholderPicture(width, height);
}

}  // namespace veldmoor
