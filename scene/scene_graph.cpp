#include "scene/scene_graph.h"

#include <algorithm>
#include <climits>
#include <deque>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <GL/glew.h>

namespace veldmoor {

namespace {

// Moves the meshes whose first face group is additive behind the others, exactly as
// this pairwise pass over the list would:
//   for i, for j (both over the whole list, re-reading it as it changes):
//     if object i is opaque and object j additive (both with face groups): swap them.
// At step i an opaque object is swapped once, with the additive object at the lowest
// position; objects without face groups never move. The lowest additive position is
// either one already passed (kept in a queue, lowest first) or the next one ahead, so
// one pass with a queue and a forward pointer gives the same order in linear time.
void orderByBlending(std::vector<std::unique_ptr<SceneObject>>& objects) {
    enum class Blend { None, Opaque, Additive };
    auto blendOf = [&](std::size_t k) {
        const SceneObject& object = *objects[k];
        if (object.faceGroups.empty()) return Blend::None;
        return object.faceGroups.front().additive ? Blend::Additive : Blend::Opaque;
    };
    const std::size_t count = objects.size();
    std::deque<std::size_t> additiveBehind;  // additive positions below i, lowest first
    std::size_t ahead = 0;                    // search start for the next additive position above i
    for (std::size_t i = 0; i < count; ++i) {
        const Blend blend = blendOf(i);
        if (blend == Blend::Additive) {
            additiveBehind.push_back(i);
            continue;
        }
        if (blend != Blend::Opaque) continue;
        std::size_t j = count;
        if (!additiveBehind.empty()) {
            j = additiveBehind.front();
            additiveBehind.pop_front();
        } else {
            // Positions above i change only by such swaps (additive to opaque), so the
            // search never has to look back.
            ahead = std::max(ahead, i + 1);
            while (ahead < count && blendOf(ahead) != Blend::Additive) ++ahead;
            j = ahead;
        }
        if (j == count) continue;  // no additive object left to swap with
        std::swap(objects[i], objects[j]);
        additiveBehind.push_back(i);  // the highest position so far: the queue stays sorted
    }
}

}  // namespace

void linkScene(SceneFile& scene, bool occlusionQueries) {
    auto& objects = scene.objects;
    const std::size_t count = objects.size();
    orderByBlending(objects);
    // Name lookups in list order, so each parent sees its children, portals and nodes
    // in the order of their lists (and a repeated name links to the last object of it).
    std::unordered_map<std::string_view, std::vector<SceneObject*>> childrenByParent;
    for (auto& child : objects) childrenByParent[child->parentName].push_back(child.get());
    std::unordered_map<std::string_view, std::vector<Portal*>> portalsByRoom, portalsByTarget;
    for (auto& portal : scene.portals) {
        portalsByRoom[portal->roomName].push_back(portal.get());
        portalsByTarget[portal->targetName].push_back(portal.get());
    }
    std::unordered_map<std::string_view, std::vector<std::int32_t>> nodesByParent;
    for (std::size_t n = 0; n < scene.nodes.size(); ++n) {
        if (scene.nodes[n]->type != 1) nodesByParent[scene.nodes[n]->parentName].push_back(static_cast<std::int32_t>(n));
    }
    auto listed = [](auto& map, const std::string& name) -> decltype(&map.begin()->second) {
        const auto it = map.find(name);
        return it == map.end() ? nullptr : &it->second;
    };
    for (auto& parent : objects) {
        if (auto* children = listed(childrenByParent, parent->name)) {
            for (SceneObject* child : *children) {
                parent->childObjects.push_back(child);
                child->parentVisible = parent.get();
            }
        }
        if (auto* leaving = listed(portalsByRoom, parent->name)) {
            for (Portal* portal : *leaving) parent->portals.push_back(portal);
        }
        if (auto* entering = listed(portalsByTarget, parent->name)) {
            for (Portal* portal : *entering) portal->targetRoom = parent.get();
        }
        if (auto* nodes = listed(nodesByParent, parent->name)) {
            for (std::int32_t n : *nodes) parent->childNodes.push_back(n);
        }
    }
    scene.rooms.clear();
    scene.others.clear();
    scene.frameObjects.clear();
    scene.frameNodes.clear();
    scene.keyframedObjects.clear();
    for (std::size_t i = 0; i < count; ++i) {
        SceneObject* object = objects[i].get();
        object->objectIndex = static_cast<std::int32_t>(i);
        object->visible = false;
        object->unprocessed = true;
        object->inFrame = false;
        if (object->hasKeys) scene.keyframedObjects.push_back(object);
        if (object->isRoom) {
            scene.rooms.push_back(object);
        } else {
            if (occlusionQueries) glGenQueriesARB(1, &object->queryId);
            scene.others.push_back(object);
        }
    }
    scene.roomIndex.build(scene.rooms);
    if (occlusionQueries) {
        for (auto& portal : scene.portals) glGenQueriesARB(1, &portal->queryId);
    }
}

void assignLights(SceneFile& scene) {
    for (auto& object : scene.objects) {
        if (object->hasLightmap) continue;
        const bool isMesh = !object->isStaticInstance && !object->isAnimatedInstance;
        for (const auto& light : scene.lights) {
            if (static_cast<int>(object->lights.size()) >= kMaxObjectLights) break;
            bool reaches = false;
            if (isMesh) {
                const float w = light->position[3];
                const float p[3] = {light->position[0] / w, light->position[1] / w, light->position[2] / w};
                const float lo[3] = {object->boundsMin.x, object->boundsMin.y, object->boundsMin.z};
                const float hi[3] = {object->boundsMax.x, object->boundsMax.y, object->boundsMax.z};
                const float margin = 2.0f * light->reach;
                reaches = true;
                for (int axis = 0; axis < 3; ++axis) {
                    if (!(lo[axis] - margin < p[axis] && p[axis] < hi[axis] + margin)) reaches = false;
                }
            }
            if (!reaches) {
                for (const std::string& name : light->names) {
                    if (name == object->name) {
                        reaches = true;
                        break;
                    }
                }
            }
            if (reaches) object->lights.push_back(light.get());
        }
    }
}

void finishLoading(SceneFile& scene, bool occlusionQueries, bool vertexBuffers, VertexPool& pool,
                   RandomGenerator& random, std::uint32_t milliseconds) {
    scene.useOcclusionQueries = occlusionQueries;
    scene.useVertexBuffers = vertexBuffers;
    if (vertexBuffers) pool.upload(true);
    chooseFirstCamera(scene, random, milliseconds);
}

void beginFrame(SceneFile& scene) {
    // Every object the last frame did not touch is already unprocessed and hidden.
    for (SceneObject* object : scene.frameObjects) {
        object->unprocessed = true;
        object->visible = false;
        object->inFrame = false;
    }
    scene.frameObjects.clear();
    for (std::int32_t index : scene.frameNodes) scene.nodes[static_cast<std::size_t>(index)]->visible = 0;
    scene.frameNodes.clear();
}

void updateKeyframes(SceneObject& object, float delta) {
    const std::int32_t n = object.keyCount;
    std::int32_t next = object.currentKey + 1 < n - 1 ? object.currentKey + 1 : 0;
    if (object.holdSteps > 0) {
        object.currentKey = 0;
        next = 0;
    }
    const Vec3& from = object.keyPositions[static_cast<std::size_t>(object.currentKey)];
    const Vec3& to = object.keyPositions[static_cast<std::size_t>(next)];
    object.center = Vec3{from.x + (to.x - from.x) * object.keyT, from.y + (to.y - from.y) * object.keyT,
                         from.z + (to.z - from.z) * object.keyT};
    object.keyT += delta * 0.05f;
    if (object.keyT > 1.0f) {
        object.currentKey += 1;
        object.keyT = 0.0f;
        if (object.holdSteps > INT32_MIN) object.holdSteps -= 1;
    }
    if (object.currentKey > n - 2) {
        object.currentKey = 0;
        object.keyT = 0.0f;
        object.center = object.keyPositions[0];
    }
}

}  // namespace veldmoor
