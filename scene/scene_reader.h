// Reads the bytes of a scene file (".bss") into plain records: meshes with their
// material entries and resolved corners, portals, camera keys, nodes and lights.
// Pure: no GL, no textures, no models; the loader builds the scene from the records.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "models/marker_node.h"
#include "models/maths.h"
#include "models/vertex_pool.h"

namespace veldmoor {

// One Material entry of a mesh: a material (names and flags) and, independently, a
// face range that uses the material of entry materialIndex.
struct SceneMaterialEntry {
    std::string textureName;
    bool twoSided = false;
    bool hasReflection = false;
    std::string reflectionName;
    bool hasIllumination = false;
    std::string illuminationName;
    std::int32_t firstCorner = 0;  // counted from the mesh's first corner
    std::int32_t cornerCount = 0;  // 0: the entry carries no range
    std::int32_t materialIndex = 0;
};

constexpr std::int32_t kMaxMaterialEntries = 320;  // the per-mesh material table
constexpr std::int32_t kMaxLightNames = 40;        // names kept per light

struct SceneMeshRecord {
    std::string name;
    std::string parentName;
    std::int32_t materialCount = 0;             // as stored
    std::vector<SceneMaterialEntry> materials;  // the first 320 entries
    bool tooManyMaterials = false;  // 320 or more entries were stored
    std::int32_t positionCount = 0;
    std::int32_t faceCount = 0;
    std::int32_t texCoordCount = 0;
    std::int32_t lightmapCoordCount = 0;
    std::int32_t texFaceCount = 0;
    bool hasLightmap = false;
    std::string lightmapName;
    Vec3 boundsMin{999999.0f, 999999.0f, 999999.0f};
    Vec3 boundsMax{-999999.0f, -999999.0f, -999999.0f};
    // Three corners per triangle, ready for the vertex pool (normals unit length,
    // lightmap coordinates 0 without a lightmap).
    std::vector<Vertex> corners;
};

struct ScenePortalRecord {
    std::string roomName;
    std::string targetName;
    std::vector<Vec3> points;                            // at least one
    std::vector<std::array<std::int32_t, 3>> triangles;  // indices into points
    Vec3 normal{};
};

struct SceneCameraRecord {
    std::vector<Vec3> positions;  // at least one key
    std::vector<Quat> rotations;  // as stored
    std::vector<float> fovs;      // radians
};

struct SceneLightRecord {
    Vec3 position{};
    float colour[3] = {0, 0, 0};
    float reach = 0.0f;
    float reserved = 0.0f;
    float intensity = 0.0f;
    float range = 0.0f;
    std::int32_t nameCount = 0;      // as stored
    std::vector<std::string> names;  // the first 40 of them
    bool tooManyNames = false;       // 40 or more names were stored
};

struct SceneRecords {
    std::vector<SceneMeshRecord> meshes;
    std::vector<ScenePortalRecord> portals;
    std::vector<SceneCameraRecord> cameras;
    std::vector<MarkerNode> nodes;  // every node, instances included, in file order
    std::vector<SceneLightRecord> lights;
};

struct SceneReadResult {
    SceneRecords records;  // empty when the file was refused
    bool ok = false;       // read without error (an empty or missing file reads as empty)
    bool complete = false;     // ok, and the last light ended exactly at the file's end
    std::size_t consumed = 0;  // bytes read
    std::string error;     // what was wrong, when not ok
};

// Reads a whole scene file. A truncated or inconsistent file (counts past the end,
// texFaceCount below faceCount, indices outside their arrays, face ranges outside
// their mesh, empty camera paths or portals) is refused: ok false, empty records,
// one warning line on stderr naming fileName and the byte.
SceneReadResult readSceneFile(std::span<const std::uint8_t> bytes, std::string_view fileName);

// The model name a node's name selects: the text after the first space, cut before
// its last space ("instance firepillar  03" gives "firepillar ").
std::string modelNameOf(std::string_view nodeName);

}  // namespace veldmoor
