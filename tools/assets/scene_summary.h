// inspect for scene files (".bss"): the records as the saver's scene reader and
// builder see them (meshes with their face groups, portals, cameras, nodes, lights).
#pragma once

#include <cstdint>
#include <span>

#include "tools/assets/json_writer.h"

namespace veldmoor {

// Writes the keys after "format" for a scene: "complete", "error", "meshes",
// "visibilityMesh", "portals", "cameras", "nodes", "lights". A refused file gives
// empty lists and the reader's error.
void inspectScene(JsonWriter& json, std::span<const std::uint8_t> bytes);

}  // namespace veldmoor
