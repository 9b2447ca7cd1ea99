// A placed copy of a static model's mesh hierarchy: one node per mesh with its own
// rotation angles and transforms, sharing the model's vertex range and index lists.
// Updated once per frame (node transforms, marker positions, emitter hand-off), then drawn.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "models/marker_node.h"
#include "models/maths.h"
#include "models/static_model.h"

namespace veldmoor {

// Receives each visible emitter marker during the instance update (the particle
// systems take the system's name from nameSuffix and burst at worldPosition).
using MarkerEmitter = std::function<void(const MarkerNode& marker)>;

struct InstanceNode {
    Vec3 position;  // pivot position relative to the instance origin, per update
    float angleX = 0.0f;  // degrees, set by callers by node name
    float angleY = 0.0f;
    float angleZ = 0.0f;
    Mat4 forwardMatrix;  // fromQuat(conjugate(localRotation)), per update
    Mat4 inverseMatrix;  // fromQuat(localRotation), per update
    Quat localRotation;
    Quat worldRotation;
    Vec3 pivot;
    MeshMaterial material;
    std::string name;
    std::string parentName;
    std::int32_t firstVertex = 0;
    std::int32_t endVertex = 0;
    std::int32_t childCount = 0;
    std::vector<std::int32_t> children;  // node indices, in index order
    std::int32_t markerCount = 0;
    std::vector<MarkerNode> markers;  // positions relative to this node's pivot
    std::uint8_t hasParent = 0;
    const std::uint32_t* indices = nullptr;  // the model's index list (the model outlives us)
    std::int32_t indexCount = 0;
};

struct ModelInstance {
    // Radius of the sphere around an emitter marker that must be in view for it to emit.
    static constexpr float emitterViewRadius = 175.0f;

    std::int32_t nodeCount = 0;
    std::vector<InstanceNode> nodes;
    Vec3 size;       // the model's size
    Vec3 position;   // world position of the model origin, written before each update
    Quat rotation;   // the placing node's rotation

    // Sets angleY (angleZ) of the first node named exactly nodeName; no such node: nothing.
    void setNodeAngleY(std::string_view nodeName, float degrees);
    void setNodeAngleZ(std::string_view nodeName, float degrees);
    // Recomputes the transforms of the "Hull" subtree and its markers' world positions,
    // handing each emitter marker whose 175-unit sphere is inside frustum to emit. No
    // "Hull": nothing happens.
    void updateInstance(const Frustum& frustum, const MarkerEmitter& emit);
    // Draws the "Hull" subtree from the vertex pool bound for this frame; leaves the
    // modelview matrix as it found it (to float accuracy) and draws nothing without a Hull.
    void drawInstance() const;

    // Index of the first node named "Hull", or -1.
    std::int32_t hullIndex() const;
};

// Fills instance (expected empty) from model: one node per mesh, markers moved relative
// to their mesh's pivot, children linked by parent name in index order. A link that
// would reach a node a second time from the Hull (a loop or a shared child in a corrupt
// file) is dropped, so updates and drawing always end.
void buildInstance(ModelInstance& instance, const StaticModel& model);

// The name of every model's root mesh.
inline constexpr std::string_view hullName = "Hull";

}  // namespace veldmoor
