// The loaded interior: room meshes with their face groups, model instances, portals,
// camera paths, emitter nodes and point lights, linked into the flat lists that
// visibility and drawing walk every frame. Built once by loadScene, fixed afterwards.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "assets/texture_manager.h"
#include "models/marker_node.h"
#include "models/maths.h"
#include "scene/camera_flight.h"
#include "scene/room_index.h"
#include "scene/scene_reader.h"
#include "scene/scene_props.h"

namespace veldmoor {

struct ModelInstance;
class AnimatedModel;

// Owned model instances. The deleter is bound where the instance is made, so this
// header needs no model headers.
using OwnedModelInstance = std::unique_ptr<ModelInstance, void (*)(ModelInstance*)>;
using OwnedAnimatedModel = std::unique_ptr<AnimatedModel, void (*)(AnimatedModel*)>;

// One range of a room mesh's corners in the vertex pool, drawn with one material.
struct FaceGroup {
    std::int32_t firstVertex = 0;  // pool index of the range's first corner
    std::int32_t vertexCount = 0;
    std::int32_t materialIndex = 0;
    TextureId baseTexture = 0;
    TextureId reflectionTexture = 0;  // 0 when absent
    bool hasReflection = false;
    bool hasIllumination = false;
    bool additive = false;  // base texture name begins with "ad"
    bool twoSided = false;
    TextureId lightmapTexture = 0;
    TextureId illuminationTexture = 0;  // 0 when absent
    bool hasLightmap = false;
    // The base (and lightmap) pictures have full alpha everywhere: the base pass needs no
    // blending or alpha test, and base x lightmap can be drawn in one multitexture pass.
    bool opaqueBase = false;
    bool opaqueLightmap = false;
};

struct SceneLight;
struct Portal;

struct SceneObject {
    float keyT = 0.0f;
    bool visible = false;
    // The parent object (whose visible flag this object follows); null until linked,
    // and null for good when the parent name matches no object.
    SceneObject* parentVisible = nullptr;
    std::string name;
    std::string parentName;
    TextureId lightmapTexture = 0;
    bool hasLightmap = false;
    bool isStaticInstance = false;
    bool isAnimatedInstance = false;
    bool hasKeys = false;
    std::int32_t keyCount = 0;
    std::int32_t currentKey = 0;
    std::int32_t holdSteps = 0;
    std::vector<Vec3> keyPositions;  // only when hasKeys
    std::vector<Quat> keyRotations;  // only when hasKeys
    std::uint32_t queryId = 0;       // non-room objects, only with occlusion queries
    bool queryIssued = false;        // a query has been issued for it at least once
    OwnedModelInstance modelInstance{nullptr, nullptr};  // static instances only
    OwnedAnimatedModel animatedModel{nullptr, nullptr};  // animated instances only
    Vec3 center{};  // for instances: the current world position
    float radius = 0.0f;  // the box's full diagonal for meshes; 1000 for instances
    Vec3 size{};
    Vec3 boundsMax{};
    Vec3 boundsMin{};
    bool unprocessed = false;
    bool isRoom = false;
    // Objects and nodes (indices into the scene's nodes) whose visible flag follows
    // this one: a room's children.
    std::vector<SceneObject*> childObjects;
    std::vector<std::int32_t> childNodes;
    std::vector<FaceGroup> faceGroups;
    std::vector<Portal*> portals;             // the portals leading out of this room
    std::vector<const SceneLight*> lights;    // at most kMaxObjectLights
    std::int32_t objectIndex = 0;  // position in the scene's objects, once linked
    bool inFrame = false;          // listed in the scene's frameObjects
};

// A doorway opening between two rooms.
struct Portal {
    Vec3 centroid{};
    Vec3 normal{};  // unit, from the target room into roomName
    std::vector<Vec3> points;
    std::vector<std::array<std::int32_t, 3>> triangles;  // indices into points
    std::int32_t pointCount = 0;
    std::int32_t triangleCount = 0;
    std::string roomName;
    std::string targetName;
    // The room behind the opening: its visible flag and the room itself (one object;
    // null when targetName matches no object).
    SceneObject* targetRoom = nullptr;
    std::uint32_t queryId = 0;
    bool queryIssued = false;  // a query has been issued for it at least once
};

struct SceneLight {
    float position[4] = {0, 0, 0, 1};
    float colour[3] = {0, 0, 0};
    float reach = 0.0f;
    float ambient[4] = {0, 0, 0, 0};
    float diffuse[4] = {0, 0, 0, 0};
    float specular[4] = {0, 0, 0, 0};
    float reserved = 0.0f;
    float range = 0.0f;
    float intensity = 0.0f;
    std::vector<std::string> names;  // at most kMaxLightNames
    std::int32_t nameCount = 0;
};

// Per-frame statistics the benchmark prints.
struct SceneCounters {
    int objectsDrawn = 0;
    int portalsPassed = 0;
};

// The scene. Objects, portals, nodes and lights are referred to by address once
// linked, so a SceneFile is never copied; moving keeps every address valid.
struct SceneFile {
    std::vector<std::unique_ptr<SceneObject>> objects;  // drawing order
    std::vector<SceneObject*> rooms;
    std::vector<SceneObject*> others;
    std::vector<SceneObject*> visibleObjects;  // rebuilt every frame
    std::vector<SceneObject*> keyframedObjects;  // the objects with hasKeys, in object order
    std::vector<CameraPath> cameras;
    std::vector<std::unique_ptr<Portal>> portals;
    std::vector<std::unique_ptr<MarkerNode>> nodes;  // the nodes that are not instances
    std::vector<std::unique_ptr<SceneLight>> lights;
    std::unique_ptr<SceneObject> visibilityMesh;  // never drawn
    std::int32_t currentCamera = 0;
    bool useOcclusionQueries = false;
    std::vector<std::int32_t> cameraBag;

    // Shared by all paths: the interpolation parameter of the current segment.
    float cameraKeyT = 0.0f;
    bool useVertexBuffers = false;  // the vertex pool was uploaded to a buffer
    Frustum frustum{};              // the current view, refreshed by applyCamera
    PropState props;                // orrery and clock motion
    SceneCounters counters;
    // The objects whose visible or unprocessed flag this frame's visibility changed,
    // and the nodes it marked visible: beginFrame and the emitter pass reset only
    // these, so a frame's cost follows what is visible, not the size of the scene.
    // Outside a frame every other object is unprocessed and not visible.
    std::vector<SceneObject*> frameObjects;
    std::vector<std::int32_t> frameNodes;
    RoomIndex roomIndex;  // finds the rooms holding the camera
    std::vector<SceneObject*> cameraRooms;  // scratch: this frame's rooms holding the camera
    // Set between the first animated instance of a pass and the end of the pass: the
    // buffer binding has been released for client-memory drawing.
    bool bufferReleased = false;

    SceneFile() = default;
    SceneFile(SceneFile&&) = default;
    SceneFile& operator=(SceneFile&&) = default;
    SceneFile(const SceneFile&) = delete;
    SceneFile& operator=(const SceneFile&) = delete;
};

constexpr int kMaxObjectLights = 8;     // the lights OpenGL guarantees

}  // namespace veldmoor
