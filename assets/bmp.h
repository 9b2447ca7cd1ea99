// BMP (DIB) decoding from memory: uncompressed 24-bit, 8-bit palettised and 32-bit
// pictures (plain or with byte-aligned bit fields), bottom-up or top-down. Pure.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "assets/image.h"

namespace veldmoor {

// Decodes a whole BMP file to 3-component red-green-blue rows in the order the file
// stores them (bottom row first for the usual bottom-up file, top row first for a
// top-down one); a 32-bit file loses its fourth byte. Returns nullopt for another
// layout or a file shorter than its headers claim; a short reason then goes to *error.
std::optional<Image> decodeBmp(std::span<const std::uint8_t> bytes, std::string* error = nullptr);

}  // namespace veldmoor
