// Targa decoding from memory: uncompressed and run-length true-colour pictures of 24
// and 32 bits, and uncompressed 16-bit x1r5g5b5 ones. Pure: bytes in, an Image out.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "assets/image.h"

namespace veldmoor {

// Decodes a whole Targa file. Rows stay in file order (the origin bit is not applied).
// Returns nullopt for an unsupported depth or type, or for a file that holds fewer
// pixels than its header claims; then a short reason goes to *error when given.
std::optional<Image> decodeTarga(std::span<const std::uint8_t> bytes, std::string* error = nullptr);

}  // namespace veldmoor
