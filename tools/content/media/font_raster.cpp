// FreeType rendering: each character is loaded, rendered to an 8-bit anti-aliased bitmap
// and placed at the pen position; kerning is not applied (single glyphs and short captions).
#include "tools/content/media/font_raster.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <climits>

namespace veldmoor::media {

// Holds the FreeType handles behind FontRaster, keeping that library out of the header. The
// constructor opens the library and then the font; a null face marks failure, which ok() reports
// and which makes measure and draw do nothing. Both walk the text with the same pen steps, so a
// caller can measure first and use the box to choose where to draw.
struct FontRaster::Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

FontRaster::FontRaster(const std::string& path, int pixelSize) : face_(std::make_unique<Face>()) {
    if (FT_Init_FreeType(&face_->library) != 0) {
        face_->library = nullptr;
        return;
    }
    if (FT_New_Face(face_->library, path.c_str(), 0, &face_->face) != 0 ||
        FT_Set_Pixel_Sizes(face_->face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
        // A face that opened but could not be sized is released and cleared, so ok() is false and
        // the destructor does not release it again.
        if (face_->face) FT_Done_Face(face_->face);
        face_->face = nullptr;
    }
}

FontRaster::~FontRaster() {
    // The face goes first, because closing the library also destroys its faces.
    if (face_->face) FT_Done_Face(face_->face);
    if (face_->library) FT_Done_FreeType(face_->library);
}

bool FontRaster::ok() const { return face_->face != nullptr; }

TextExtent FontRaster::measure(std::string_view text) const {
    // Inverted limits let the first glyph with ink set every side; a left still at INT_MAX
    // afterwards means there was none.
    TextExtent extent{INT_MAX, INT_MAX, INT_MIN, INT_MIN, 0.0};
    if (!ok()) return {};
    double pen = 0.0;
    for (char c : text) {
        // A character that fails to load is skipped and does not move the pen.
        if (FT_Load_Char(face_->face, static_cast<unsigned char>(c), FT_LOAD_RENDER) != 0) continue;
        FT_GlyphSlot slot = face_->face->glyph;
        if (slot->bitmap.width > 0 && slot->bitmap.rows > 0) {
            int x0 = static_cast<int>(pen) + slot->bitmap_left;
            // FreeType measures the bitmap's top upwards from the baseline, while y here grows
            // downwards.
            int y0 = -slot->bitmap_top;
            extent.left = std::min(extent.left, x0);
            extent.top = std::min(extent.top, y0);
            extent.right = std::max(extent.right, x0 + static_cast<int>(slot->bitmap.width));
            extent.bottom = std::max(extent.bottom, y0 + static_cast<int>(slot->bitmap.rows));
        }
        // Advances are in 1/64 pixel: 1632 moves the pen 25.5. The fraction is kept so that
        // rounding does not build up along the text.
        pen += slot->advance.x / 64.0;
    }
    extent.advance = pen;
    if (extent.left == INT_MAX) return TextExtent{0, 0, 0, 0, pen};
    return extent;
}

void FontRaster::draw(CoverageMask& mask, std::string_view text, int penX, int baselineY) const {
    if (!ok()) return;
    double pen = penX;
    for (char c : text) {
        if (FT_Load_Char(face_->face, static_cast<unsigned char>(c), FT_LOAD_RENDER) != 0) continue;
        FT_GlyphSlot slot = face_->face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        int x0 = static_cast<int>(pen) + slot->bitmap_left;
        int y0 = baselineY - slot->bitmap_top;
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            int y = y0 + static_cast<int>(row);
            if (y < 0 || y >= mask.height) continue;
            for (unsigned col = 0; col < bitmap.width; ++col) {
                int x = x0 + static_cast<int>(col);
                if (x < 0 || x >= mask.width) continue;
                // Rows are stepped by pitch, not width, since they may be padded.
                float value = bitmap.buffer[static_cast<int>(row) * bitmap.pitch + static_cast<int>(col)] / 255.0f;
                float& cell = mask.alpha[static_cast<std::size_t>(y) * mask.width + x];
                cell = std::max(cell, value);
            }
        }
        pen += slot->advance.x / 64.0;
    }
}

}  // namespace veldmoor::media
