// The inspect summary of a picture file (Targa, JPEG or BMP) as one JSON object, made
// with the same decoders the saver uses.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace veldmoor {

// JSON for the picture in bytes; the format is chosen by fileName's extension (".tga",
// ".jpg" or ".jpeg", ".bmp", letter case ignored). Keys: file, format, complete, error,
// width, height, components, pixelsCrc32 (the last four null when decoding failed).
std::string inspectImageJson(const std::string& fileName, std::span<const std::uint8_t> bytes);

}  // namespace veldmoor
