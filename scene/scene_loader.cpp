#include "scene/scene_loader.h"

#include "assets/pak_archive.h"
#include "assets/texture_manager.h"
#include "models/animated_model.h"
#include "models/model_manager.h"
#include "scene/scene_builder.h"
#include "scene/scene_graph.h"
#include "scene/scene_instances.h"

namespace veldmoor {
namespace {

// The files of the animated model named name, read through files the first time it is
// asked for.
const AnimatedModelFiles& animatedFilesOf(std::map<std::string, AnimatedModelFiles, std::less<>>& read,
                                          const std::string& name, const ModelFileSource& files) {
    auto found = read.find(name);
    if (found == read.end()) found = read.emplace(name, readAnimatedModelFiles(name, files)).first;
    return found->second;
}

}  // namespace

SceneFiles readSceneFiles(const PakArchive& archive) {
    SceneFiles files;
    {
        // The file's bytes are released as soon as they are parsed.
        const PakFile file = archive.openFile(kSceneFilePath);
        files.scene = readSceneFile(file.bytes(), kSceneFilePath);
    }
    if (!files.scene.ok) return files;
    const ModelFileSource source = [&archive](std::string_view path) { return archive.openFile(path); };
    for (const MarkerNode& node : files.scene.records.nodes) {
        if (node.type == 4) animatedFilesOf(files.animatedModels, modelNameOf(node.name), source);
    }
    return files;
}

bool loadScene(SceneFile& scene, std::string_view path, SceneLoadContext& context) {
    (void)path;
    if (context.platform.endRequested()) return false;
    return loadScene(scene, readSceneFiles(context.archive), context);
}

bool loadScene(SceneFile& scene, SceneFiles files, SceneLoadContext& context) {
    Platform& platform = context.platform;
    // Each step below can take seconds for a large interior: a termination signal is
    // looked for between them, and loading then stops without a message.
    if (platform.endRequested()) return false;
    SceneReadResult& read = files.scene;
    if (!read.ok) {
        platform.messageBox(kSceneDamagedText, kSceneErrorCaption);
        return false;
    }
    SceneBuildServices services;
    services.getTexture = [&context](const std::string& texture) { return context.textures.getTexture(texture, -1); };
    services.textureOpaque = [&context](TextureId texture) { return context.textures.isOpaque(texture); };
    services.makeStaticInstance = [&context](const std::string& name, const Quat& rotation, Vec3& size) {
        return makeStaticInstance(context.models, name, rotation, size);
    };
    const ModelFileSource modelFiles = [&context](std::string_view file) { return context.archive.openFile(file); };
    const TextureSource textures = [&context](const std::string& texture) {
        return context.textures.getTexture(texture, -1);
    };
    // Each animated model's files are read once (readSceneFiles has read those the nodes
    // name); its instances are set up from them and share its frame table.
    services.makeAnimatedModel = [&modelFiles, &textures, &files](const std::string& name, const Quat& rotation) {
        return makeAnimatedModel(animatedFilesOf(files.animatedModels, name, modelFiles), textures, rotation);
    };
    services.messageBox = [&platform](std::string_view text, std::string_view caption) {
        platform.messageBox(text, caption);
    };
    if (context.centreCursor) {
        services.centreCursor = [&context] {
            context.platform.setCursorPosition(
                ScreenPoint{context.displayMode.width / 2, context.displayMode.height / 2});
        };
    }
    services.endRequested = [&platform] { return platform.endRequested(); };
    buildScene(scene, std::move(read.records), context.vertexPool, services);
    if (platform.endRequested()) return false;
    if (!checkSceneFlyable(scene, services)) return false;
    linkScene(scene, context.occlusionSupported);
    assignLights(scene);
    finishLoading(scene, context.occlusionSupported, context.vboSupported, context.vertexPool, context.random,
                  platform.milliseconds());
    return true;
}

}  // namespace veldmoor
