// The static model file (".BSM"): a list of textured meshes with pivots and a list of
// marker points. Records here hold what the generator builds; encodeStaticModel writes
// them in file order.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/content/content_math.h"

namespace veldmoor::content {

struct ModelMeshRecord {
    std::string baseTexture;
    std::optional<std::string> reflectionTexture;
    std::optional<std::string> illuminationTexture;
    std::string name;
    std::string parentName;  // "Scene Root" for the roots ("Hull", "CollMesh")
    Float3 pivot;
    std::vector<Float3> positions;       // model space
    std::vector<std::array<int, 3>> faces;
    std::vector<Float3> uvs;             // u, v, w (w unused)
    std::vector<std::array<int, 3>> uvFaces;
    std::vector<Float3> normals;         // three per face, corner order
};

struct ModelMarkerRecord {
    Float3 position;
    std::string name;        // "emit " + particle system name
    std::string parentName;  // the mesh it hangs from
    Rotation rotation;
    std::int32_t type = 2;
};

struct StaticModelRecord {
    std::vector<ModelMeshRecord> meshes;
    std::vector<ModelMarkerRecord> markers;
};

// The file's bytes.
std::vector<std::uint8_t> encodeStaticModel(const StaticModelRecord& model);

}  // namespace veldmoor::content
