// Instances: building the node hierarchy from a model, and the per-frame update of node
// transforms and marker positions (with the hand-off of visible emitters).
#include "models/model_instance.h"

#include <cmath>

namespace veldmoor {

namespace {

// Drops child links that would reach a node a second time in a walk from root.
void pruneRevisits(ModelInstance& instance, std::int32_t root) {
    std::vector<bool> reached(instance.nodes.size(), false);
    std::vector<std::int32_t> stack{root};
    reached[static_cast<std::size_t>(root)] = true;
    while (!stack.empty()) {
        InstanceNode& node = instance.nodes[static_cast<std::size_t>(stack.back())];
        stack.pop_back();
        std::vector<std::int32_t> kept;
        for (const std::int32_t child : node.children) {
            if (reached[static_cast<std::size_t>(child)]) continue;
            reached[static_cast<std::size_t>(child)] = true;
            kept.push_back(child);
        }
        node.children = kept;
        node.childCount = static_cast<std::int32_t>(kept.size());
        for (auto it = kept.rbegin(); it != kept.rend(); ++it) stack.push_back(*it);
    }
}

void updateNode(ModelInstance& instance, std::int32_t index, Quat parentRotation, Vec3 parentPivot,
                Vec3 parentPosition) {
    InstanceNode& node = instance.nodes[static_cast<std::size_t>(index)];
    // Degrees to half radians, with pi taken as 3.14.
    const float hx = node.angleX * 3.14f / 360.0f;
    const float hy = node.angleY * 3.14f / 360.0f;
    const float hz = node.angleZ * 3.14f / 360.0f;
    const Quat qx{std::sin(hx), 0, 0, std::cos(hx)};
    const Quat qy{0, std::sin(hy), 0, std::cos(hy)};
    const Quat qz{0, 0, std::sin(hz), std::cos(hz)};
    node.localRotation = multiply(multiply(qy, qz), qx);
    node.worldRotation = multiply(parentRotation, node.localRotation);
    node.position = parentPosition + rotateVector(parentRotation, node.pivot - parentPivot);
    node.forwardMatrix = identityMat4;
    node.forwardMatrix.fromQuat(conjugate(node.localRotation));
    node.inverseMatrix = identityMat4;
    node.inverseMatrix.fromQuat(node.localRotation);
    for (const std::int32_t child : node.children) {
        updateNode(instance, child, node.worldRotation, node.pivot, node.position);
    }
}

void updateMarkers(ModelInstance& instance, std::int32_t index, const Frustum& frustum, const MarkerEmitter& emit) {
    InstanceNode& node = instance.nodes[static_cast<std::size_t>(index)];
    const Quat inverseRotation = conjugate(instance.rotation);
    for (MarkerNode& marker : node.markers) {
        // Rotated the way the drawing rotates the instance.
        const Vec3 r = rotateVector(inverseRotation, marker.position);
        marker.worldPosition = r + node.position + instance.position;
        const Vec3& w = marker.worldPosition;
        if (marker.type == markerTypeEmitter &&
            frustum.sphereVisible(w.x, w.y, w.z, ModelInstance::emitterViewRadius) && emit) {
            emit(marker);
        }
    }
    for (const std::int32_t child : node.children) updateMarkers(instance, child, frustum, emit);
}

}  // namespace

void buildInstance(ModelInstance& instance, const StaticModel& model) {
    instance.nodes.clear();
    instance.nodes.resize(model.meshes.size());
    instance.nodeCount = static_cast<std::int32_t>(model.meshes.size());
    instance.size = model.size;
    for (std::size_t i = 0; i < model.meshes.size(); ++i) {
        const ModelMesh& mesh = model.meshes[i];
        InstanceNode& node = instance.nodes[i];
        node.pivot = mesh.pivot;
        node.material = mesh.material;
        node.name = mesh.name;
        node.parentName = mesh.parentName;
        node.hasParent = mesh.hasParent;
        node.firstVertex = mesh.firstVertex;
        node.endVertex = mesh.endVertex;
        node.indices = mesh.indices.data();
        node.indexCount = static_cast<std::int32_t>(mesh.indices.size());
    }
    for (InstanceNode& node : instance.nodes) {
        for (const MarkerNode& marker : model.markers) {
            if (marker.parentName != node.name) continue;
            node.markers.push_back(marker);
            node.markers.back().position = marker.position - node.pivot;
            node.markerCount += 1;
        }
    }
    for (std::size_t s = 0; s < instance.nodes.size(); ++s) {
        InstanceNode& parent = instance.nodes[s];
        for (std::size_t j = 0; j < instance.nodes.size(); ++j) {
            const InstanceNode& node = instance.nodes[j];
            if (j != s && node.hasParent != 0 && node.parentName == parent.name) {
                parent.children.push_back(static_cast<std::int32_t>(j));
                parent.childCount += 1;
            }
        }
    }
    const std::int32_t hull = instance.hullIndex();
    if (hull >= 0) pruneRevisits(instance, hull);
}

std::int32_t ModelInstance::hullIndex() const {
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].name == hullName) return static_cast<std::int32_t>(i);
    }
    return -1;
}

void ModelInstance::setNodeAngleY(std::string_view nodeName, float degrees) {
    for (auto& node : nodes) {
        if (node.name == nodeName) {
            node.angleY = degrees;
            return;
        }
    }
}

void ModelInstance::setNodeAngleZ(std::string_view nodeName, float degrees) {
    for (auto& node : nodes) {
        if (node.name == nodeName) {
            node.angleZ = degrees;
            return;
        }
    }
}

void ModelInstance::updateInstance(const Frustum& frustum, const MarkerEmitter& emit) {
    const std::int32_t hull = hullIndex();
    if (hull < 0) return;
    updateNode(*this, hull, identityQuat, Vec3{}, Vec3{});
    updateMarkers(*this, hull, frustum, emit);
}

}  // namespace veldmoor
