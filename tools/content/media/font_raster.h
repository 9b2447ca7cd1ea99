// Anti-aliased text rendering with FreeType into a coverage mask, for the clock glyphs
// and the captions of the generated pictures.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace veldmoor::media {

constexpr const char* kDejaVuSansPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Coverage 0-1 per pixel, rows top row first.
struct CoverageMask {
    int width = 0;
    int height = 0;
    std::vector<float> alpha;

    CoverageMask(int w, int h) : width(w), height(h), alpha(static_cast<std::size_t>(w) * h, 0.0f) {}
    float at(int x, int y) const { return alpha[static_cast<std::size_t>(y) * width + x]; }
};

// The ink box of a text in pixels relative to the pen at the baseline (y grows downwards).
struct TextExtent {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    double advance = 0.0;
    bool empty() const { return right <= left || bottom <= top; }
};

class FontRaster {
public:
    // Opens the font file at an em size of pixelSize; ok() is false when it cannot be read.
    FontRaster(const std::string& path, int pixelSize);
    ~FontRaster();
    FontRaster(const FontRaster&) = delete;
    FontRaster& operator=(const FontRaster&) = delete;

    bool ok() const;
    // The ink box and advance of an ASCII text.
    TextExtent measure(std::string_view text) const;
    // Adds the text's coverage into the mask (the larger coverage wins) with the pen at
    // (penX, baselineY) in whole pixels.
    void draw(CoverageMask& mask, std::string_view text, int penX, int baselineY) const;

    struct Face;

private:
    std::unique_ptr<Face> face_;
};

}  // namespace veldmoor::media
