// The materials the rooms share: their textures, how often they repeat, and which of
// them carry a reflection or a glow.
#include "tools/content/interior_builder.h"

namespace veldmoor::content {

InteriorMaterials addInteriorMaterials(WorldSpec& world) {
    InteriorMaterials m{};
    m.plaster = addMaterial(world, {"tex_plaster.tga", false, {}, {}, 300, 1});
    m.wood = addMaterial(world, {"tex_wood.tga", false, {}, {}, 200, 1});
    m.darkWood = addMaterial(world, {"tex_darkwood.tga", false, {}, {}, 160, 1});
    m.parquet = addMaterial(world, {"tex_parquet.tga", false, {}, {}, 320, 1});
    m.stone = addMaterial(world, {"tex_stone.tga", false, {}, {}, 320, 1});
    m.marble = addMaterial(world, {"tex_marble.tga", false, {}, {}, 260, 1});
    m.marbleFloor = addMaterial(world, {"tex_marblefloor.tga", false, std::string("tex_reflection.tga"), {}, 240, 1});
    m.brick = addMaterial(world, {"tex_brick.tga", false, {}, {}, 260, 1});
    m.carpet = addMaterial(world, {"tex_carpet.tga", false, {}, {}, 300, 1});
    m.tiles = addMaterial(world, {"tex_tiles.tga", false, {}, {}, 200, 1});
    m.glass = addMaterial(world, {"tex_glass.tga", false, {}, std::string("tex_glass_i.tga"), 200, 0});
    m.starSky = addMaterial(world, {"tex_starsky.tga", false, {}, std::string("tex_starsky_i.tga"), 700, 0});
    m.metal = addMaterial(world, {"tex_metal.tga", false, {}, {}, 100, 1});
    m.cone = addMaterial(world, {"add_lightcone.tga", false, {}, {}, 1, 1});
    m.leaves = addMaterial(world, {"tex_leaves.tga", true, {}, {}, 150, 1});
    m.nightPlaster = addMaterial(world, {"tex_nightplaster.tga", false, {}, {}, 300, 1});
    m.lampGlass = addMaterial(world, {"tex_lamp.tga", false, {}, std::string("tex_lamp_i.tga"), 26, 0});
    return m;
}

}  // namespace veldmoor::content
