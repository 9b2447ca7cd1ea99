// The inspect summary of a picture file (Targa, JPEG or BMP), made with the same
// decoders the saver uses.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "tools/assets/json_writer.h"

namespace veldmoor {

// The picture format key of a file name: "tga" for ".tga", "jpeg" for ".jpg" or
// ".jpeg", "bmp" for ".bmp" (letter case ignored); empty for anything else.
std::string imageFormat(std::string_view fileName);

// Writes the keys after "format" for a picture of the given format key: "complete",
// "error", "width", "height", "components", "pixelsCrc32" (the last four null when
// decoding failed).
void inspectImage(JsonWriter& json, std::string_view format, std::span<const std::uint8_t> bytes);

// The whole JSON object for the picture in bytes, its format chosen by fileName.
std::string inspectImageJson(const std::string& fileName, std::span<const std::uint8_t> bytes);

}  // namespace veldmoor
