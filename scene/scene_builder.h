// Builds the scene from the records of the scene reader: room meshes with their face
// groups and corners in the vertex pool, model instances, portals, camera paths,
// emitter nodes and lights, in the object order drawing relies on. Textures and
// models are requested through the services it is given.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "scene/scene_file.h"
#include "scene/scene_reader.h"

namespace veldmoor {

struct SceneBuildServices {
    // The texture of an archive path; always usable (the default texture when missing).
    std::function<TextureId(const std::string& path)> getTexture;
    // Whether a texture of getTexture is opaque (full alpha everywhere); may be empty
    // (then none is, and every group is drawn blended).
    std::function<bool(TextureId texture)> textureOpaque;
    // A static instance of the named model turned by rotation; writes the model's size.
    // May return null (the object is kept without an instance).
    std::function<OwnedModelInstance(const std::string& modelName, const Quat& rotation, Vec3& size)> makeStaticInstance;
    // An animated model of that name placed with rotation and playing; may return null.
    std::function<OwnedAnimatedModel(const std::string& modelName, const Quat& rotation)> makeAnimatedModel;
    // A message box with no owner window and an OK button.
    std::function<void(std::string_view text, std::string_view caption)> messageBox;
    // Called once per camera path read: the cursor goes to the screen's centre.
    std::function<void()> centreCursor;
    // Asked before each mesh and each node is built: true stops building (the process
    // is to end). May be empty.
    std::function<bool()> endRequested;
};

// Fills an empty scene from the records and appends every mesh corner to the pool.
// Shows "adas" once per mesh of 320+ material entries and per light of 40+ names.
// Stops part-way, leaving what it built, when services.endRequested says so.
void buildScene(SceneFile& scene, SceneRecords&& records, VertexPool& pool, SceneBuildServices& services);

// The caption and texts of the messages with which loading refuses a scene.
constexpr std::string_view kSceneErrorCaption = "Error";
constexpr std::string_view kSceneDamagedText = "The scene file is damaged and cannot be shown.";
constexpr std::string_view kSceneNoCameraText = "The scene has no camera path to fly.";
constexpr std::string_view kSceneNoRoomText = "The scene has no room to show.";

// Whether the scene can be flown (a camera path and a room); shows the message that
// says what is missing when not.
bool checkSceneFlyable(const SceneFile& scene, SceneBuildServices& services);

}  // namespace veldmoor
