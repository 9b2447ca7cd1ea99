// Instances: building the node hierarchy from a model, and the per-frame update of node
// transforms and marker positions (with the hand-off of visible emitters).
#include "models/model_instance.h"

#include <cmath>
#include <string_view>
#include <unordered_map>
#include <vector>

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

// The subtree of root in depth-first order, children in list order (parents before
// their children). Walked with a stack of our own: a model file can chain meshes deeper
// than the call stack would allow.
std::vector<std::int32_t> subtreeInOrder(const ModelInstance& instance, std::int32_t root) {
    std::vector<std::int32_t> order;
    std::vector<std::int32_t> stack{root};
    while (!stack.empty()) {
        const std::int32_t index = stack.back();
        stack.pop_back();
        order.push_back(index);
        const auto& children = instance.nodes[static_cast<std::size_t>(index)].children;
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }
    return order;
}

void updateNode(InstanceNode& node, Quat parentRotation, Vec3 parentPivot, Vec3 parentPosition) {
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
}

void updateMarkers(ModelInstance& instance, InstanceNode& node, const Frustum& frustum, const MarkerEmitter& emit) {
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
    // Both links go through an index by name, so a model of many meshes links in linear
    // time; the lists come out in the same order as comparing every pair would give.
    std::unordered_map<std::string_view, std::vector<std::size_t>> markersByParent;
    for (std::size_t m = 0; m < model.markers.size(); ++m) markersByParent[model.markers[m].parentName].push_back(m);
    for (InstanceNode& node : instance.nodes) {
        const auto found = markersByParent.find(node.name);
        if (found == markersByParent.end()) continue;
        for (const std::size_t m : found->second) {
            const MarkerNode& marker = model.markers[m];
            node.markers.push_back(marker);
            node.markers.back().position = marker.position - node.pivot;
            node.markerCount += 1;
        }
    }
    // Every node j with a parent becomes a child of each other node named like its parent,
    // visited in index order so that each children list is in index order.
    std::unordered_map<std::string_view, std::vector<std::size_t>> nodesByName;
    for (std::size_t s = 0; s < instance.nodes.size(); ++s) nodesByName[instance.nodes[s].name].push_back(s);
    for (std::size_t j = 0; j < instance.nodes.size(); ++j) {
        const InstanceNode& node = instance.nodes[j];
        if (node.hasParent == 0) continue;
        const auto parents = nodesByName.find(node.parentName);
        if (parents == nodesByName.end()) continue;
        for (const std::size_t s : parents->second) {
            if (s == j) continue;
            instance.nodes[s].children.push_back(static_cast<std::int32_t>(j));
            instance.nodes[s].childCount += 1;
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
    // Parents come before their children, so each node starts from its parent's new pose.
    const std::vector<std::int32_t> order = subtreeInOrder(*this, hull);
    updateNode(nodes[static_cast<std::size_t>(hull)], identityQuat, Vec3{}, Vec3{});
    for (const std::int32_t index : order) {
        const InstanceNode& parent = nodes[static_cast<std::size_t>(index)];
        for (const std::int32_t child : parent.children)
            updateNode(nodes[static_cast<std::size_t>(child)], parent.worldRotation, parent.pivot, parent.position);
    }
    for (const std::int32_t index : order) updateMarkers(*this, nodes[static_cast<std::size_t>(index)], frustum, emit);
}

}  // namespace veldmoor
