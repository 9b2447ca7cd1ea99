/*
 * Turns loaded records into the objects, portals, cameras, markers and lights of a scene,
 * consuming the records on the way. Mesh corners are appended to one shared vertex pool, and the
 * face groups keep ranges into it for drawFaceGroup. Textures and models come through service
 * callbacks, several of which may be unset. buildScene gathers meshes and instances in local lists
 * and hands them to the scene only at its end; checkSceneFlyable then tells whether the result has
 * what a flight needs.
 */
#include "scene/scene_builder.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "models/animated_model.h"

namespace veldmoor {
namespace {

const std::string kTexturePrefix = "Textures/";

// The per-object part of a Material entry's material that a face group uses.
void applyMaterial(FaceGroup& group, const SceneMaterialEntry* material, SceneBuildServices& services) {
    if (material && !material->textureName.empty()) {
        group.baseTexture = services.getTexture(kTexturePrefix + material->textureName);
        // An unset textureOpaque counts as not opaque: drawFaceGroup then keeps blending and the
        // alpha test, which suit either kind of picture.
        group.opaqueBase = services.textureOpaque && services.textureOpaque(group.baseTexture);
        group.twoSided = material->twoSided;
        // The lower-case prefix decides: a name such as addbeam.tga gives a group that
        // drawFaceGroup adds to the picture without writing depth.
        group.additive = material->textureName.size() >= 2 && material->textureName[0] == 'a' &&
                         material->textureName[1] == 'd';
    }
    if (material && material->hasReflection) {
        group.reflectionTexture = services.getTexture(kTexturePrefix + material->reflectionName);
        group.hasReflection = true;
    }
    if (material && material->hasIllumination) {
        group.illuminationTexture = services.getTexture(kTexturePrefix + material->illuminationName);
        group.hasIllumination = true;
    }
}

std::unique_ptr<SceneObject> buildMesh(SceneMeshRecord& mesh, VertexPool& pool, SceneBuildServices& services) {
    auto object = std::make_unique<SceneObject>();
    object->name = std::move(mesh.name);
    object->parentName = std::move(mesh.parentName);
    if (mesh.tooManyMaterials) services.messageBox("adas", kSceneErrorCaption);

    // Entries count corners from the start of their own mesh, so the pool's size before the append
    // is added: with 300 corners in the pool, an entry starting at 12 is drawn from 312. Nothing
    // else may be appended before this mesh's corners are.
    const std::int32_t firstCorner = static_cast<std::int32_t>(pool.size());
    for (const SceneMaterialEntry& entry : mesh.materials) {
        if (entry.cornerCount < 1) continue;
        FaceGroup group;
        group.firstVertex = entry.firstCorner + firstCorner;
        group.vertexCount = entry.cornerCount;
        group.materialIndex = entry.materialIndex;
        object->faceGroups.push_back(group);
    }
    for (FaceGroup& group : object->faceGroups) {
        // An index past the kept table (entries beyond 320) finds no material.
        const bool kept = group.materialIndex < static_cast<std::int32_t>(mesh.materials.size());
        applyMaterial(group, kept ? &mesh.materials[static_cast<std::size_t>(group.materialIndex)] : nullptr, services);
    }
    if (mesh.hasLightmap) {
        object->hasLightmap = true;
        object->lightmapTexture = services.getTexture(kTexturePrefix + mesh.lightmapName);
        for (FaceGroup& group : object->faceGroups) {
            group.hasLightmap = true;
            group.lightmapTexture = object->lightmapTexture;
            // Both opaque flags must hold before drawFaceGroup may join base and lightmap in one
            // pass.
            group.opaqueLightmap = services.textureOpaque && services.textureOpaque(group.lightmapTexture);
        }
    }
    object->boundsMin = mesh.boundsMin;
    object->boundsMax = mesh.boundsMax;
    const Vec3& lo = mesh.boundsMin;
    const Vec3& hi = mesh.boundsMax;
    object->size = Vec3{hi.x - lo.x, hi.y - lo.y, hi.z - lo.z};
    object->center = Vec3{(hi.x + lo.x) * 0.5f, (hi.y + lo.y) * 0.5f, (hi.z + lo.z) * 0.5f};
    // The whole diagonal, twice the distance from center to a corner: a box of 3 by 4 by 12 gives
    // 13, not 6.5.
    object->radius = std::sqrt(object->size.x * object->size.x + object->size.y * object->size.y +
                               object->size.z * object->size.z);
    object->isRoom = object->parentName == "Scene Root";

    const std::size_t first = static_cast<std::size_t>(pool.append(static_cast<std::int32_t>(mesh.corners.size())));
    std::copy(mesh.corners.begin(), mesh.corners.end(), pool.vertices.begin() + static_cast<std::ptrdiff_t>(first));
    return object;
}

// How far an animated model reaches from its node: the farthest vertex of its bind
// pose, with half as much again for the sway of its bones.
float animatedReach(const AnimatedModel& model) {
    // Squared lengths are compared and one root is taken at the end: a farthest vertex at (0, 3,
    // 4) gives 25, then 5, then a reach of 7.5. A model without vertices gives 0.
    float farthest = 0.0f;
    for (const Vec3& p : model.positions) farthest = std::max(farthest, p.x * p.x + p.y * p.y + p.z * p.z);
    return 1.5f * std::sqrt(farthest);
}

std::unique_ptr<SceneObject> buildInstance(MarkerNode& node, SceneBuildServices& services) {
    auto object = std::make_unique<SceneObject>();
    object->name = node.name;
    object->parentName = node.parentName;
    // Static instances keep this value, as do animated ones that got no model; otherwise
    // animatedReach replaces it below.
    object->radius = 1000.0f;
    object->center = node.position;
    if (node.keyCount >= 2) {
        object->hasKeys = true;
        object->keyCount = node.keyCount;
        object->keyPositions = node.keyPositions;
        object->keyRotations = node.keyRotations;
        object->holdSteps = node.keyParam;
        object->currentKey = 0;
    }
    const std::string modelName = modelNameOf(node.name);
    if (node.type == 3) {
        object->isStaticInstance = true;
        if (services.makeStaticInstance) {
            // The size passed here is what reachesFog later reads as the model's box;
            // buildInstance does not fill it itself.
            object->modelInstance = services.makeStaticInstance(modelName, node.rotation, object->size);
        }
    } else {
        object->isAnimatedInstance = true;
        if (services.makeAnimatedModel) object->animatedModel = services.makeAnimatedModel(modelName, node.rotation);
        if (object->animatedModel) object->radius = animatedReach(*object->animatedModel);
    }
    return object;
}

}  // namespace

// When an end is requested this returns early with the scene partly filled: portals, cameras and
// markers may already be stored, but lights and objects are not, and the meshes built so far are
// freed with the local lists. Their corners stay in the pool.
void buildScene(SceneFile& scene, SceneRecords&& records, VertexPool& pool, SceneBuildServices& services) {
    auto ending = [&services] { return services.endRequested && services.endRequested(); };
    std::vector<std::unique_ptr<SceneObject>> meshes;
    for (SceneMeshRecord& mesh : records.meshes) {
        if (ending()) return;
        // Compared before buildMesh, which moves the name out of the record.
        const bool isVisibilityMesh = mesh.name == "vismesh";
        auto object = buildMesh(mesh, pool, services);
        if (isVisibilityMesh) {
            // A later mesh of this name replaces an earlier one. It stays out of scene.objects, so
            // checkSceneFlyable does not count it as a room.
            scene.visibilityMesh = std::move(object);
        } else {
            meshes.push_back(std::move(object));
        }
    }
    for (ScenePortalRecord& record : records.portals) {
        auto portal = std::make_unique<Portal>();
        // Both counts are read before the vectors are moved into the portal below.
        portal->pointCount = static_cast<std::int32_t>(record.points.size());
        portal->triangleCount = static_cast<std::int32_t>(record.triangles.size());
        Vec3 sum{0, 0, 0};
        for (const Vec3& p : record.points) {
            sum.x += p.x;
            sum.y += p.y;
            sum.z += p.z;
        }
        // The centroid is the plain mean of the points: corners (0,0,0), (4,0,0), (4,0,2) and
        // (0,0,2) sum to (8,0,4), and a share of 0.25 gives (2,0,1).
        const float share = 1.0f / static_cast<float>(portal->pointCount);
        portal->centroid = Vec3{sum.x * share, sum.y * share, sum.z * share};
        portal->normal = record.normal;
        portal->points = std::move(record.points);
        portal->triangles = std::move(record.triangles);
        portal->roomName = std::move(record.roomName);
        portal->targetName = std::move(record.targetName);
        scene.portals.push_back(std::move(portal));
    }
    for (SceneCameraRecord& record : records.cameras) {
        scene.cameras.push_back(
            readCameraPath(std::move(record.positions), std::move(record.rotations), std::move(record.fovs)));
        if (services.centreCursor) services.centreCursor();
    }
    std::vector<std::unique_ptr<SceneObject>> staticInstances, animatedInstances;
    for (MarkerNode& node : records.nodes) {
        if (ending()) return;  // each instance may load a model and its textures
        if (node.type == 3) {
            staticInstances.push_back(buildInstance(node, services));
        } else if (node.type == 4) {
            animatedInstances.push_back(buildInstance(node, services));
        } else {
            scene.nodes.push_back(std::make_unique<MarkerNode>(std::move(node)));
        }
    }
    for (SceneLightRecord& record : records.lights) {
        if (record.tooManyNames) services.messageBox("adas", kSceneErrorCaption);
        auto light = std::make_unique<SceneLight>();
        light->position[0] = record.position.x;
        light->position[1] = record.position.y;
        light->position[2] = record.position.z;
        light->position[3] = 1.0f;
        const float i = record.intensity;
        for (int c = 0; c < 3; ++c) {
            light->colour[c] = record.colour[c];
            // Ambient ignores the light's colour while diffuse and specular are tinted by it:
            // intensity 0.5 with colour (1, 0.5, 0) gives ambient 0.8 in all three channels and
            // diffuse (0.5, 0.25, 0).
            light->ambient[c] = 1.6f * i;
            light->diffuse[c] = record.colour[c] * i;
            light->specular[c] = record.colour[c] * i;
        }
        light->ambient[3] = light->diffuse[3] = light->specular[3] = i;
        light->reach = record.reach;
        light->reserved = record.reserved;
        light->range = record.range;
        light->intensity = record.intensity;
        light->names = std::move(record.names);
        // Counted from the light, because record.names has just been moved from.
        light->nameCount = static_cast<std::int32_t>(light->names.size());
        scene.lights.push_back(std::move(light));
    }
    // Meshes, then static instances, then animated instances: the animated ones must
    // stay last because drawing them releases the buffer binding.
    for (auto& object : meshes) scene.objects.push_back(std::move(object));
    for (auto& object : staticInstances) scene.objects.push_back(std::move(object));
    for (auto& object : animatedInstances) scene.objects.push_back(std::move(object));
}

// Guards renderScene, which indexes scene.cameras without testing for an empty list. Cameras are
// checked first, so a scene lacking both cameras and rooms reports only the cameras. One room
// among the objects is enough to pass.
bool checkSceneFlyable(const SceneFile& scene, SceneBuildServices& services) {
    if (scene.cameras.empty()) {
        services.messageBox(kSceneNoCameraText, kSceneErrorCaption);
        return false;
    }
    for (const auto& object : scene.objects) {
        if (object->isRoom) return true;
    }
    services.messageBox(kSceneNoRoomText, kSceneErrorCaption);
    return false;
}

}  // namespace veldmoor
