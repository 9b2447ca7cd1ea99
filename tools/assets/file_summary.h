// `veldmoor-assets inspect`: one JSON object describing a media file as the saver's
// readers see it. The format is chosen by the file name.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "tools/assets/json_writer.h"

namespace veldmoor {

// The format key of a file name ("rar", "bsm", ...), letter case ignored; empty when
// no reader takes such a file.
std::string inspectFormat(std::string_view fileName);

// The JSON text for the file's bytes; nullopt when the format is unknown.
std::optional<std::string> inspectFile(std::string_view fileName, std::span<const std::uint8_t> bytes);

// Writes the keys after "format" for an archive: "complete", "error", "solid", "entries".
void inspectRar(JsonWriter& json, std::span<const std::uint8_t> bytes);

}  // namespace veldmoor
