// The inspect summary of a particle system file, made with the saver's own reader.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "tools/assets/json_writer.h"

namespace veldmoor {

// Writes the keys after "format" for a particle system: "complete" (the reader stopped
// exactly at the end of bytes), "error" (null, or why not), "layers" (as the reader
// keeps them: at most five, kinds other than billboard and streak left out). fileName
// names the file in the reader's warning line.
void inspectParticles(JsonWriter& json, std::span<const std::uint8_t> bytes, std::string_view fileName = "particles");

}  // namespace veldmoor
