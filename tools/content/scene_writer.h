// The scene file ("Models/test.bss"): lightmapped meshes with material tables, portals,
// camera paths, nodes and lights, in that order. encodeScene writes the records below.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/content/content_math.h"

namespace veldmoor::content {

struct SceneMaterialRecord {
    std::string textureName;  // "None" for an entry that only carries a range
    bool twoSided = false;
    std::optional<std::string> reflectionName;
    std::optional<std::string> illuminationName;
    std::int32_t firstCorner = 0;  // from the mesh's first corner
    std::int32_t cornerCount = 0;  // 0: no range
    std::int32_t materialIndex = 0;
};

struct SceneMeshRecord {
    std::string name;
    std::string parentName;  // "Scene Root" for a room
    std::vector<SceneMaterialRecord> materials;
    std::optional<std::string> lightmapName;
    std::vector<Float3> positions;
    std::vector<std::array<int, 3>> faces;
    std::vector<Float3> texCoords;
    std::vector<Float3> lightmapCoords;
    std::vector<std::array<int, 3>> texFaces;
    std::vector<std::array<int, 3>> lightmapFaces;
    std::vector<Float3> normals;  // three per face
};

struct PortalRecord {
    std::string roomName;    // the room the portal leads out of
    std::string targetName;  // the room it leads into
    std::vector<Float3> points;
    std::vector<std::array<int, 3>> triangles;
    Float3 normal;  // unit, pointing from the target room into roomName
};

struct CameraRecord {
    std::vector<Float3> positions;
    std::vector<Rotation> rotations;  // stored inverse of the camera's orientation
    std::vector<float> fieldsOfView;  // radians as the saver reads them (degrees / 28.648735)
};

struct NodeRecord {
    std::string name;
    std::string parentName;
    std::int32_t type = 0;  // 2 emitter, 3 static instance, 4 animated instance
    std::int32_t keyParam = 0;
    std::vector<Float3> positions;
    std::vector<Rotation> rotations;
};

struct LightRecord {
    Float3 position;
    Float3 colour;
    float reach = 0;
    float reserved = 1.0f;
    float intensity = 1.0f;
    float range = 0;
    std::vector<std::string> names;
};

struct SceneRecord {
    std::vector<SceneMeshRecord> meshes;
    std::vector<PortalRecord> portals;
    std::vector<CameraRecord> cameras;
    std::vector<NodeRecord> nodes;
    std::vector<LightRecord> lights;
};

// The file's bytes.
std::vector<std::uint8_t> encodeScene(const SceneRecord& scene);

}  // namespace veldmoor::content
