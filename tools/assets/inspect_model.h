// The inspect summaries of static models (".BSM"), animated meshes (".BSA") and their
// animations ("_anim.BSA") as one JSON object, made with the saver's own readers.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace veldmoor {

// Whether fileName names a model file this module summarises (".bsm", ".bsa",
// "_anim.bsa", letter case ignored).
bool isModelFileName(const std::string& fileName);

// JSON for the model file in bytes, the format chosen by fileName ("_anim.BSA":
// bsa-anim, ".BSA": bsa, ".BSM": bsm). Keys: file, format, complete, error, then the
// format's own (meshes, markers, size / texture, vertices, faces, uvs, bones, roots /
// frames, tracks). A rejected file gives the reader's empty record and its error.
std::string inspectModelJson(const std::string& fileName, std::span<const std::uint8_t> bytes);

}  // namespace veldmoor
