// The scene is built with the saver's own builder over a vertex pool of its own and
// texture names that stand for their paths, so face groups show exactly what the
// saver would draw.
#include "tools/assets/scene_summary.h"

#include <map>
#include <string>
#include <vector>

#include "models/vertex_pool.h"
#include "scene/scene_builder.h"
#include "scene/scene_reader.h"

namespace veldmoor {
namespace {

// Turns the bytes of one scene file into JSON keys. The file is read, the few record fields needed
// later are copied out, the records are moved into the builder, and the built scene then supplies
// face groups, lightmaps and portals. Mesh entries join the two sources by index, so the copied
// list and the built objects must run in the same order. Texture ids last for one call and are
// turned back into paths on output. A failed read is not cut short: it goes through the same build
// and writes the same sections.
struct MeshCounts {
    std::string name;
    std::string parent;
    std::int32_t positions = 0;
    std::int32_t faces = 0;
};

void vec3(JsonWriter& json, float x, float y, float z) {
    json.beginArray().number(x).number(y).number(z).endArray();
}

// Gives null both for an absent slot and for an id that getTexture never handed out. The lookup
// uses find, so an unknown id adds no entry to the map.
void pathOrNull(JsonWriter& json, const std::map<TextureId, std::string>& paths, bool present, TextureId id) {
    const auto it = paths.find(id);
    if (present && it != paths.end()) {
        json.string(it->second);
    } else {
        json.null();
    }
}

}  // namespace

void inspectScene(JsonWriter& json, std::span<const std::uint8_t> bytes) {
    SceneReadResult read = readSceneFile(bytes, "scene");
    json.key("complete").boolean(read.complete);
    // Three outcomes: a failed read passes on the reader's message, a read that stopped early
    // reports the bytes left over, and a full read gives null. With 1000 bytes of which 990 were
    // consumed, the text is "10 bytes after the last light".
    if (!read.ok) {
        json.key("error").string(read.error);
    } else if (!read.complete) {
        json.key("error").string(std::to_string(bytes.size() - read.consumed) + " bytes after the last light");
    } else {
        json.key("error").null();
    }

    std::vector<MeshCounts> meshes;
    bool hasVisibilityMesh = false;
    for (const SceneMeshRecord& mesh : read.records.meshes) {
        // The visibility mesh is reported only as a flag. Leaving it out keeps entry i of this
        // list paired with scene.objects[i], which the mesh loop below relies on.
        if (mesh.name == "vismesh") {
            hasVisibilityMesh = true;
            continue;
        }
        meshes.push_back(MeshCounts{mesh.name, mesh.parentName, mesh.positionCount, mesh.faceCount});
    }
    // Copied, not referenced: the build below takes the records by move, and these lists are
    // written after it.
    const std::vector<MarkerNode> nodes = read.records.nodes;
    const std::vector<SceneLightRecord> lights = read.records.lights;
    std::vector<std::int32_t> cameraKeys;
    for (const SceneCameraRecord& camera : read.records.cameras) {
        // A camera is reported by its number of position keys alone, so nothing else of the record
        // is kept.
        cameraKeys.push_back(static_cast<std::int32_t>(camera.positions.size()));
    }

    std::map<std::string, TextureId> ids;
    std::map<TextureId, std::string> paths;
    SceneBuildServices services;
    services.getTexture = [&](const std::string& path) {
        // Ids count from 1 because 0 stands for "no base texture" in a face group. The first path
        // gets 1, the next new one 2, and a repeated path gets its earlier id back, since
        // try_emplace leaves an existing entry alone.
        auto [it, added] = ids.try_emplace(path, static_cast<TextureId>(ids.size() + 1));
        paths[it->second] = path;
        return it->second;
    };
    // Messages from the builder are dropped here, so they neither interrupt the run nor appear in
    // the JSON.
    services.messageBox = [](std::string_view, std::string_view) {};
    VertexPool pool;
    SceneFile scene;
    buildScene(scene, std::move(read.records), pool, services);

    json.key("meshes").beginArray();
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        const SceneObject& object = *scene.objects[i];
        json.beginObject();
        json.key("name").string(meshes[i].name);
        json.key("parent").string(meshes[i].parent);
        json.key("room").boolean(object.isRoom);
        json.key("positions").integer(meshes[i].positions);
        json.key("faces").integer(meshes[i].faces);
        json.key("lightmap");
        pathOrNull(json, paths, object.hasLightmap, object.lightmapTexture);
        json.key("faceGroups").beginArray();
        for (const FaceGroup& group : object.faceGroups) {
            json.beginObject();
            json.key("firstVertex").integer(group.firstVertex);
            json.key("vertexCount").integer(group.vertexCount);
            json.key("materialIndex").integer(group.materialIndex);
            json.key("baseTexture");
            // The base texture has no flag of its own, so the id itself tells whether there is
            // one; the other slots carry a has... flag.
            pathOrNull(json, paths, group.baseTexture != 0, group.baseTexture);
            json.key("additive").boolean(group.additive);
            json.key("twoSided").boolean(group.twoSided);
            json.key("reflection");
            pathOrNull(json, paths, group.hasReflection, group.reflectionTexture);
            json.key("illumination");
            pathOrNull(json, paths, group.hasIllumination, group.illuminationTexture);
            json.endObject();
        }
        json.endArray();
        json.endObject();
    }
    json.endArray();
    json.key("visibilityMesh").boolean(hasVisibilityMesh);

    json.key("portals").beginArray();
    // Portals are taken from the built scene, unlike cameras, nodes and lights, which come from
    // the copied records.
    for (const auto& portal : scene.portals) {
        json.beginObject();
        json.key("room").string(portal->roomName);
        json.key("target").string(portal->targetName);
        json.key("points").integer(portal->pointCount);
        json.key("triangles").integer(portal->triangleCount);
        json.endObject();
    }
    json.endArray();

    json.key("cameras").beginArray();
    for (std::int32_t keys : cameraKeys) json.beginObject().key("keys").integer(keys).endObject();
    json.endArray();

    json.key("nodes").beginArray();
    for (const MarkerNode& node : nodes) {
        json.beginObject();
        json.key("name").string(node.name);
        json.key("parent").string(node.parentName);
        json.key("type").integer(node.type);
        json.key("keys").integer(node.keyCount);
        json.key("keyParam").integer(node.keyParam);
        json.key("model");
        // Types 3 and 4 get a model name derived from the node's name. The key is written for the
        // other types too, as null, so node objects all have the same shape.
        if (node.type == 3 || node.type == 4) {
            json.string(modelNameOf(node.name));
        } else {
            json.null();
        }
        json.endObject();
    }
    json.endArray();

    json.key("lights").beginArray();
    for (const SceneLightRecord& light : lights) {
        json.beginObject();
        json.key("position");
        vec3(json, light.position.x, light.position.y, light.position.z);
        json.key("colour");
        vec3(json, light.colour[0], light.colour[1], light.colour[2]);
        json.key("reach").number(light.reach);
        json.key("intensity").number(light.intensity);
        json.key("range").number(light.range);
        json.key("names").beginArray();
        for (const std::string& name : light.names) json.string(name);
        json.endArray();
        json.endObject();
    }
    json.endArray();
}

}  // namespace veldmoor
