// JPEG decoding through libjpeg, straight from memory: no temporary file is written.
// A corrupt or truncated file is a failed decode, never the end of the process.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "assets/image.h"

namespace veldmoor {

class Platform;

// Decodes a whole JPEG file held in memory to 3-component red-green-blue rows, top row
// first (a grey picture is expanded to RGB). Returns nullopt for data that is not a
// JPEG, is corrupt or truncated, or has a colour space other than grey or colour; a
// short reason then goes to *error when given.
std::optional<Image> decodeJpeg(std::span<const std::uint8_t> bytes, std::string* error = nullptr);

// Decodes the JPEG file at path. A file that cannot be opened shows the "Unable to load
// JPG File!" message (caption "Error") and gives nullopt.
std::optional<Image> decodeJpegFile(const std::string& path, Platform& platform, std::string* error = nullptr);

}  // namespace veldmoor
