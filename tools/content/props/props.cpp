// Assembly of the prop files: models, the plant, particle systems, sprites and the
// textures, with their archive paths.
#include "tools/content/props/props.h"

#include <algorithm>

#include "tools/content/props/animated_model_writer.h"
#include "tools/content/props/furniture.h"
#include "tools/content/props/greenhouse_plants.h"
#include "tools/content/props/living_plant.h"
#include "tools/content/props/orrery_and_clock.h"
#include "tools/content/props/prop_mesh.h"
#include "tools/content/props/prop_particles.h"
#include "tools/content/props/prop_textures.h"
#include "tools/content/props/room_pictures.h"
#include "tools/content/props/star_instruments.h"

namespace veldmoor::content::props {

namespace {

// Collects the props from their generators and delivers them in two forms: makeProps encodes them
// as archive files, and propCatalogue describes their bounds, light-blocking triangles and flame
// positions. Both start from the same list of static models, which takes no seed, and then
// generate the living plants from the seed. The two results therefore match only when both are
// called with the same seed. Nothing is cached, so each call generates the models anew.
std::vector<PropModel> allStaticModels() {
    std::vector<PropModel> models = makeFurniture();
    models.push_back(makeOrrery());
    models.push_back(makeClock());
    models.push_back(makeTelescope());
    models.push_back(makeArmillarySphere());
    models.push_back(makeChartTable());
    for (PropModel& plant : makeGreenhousePlantModels()) models.push_back(std::move(plant));
    return models;
}


// Collision boxes are invisible, and a glowing part (flame, lamp glass, embers) holds
// the light rather than blocking it.
bool blocksLight(const ModelMeshRecord& mesh) {
    // rfind with position 0 can match only at the start, so this tests for the prefix "add", case
    // included. One failed condition is enough to let light through.
    return mesh.name != "CollMesh" && !mesh.illuminationTexture && mesh.baseTexture.rfind("add", 0) != 0;
}

}  // namespace

std::vector<ContentFile> makeProps(std::uint32_t seed) {
    std::vector<ContentFile> files;
    for (const PropModel& model : allStaticModels()) {
        files.push_back({"Models/" + model.name + ".BSM", encodeStaticModel(model.model)});
    }
    for (const NamedPlant& named : makeGreenhousePlants(seed)) {
        const LivingPlant& plant = named.plant;
        // A living plant needs both files: the mesh, and the animation under the same name with
        // "_anim". The animation takes its bone count from this very mesh, so the two have to come
        // from one LivingPlant.
        files.push_back({"Models/" + named.name + ".BSA", encodeAnimatedMesh(plant.mesh)});
        files.push_back({"Models/" + named.name + "_anim.BSA",
                         encodeAnimation(static_cast<std::int32_t>(plant.mesh.bones.size()), kPlantFrameCount,
                                         plant.tracks)});
    }
    for (const PropParticleSystem& system : makePropParticleSystems()) {
        files.push_back({"Particles/" + system.name + ".bin", encodeParticleSystem(system.layers)});
    }
    for (const PropSprite& sprite : makePropSprites()) {
        files.push_back({"Sprites/" + sprite.fileName, encodeTarga(sprite.picture)});
    }
    // Gathers three sources into one list so that a single loop encodes them. The room pictures
    // follow in their own loop, with the same folder and encoding.
    std::vector<PropTexture> textures = makePropTextures(seed);
    for (PropTexture& texture : makeStarInstrumentTextures(seed)) textures.push_back(std::move(texture));
    for (PropTexture& texture : makeGreenhousePlantTextures(seed)) textures.push_back(std::move(texture));
    for (const PropTexture& texture : textures) {
        files.push_back({"Textures/" + texture.fileName, encodeTarga(texture.picture)});
    }
    for (const PropTexture& texture : makeRoomPictures(seed)) {
        files.push_back({"Textures/" + texture.fileName, encodeTarga(texture.picture)});
    }
    return files;
}

// Static props come first, in the order of allStaticModels, then the living plants. The triangles
// and flame points are stored as coordinates, not as indices, so an entry needs nothing from the
// model it was made from.
std::vector<PropInfo> propCatalogue(std::uint32_t seed) {
    std::vector<PropInfo> out;
    for (const PropModel& model : allStaticModels()) {
        PropInfo info{model.name, model.mount, {}, {}, false, {}, {}};
        modelBounds(model.model, info.min, info.max);
        for (const ModelMeshRecord& mesh : model.model.meshes)
            if (blocksLight(mesh))
                for (const auto& f : mesh.faces)
                    info.occluders.push_back({mesh.positions[f[0]], mesh.positions[f[1]], mesh.positions[f[2]]});
        for (const ModelMarkerRecord& m : model.model.markers)
            if (m.name == "emit smcandleflame" || m.name == "emit whiteglow") info.flames.push_back(m.position);
        out.push_back(info);
    }
    for (const NamedPlant& named : makeGreenhousePlants(seed)) {
        // The bounds start inside out, so the first vertex replaces both: x = 2 gives min(1e9, 2)
        // and max(-1e9, 2), both 2. A mesh without vertices would keep the inverted box.
        PropInfo info{named.name, PropMount::Floor, {1e9f, 1e9f, 1e9f}, {-1e9f, -1e9f, -1e9f}, true, {}, {}};
        for (const Float3& p : named.plant.mesh.positions) {
            info.min = {std::min(info.min.x, p.x), std::min(info.min.y, p.y), std::min(info.min.z, p.z)};
            info.max = {std::max(info.max.x, p.x), std::max(info.max.y, p.y), std::max(info.max.z, p.z)};
        }
        // the leaves in their rest pose dapple the floor
        const auto& mesh = named.plant.mesh;
        for (const auto& f : mesh.faces)
            info.occluders.push_back({mesh.positions[f[0]], mesh.positions[f[1]], mesh.positions[f[2]]});
        out.push_back(info);
    }
    return out;
}

}  // namespace veldmoor::content::props
