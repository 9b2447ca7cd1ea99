// Assembly of the prop files: models, the plant, particle systems, sprites and the
// textures, with their archive paths.
#include "tools/content/props/props.h"

#include <algorithm>

#include "tools/content/props/animated_model_writer.h"
#include "tools/content/props/furniture.h"
#include "tools/content/props/living_plant.h"
#include "tools/content/props/orrery_and_clock.h"
#include "tools/content/props/prop_mesh.h"
#include "tools/content/props/prop_particles.h"
#include "tools/content/props/prop_textures.h"
#include "tools/content/props/room_pictures.h"

namespace veldmoor::content::props {

namespace {

std::vector<PropModel> allStaticModels() {
    std::vector<PropModel> models = makeFurniture();
    models.push_back(makeOrrery());
    models.push_back(makeClock());
    return models;
}

constexpr const char* kPlantName = "livingplant";

}  // namespace

std::vector<ContentFile> makeProps(std::uint32_t seed) {
    std::vector<ContentFile> files;
    for (const PropModel& model : allStaticModels()) {
        files.push_back({"Models/" + model.name + ".BSM", encodeStaticModel(model.model)});
    }
    const LivingPlant plant = makeLivingPlant(seed);
    files.push_back({std::string("Models/") + kPlantName + ".BSA", encodeAnimatedMesh(plant.mesh)});
    files.push_back({std::string("Models/") + kPlantName + "_anim.BSA",
                     encodeAnimation(static_cast<std::int32_t>(plant.mesh.bones.size()), kPlantFrameCount, plant.tracks)});
    for (const PropParticleSystem& system : makePropParticleSystems()) {
        files.push_back({"Particles/" + system.name + ".bin", encodeParticleSystem(system.layers)});
    }
    for (const PropSprite& sprite : makePropSprites()) {
        files.push_back({"Sprites/" + sprite.fileName, encodeTarga(sprite.picture)});
    }
    for (const PropTexture& texture : makePropTextures(seed)) {
        files.push_back({"Textures/" + texture.fileName, encodeTarga(texture.picture)});
    }
    for (const PropTexture& texture : makeRoomPictures(seed)) {
        files.push_back({"Textures/" + texture.fileName, encodeTarga(texture.picture)});
    }
    return files;
}

std::vector<PropInfo> propCatalogue(std::uint32_t seed) {
    std::vector<PropInfo> out;
    for (const PropModel& model : allStaticModels()) {
        PropInfo info{model.name, model.mount, {}, {}, false};
        modelBounds(model.model, info.min, info.max);
        out.push_back(info);
    }
    const LivingPlant plant = makeLivingPlant(seed);
    PropInfo info{kPlantName, PropMount::Floor, {1e9f, 1e9f, 1e9f}, {-1e9f, -1e9f, -1e9f}, true};
    for (const Float3& p : plant.mesh.positions) {
        info.min = {std::min(info.min.x, p.x), std::min(info.min.y, p.y), std::min(info.min.z, p.z)};
        info.max = {std::max(info.max.x, p.x), std::max(info.max.y, p.y), std::max(info.max.z, p.z)};
    }
    out.push_back(info);
    return out;
}

}  // namespace veldmoor::content::props
