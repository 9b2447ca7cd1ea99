// Loads the interior the saver flies through: the scene file from the media archive,
// its textures and models through the managers, then links it and chooses the first
// camera. The one entry point the start-up sequence calls.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "models/animated_model.h"
#include "platform/platform.h"
#include "scene/scene_file.h"
#include "scene/scene_reader.h"

namespace veldmoor {

class PakArchive;
class TextureManager;
class ModelManager;

// What loading the scene uses; all owned by the caller and outliving the scene.
struct SceneLoadContext {
    Platform& platform;
    const PakArchive& archive;
    TextureManager& textures;
    ModelManager& models;
    VertexPool& vertexPool;
    RandomGenerator& random;
    ScreenMode displayMode;  // the cursor goes to its centre once per camera path
    bool vboSupported = false;
    bool occlusionSupported = false;
    // Whether loading may move the pointer: only the saver's own full-screen window
    // takes it; a window on the desktop or in a host's window leaves it alone.
    bool centreCursor = true;
};

// The archive path the scene is always read from (the lookup ignores letter case).
constexpr std::string_view kSceneFilePath = "Models/test.BSS";

// The scene's files in their read form: the scene file and the two files of every
// animated model its nodes name, each model once. Reading them needs no GL, so the
// start-up reads them on a worker while the context is made.
struct SceneFiles {
    SceneReadResult scene;
    std::map<std::string, AnimatedModelFiles, std::less<>> animatedModels;
};

// Reads kSceneFilePath and, when it reads, the animated models of its nodes (a model
// whose files are missing or damaged reads as empty, as a model of its own would).
SceneFiles readSceneFiles(const PakArchive& archive);

// Reads the scene into an empty SceneFile; path is not used (the scene always comes
// from kSceneFilePath). Needs the GL context (textures, queries, the pool upload).
// False when the scene cannot be flown: a damaged file, or no camera path or no room;
// a message box ("Error") has then said so and the run should end. Also false, without
// a message, when the platform is asked to end while loading (checked between steps).
bool loadScene(SceneFile& scene, std::string_view path, SceneLoadContext& context);
// The same from files read already (by readSceneFiles).
bool loadScene(SceneFile& scene, SceneFiles files, SceneLoadContext& context);

}  // namespace veldmoor
