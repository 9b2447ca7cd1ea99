// The inspect summaries of static models (".BSM"), animated meshes (".BSA") and their
// animations ("_anim.BSA"), made with the saver's own readers.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "tools/assets/json_writer.h"

namespace veldmoor {

// The inspect format key of a model file name: "bsa-anim" ("_anim.bsa"), "bsa",
// "bsm", letter case ignored; empty for any other name.
std::string modelFormat(std::string_view fileName);

// Writes the keys after "format" for the model file in bytes: complete, error, then
// meshes, markers, size (bsm) / texture, vertices, faces, uvs, bones, roots (bsa) /
// frames, tracks (bsa-anim). A rejected file gives the reader's empty record and its
// error. format is modelFormat(fileName).
void inspectModel(JsonWriter& json, std::string_view format, std::string_view fileName,
                  std::span<const std::uint8_t> bytes);

// The whole JSON object (file, format, then inspectModel's keys) for a model file name.
std::string inspectModelJson(std::string_view fileName, std::span<const std::uint8_t> bytes);

}  // namespace veldmoor
