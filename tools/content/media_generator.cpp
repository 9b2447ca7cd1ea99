// Runs the generator's stages in order and collects the files.
#include "tools/content/media_generator.h"

#include "tools/content/camera_paths.h"
#include "tools/content/lightmap_baker.h"
#include "tools/content/particle_library.h"
#include "tools/content/prop_models.h"
#include "tools/content/scene_assembly.h"
#include "tools/content/texture_library.h"
#include "tools/content/world_builder.h"

namespace veldmoor::content {

GeneratedMedia generateMedia(const GeneratorOptions& options) {
    GeneratedMedia media;
    const WorldSpec world = buildWorld(options.seed, options.wings);
    const BakedLightmaps lightmaps = bakeLightmaps(world, options.threads);

    std::vector<CameraRecord> cameras;
    const std::vector<PathPlan> plans = interiorPathPlans(options.wings);
    for (std::size_t i = 0; i < plans.size(); ++i)
        cameras.push_back(makeCameraPath(plans[i], 300, 0.137f * static_cast<float>(i)));
    const SceneRecord scene = assembleScene(world, lightmaps, std::move(cameras));
    media.problems = checkCameraPaths(scene, world);

    media.files.push_back({"Models/test.bss", encodeScene(scene)});
    for (const NamedModel& model : makePropModels())
        media.files.push_back({"Models/" + model.name + ".BSM", encodeStaticModel(model.model)});
    for (const NamedPicture& texture : makeTextureLibrary(options.seed))
        media.files.push_back({"Textures/" + texture.fileName, encodeTarga(texture.picture)});
    for (const auto& [name, picture] : lightmaps.pictures) media.files.push_back({"Textures/" + name, encodeTarga(picture)});
    for (const NamedParticleSystem& system : makeParticleSystems())
        media.files.push_back({"Particles/" + system.name + ".bin", encodeParticleSystem(system.layers)});
    for (const NamedSprite& sprite : makeSprites()) media.files.push_back({"Sprites/" + sprite.fileName, encodeTarga(sprite.picture)});
    for (const RarSource& extra : options.extraFiles) media.files.push_back(extra);
    media.archive = writeRarArchive(media.files);
    return media;
}

}  // namespace veldmoor::content
