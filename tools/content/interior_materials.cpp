// The materials the rooms share: their textures, how often they repeat (world units per
// repeat, matching the real size of a board, a brick or a tile), and which of them carry a
// reflection or a glow.
#include "tools/content/interior_builder.h"

#include <algorithm>
#include <cmath>

namespace veldmoor::content {

InteriorMaterials addInteriorMaterials(WorldSpec& world) {
    InteriorMaterials m{};
    m.plaster = addMaterial(world, {"tex_plaster.tga", false, {}, {}, 420, 1});
    m.wood = addMaterial(world, {"tex_wood.tga", false, {}, {}, 200, 1});
    m.darkWood = addMaterial(world, {"tex_darkwood.tga", false, {}, {}, 160, 1});
    // herringbone blocks 8 x 32 units, sixteen block widths per repeat
    m.parquet = addMaterial(world, {"tex_parquet.tga", false, {}, {}, 128, 1});
    // ashlar blocks 120 x 60
    m.stone = addMaterial(world, {"tex_stone.tga", false, {}, {}, 240, 1});
    m.marble = addMaterial(world, {"tex_marble.tga", false, {}, {}, 420, 1});
    // marble tiles 120 units square
    m.marbleFloor = addMaterial(world, {"tex_marblefloor.tga", false, std::string("tex_reflection.tga"), {}, 240, 1});
    // bricks 25 x 8.3 with their joints
    m.brick = addMaterial(world, {"tex_brick.tga", false, {}, {}, 100, 1});
    m.carpet = addMaterial(world, {"tex_carpet.tga", false, {}, {}, 160, 1});
    // quarry tiles 50 units square
    m.tiles = addMaterial(world, {"tex_tiles.tga", false, {}, {}, 200, 1});
    m.glass = addMaterial(world, {"tex_glass.tga", false, {}, std::string("tex_glass_i.tga"), 200, 0});
    m.starSky = addMaterial(world, {"tex_starsky.tga", false, {}, std::string("tex_starsky_i.tga"), 700, 0});
    m.metal = addMaterial(world, {"tex_metal.tga", false, {}, {}, 100, 1});
    m.cone = addMaterial(world, {"add_lightcone.tga", false, {}, {}, 1, 1});
    m.leaves = addMaterial(world, {"tex_leaves.tga", true, {}, {}, 150, 1});
    m.nightPlaster = addMaterial(world, {"tex_nightplaster.tga", false, {}, {}, 420, 1});
    m.lampGlass = addMaterial(world, {"tex_lamp.tga", false, {}, std::string("tex_lamp_i.tga"), 26, 0});
    m.oak = addMaterial(world, {"tex_oak.tga", false, {}, {}, 160, 1});
    m.walnut = addMaterial(world, {"tex_walnut.tga", false, {}, {}, 160, 1});
    m.mahogany = addMaterial(world, {"tex_mahogany.tga", false, {}, {}, 160, 1});
    m.pine = addMaterial(world, {"tex_pine.tga", false, {}, {}, 200, 1});
    // ten boards across a repeat: boards 20 units wide, 100 long
    m.planks = addMaterial(world, {"tex_planks.tga", false, {}, {}, 200, 1});
    m.moulding = addMaterial(world, {"tex_moulding.tga", false, {}, {}, 48, 1});
    m.velvet = addMaterial(world, {"tex_velvet.tga", false, {}, {}, 90, 1});
    m.upholstery = addMaterial(world, {"tex_upholstery.tga", false, {}, {}, 70, 1});
    m.soil = addMaterial(world, {"tex_soil.tga", false, {}, {}, 160, 1});
    m.rugHall = addMaterial(world, {"tex_rug_hall.tga", false, {}, {}, 1, 1});
    m.rugStudy = addMaterial(world, {"tex_rug_study.tga", false, {}, {}, 1, 1});
    m.rugLibrary = addMaterial(world, {"tex_rug_library.tga", false, {}, {}, 1, 1});
    // damask motifs about 100 units tall, half-dropped; trellis lozenges 50 and 40 units,
    // stripes 40 units apart
    m.hallPaper = addMaterial(world, {"tex_paper_hall.tga", false, {}, {}, 100, 1});
    m.libraryPaper = addMaterial(world, {"tex_paper_library.tga", false, {}, {}, 90, 1});
    m.studyPaper = addMaterial(world, {"tex_paper_study.tga", false, {}, {}, 100, 1});
    m.classroomPaper = addMaterial(world, {"tex_paper_classroom.tga", false, {}, {}, 120, 1});
    m.corridorPaper = addMaterial(world, {"tex_paper_corridor.tga", false, {}, {}, 120, 1});
    // one panel to each bay between the beams (a beamed or coffered ceiling's texture
    // coordinates count bays; on a plain ceiling a panel spans about a bay's width)
    m.ceilingPanels = addMaterial(world, {"tex_ceiling_panel.tga", false, {}, {}, 280, 1});
    m.ceilingPaper = addMaterial(world, {"tex_ceiling_paper.tga", false, {}, {}, 90, 1});
    m.cornice = addMaterial(world, {"tex_cornice.tga", false, {}, {}, 48, 1});
    return m;
}

int wainscotPanels(WorldSpec& world, float height) {
    return addMaterial(world, {"tex_wainscot.tga", false, {}, {}, height, 1});
}

void addRug(MeshSpec& mesh, Float3 min, Float3 max, int material) {
    const float z0 = min.z + 0.2f, z1 = min.z + 1.2f;
    // the picture's v runs along the longer side (the runner's picture is tall)
    const bool alongX = (max.x - min.x) > (max.y - min.y);
    auto uvAt = [&](float x, float y) -> Float3 {
        const float s = (x - min.x) / (max.x - min.x), t = (y - min.y) / (max.y - min.y);
        return alongX ? Float3{t, s, 0} : Float3{s, t, 0};
    };
    auto face = [&](std::vector<Float3> corners, Float3 normal) {
        addFacing(mesh, corners, normal, material);
        Polygon& p = mesh.polygons.back();
        p.explicitUv = true;
        p.uvs.clear();
        for (const Float3& c : p.corners) {
            // the sides take the colour of the outermost border
            const Float3 uv = uvAt(std::clamp(c.x, min.x + 0.5f, max.x - 0.5f), std::clamp(c.y, min.y + 0.5f, max.y - 0.5f));
            p.uvs.push_back(uv);
        }
    };
    face({{min.x, min.y, z1}, {max.x, min.y, z1}, {max.x, max.y, z1}, {min.x, max.y, z1}}, {0, 0, 1});
    face({{min.x, min.y, z0}, {max.x, min.y, z0}, {max.x, min.y, z1}, {min.x, min.y, z1}}, {0, -1, 0});
    face({{min.x, max.y, z0}, {max.x, max.y, z0}, {max.x, max.y, z1}, {min.x, max.y, z1}}, {0, 1, 0});
    face({{min.x, min.y, z0}, {min.x, max.y, z0}, {min.x, max.y, z1}, {min.x, min.y, z1}}, {-1, 0, 0});
    face({{max.x, min.y, z0}, {max.x, max.y, z0}, {max.x, max.y, z1}, {max.x, min.y, z1}}, {1, 0, 0});
}

}  // namespace veldmoor::content
