/*
 * Copies red, green, blue picture rows into a new DIB section one row at a time, because the two
 * sides differ in row padding and in channel order.
 */
#include "platform/win32/win32_bitmap.h"

#include <cstddef>
#include <cstdint>

namespace veldmoor {

HBITMAP makeBitmap(const PictureRows& picture) {
    // The cast makes the product a size_t instead of an int; a picture of 5 by 2 needs at least 30
    // bytes.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgb.size() < static_cast<std::size_t>(picture.width) * picture.height * 3)
        return nullptr;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = picture.width;
    info.bmiHeader.biHeight = -picture.height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits) return bitmap;
    // DIB rows are padded to a multiple of four bytes: a width of 5 gives 15 colour bytes and a
    // stride of 16.
    const std::size_t stride = (static_cast<std::size_t>(picture.width) * 3 + 3) & ~std::size_t{3};
    auto* rows = static_cast<std::uint8_t*>(bits);
    for (int y = 0; y < picture.height; ++y) {
        const std::uint8_t* from = picture.rgb.data() + static_cast<std::size_t>(y) * picture.width * 3;
        std::uint8_t* to = rows + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < picture.width; ++x) {  // DIB pixels are blue, green, red
            to[x * 3] = from[x * 3 + 2];
            to[x * 3 + 1] = from[x * 3 + 1];
            to[x * 3 + 2] = from[x * 3];
        }
    }
    GdiFlush();
    return bitmap;
}

}  // namespace veldmoor
