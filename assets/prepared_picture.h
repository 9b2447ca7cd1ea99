// A picture made ready for upload without GL: decoded (Targa, JPEG or BMP), its mipmap
// levels built and its opacity known. Used by the texture manager on the render thread
// and by the picture prefetch on worker threads.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "assets/image.h"
#include "assets/mip_chain.h"

namespace veldmoor {

enum class PictureFormat { Targa, Jpeg, Bmp };

struct PreparedPicture {
    PictureFormat format = PictureFormat::Targa;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t components = 0;  // as decoded: 3 or 4
    // Every texel has full alpha (or the picture has none); a BMP, uploaded with an
    // alpha channel of its own making, never counts as opaque.
    bool opaque = false;
    MipChain chain;  // the RGBA levels; empty when a side is not a power of two
    Image image;     // the decoded picture, kept only when the chain is empty
};

// Decodes bytes as format and builds the levels. nullopt with the reason when the bytes
// are empty or do not decode.
std::optional<PreparedPicture> preparePicture(std::span<const std::uint8_t> bytes, PictureFormat format,
                                              std::string* reason = nullptr);

}  // namespace veldmoor
