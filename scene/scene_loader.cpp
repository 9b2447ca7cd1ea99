#include "scene/scene_loader.h"

#include <GL/glew.h>

#include <unordered_set>

#include "assets/pak_archive.h"
#include "assets/texture_manager.h"
#include "models/model_manager.h"
#include "scene/scene_builder.h"
#include "scene/scene_graph.h"
#include "scene/scene_instances.h"

namespace veldmoor {

namespace {

// A lightmap texel spans several units of wall, many pixels at any distance inside the
// fog's end, so a lightmap is only ever magnified: sampled from its first level alone it
// looks the same and spares the sampler the choice of a mip level per fragment. A
// picture that also serves as a base texture (the default one, for a missing lightmap)
// keeps its mipmaps.
void magnifyLightmaps(const SceneFile& scene) {
    std::unordered_set<TextureId> bases;
    for (const auto& object : scene.objects) {
        for (const FaceGroup& group : object->faceGroups) bases.insert(group.baseTexture);
    }
    for (const auto& object : scene.objects) {
        if (!object->hasLightmap || object->lightmapTexture == 0 || bases.count(object->lightmapTexture)) continue;
        glBindTexture(GL_TEXTURE_2D, object->lightmapTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace

bool loadScene(SceneFile& scene, std::string_view path, SceneLoadContext& context) {
    Platform& platform = context.platform;
    // Each step below can take seconds for a large interior: a termination signal is
    // looked for between them, and loading then stops without a message.
    if (platform.endRequested()) return false;
    SceneReadResult read;
    {
        // The file's bytes are released as soon as they are parsed.
        const PakFile file = context.archive.openFile(kSceneFilePath);
        read = readSceneFile(file.bytes(), kSceneFilePath);
    }
    if (platform.endRequested()) return false;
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
    const ModelFileSource files = [&context](std::string_view file) { return context.archive.openFile(file); };
    const TextureSource textures = [&context](const std::string& texture) {
        return context.textures.getTexture(texture, -1);
    };
    services.makeAnimatedModel = [&files, &textures](const std::string& name, const Quat& rotation) {
        return makeAnimatedModel(files, textures, name, rotation);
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
    magnifyLightmaps(scene);
    finishLoading(scene, context.occlusionSupported, context.vboSupported, context.vertexPool, context.random,
                  platform.milliseconds());
    return true;
}

}  // namespace veldmoor
