// The domed star chamber: a ring of ceiling round a sky of stars that rises from the top of
// the walls (low enough to be in view from the floor), the orrery in the middle of a
// compass rose, pilasters dividing the walls into bays hung with star charts, a
// telescope, an armillary sphere and a chart table round the orrery, fire pillars in the
// corners and candle stands either side of the way in.
#include "tools/content/rooms/rooms.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace veldmoor::content {

namespace {

// Marble pilasters from the floor to the cornice at `ts` along each wall, every bay between
// them framed as a panel by a gilt moulding, and framed star charts in the bays at
// `charts`; the door's wall (min y) has no charts.
void addPilastersAndCharts(InteriorBuilder& b) {
    const RoomPlan& r = b.planOf("starchamber");
    MeshSpec& walls = b.addDetail("starchamber", "walls");
    const InteriorMaterials& m = b.materials;
    const float cx = (r.min.x + r.max.x) / 2, cy = (r.min.y + r.max.y) / 2, top = r.max.z - 48;
    for (int side = 0; side < 4; ++side) {
        const int axis = side <= kWallMaxX ? 0 : 1, other = 1 - axis;
        const bool low = side == kWallMinX || side == kWallMinY;
        const float face = component(low ? r.min : r.max, axis), inward = low ? 1.0f : -1.0f;
        const float centre = other == 0 ? cx : cy;
        auto box = [&](float t0, float t1, float z0, float z1, float depth, int material, unsigned skip) {
            Float3 a{0, 0, z0}, c{0, 0, z1};
            setComponent(a, axis, std::min(face, face + inward * depth));
            setComponent(c, axis, std::max(face, face + inward * depth));
            setComponent(a, other, t0);
            setComponent(c, other, t1);
            const unsigned wallBit = axis == 0 ? (low ? 1u : 2u) : (low ? 4u : 8u);
            addBox(walls, a, c, material, skip | wallBit);
        };
        const bool doorWall = side == kWallMinY;
        const std::vector<float> ts = doorWall ? std::vector<float>{-460, -250, 250, 460}
                                               : std::vector<float>{-450, -150, 150, 450};
        for (float t : ts) {
            box(centre + t - 18, centre + t + 18, r.min.z, top, 7, m.marble, 16u | 32u);
            box(centre + t - 24, centre + t + 24, r.min.z, r.min.z + 40, 10, m.marble, 16u);  // the plinth
        }
        // each bay a panel: a gilt moulding 12 inside the pilasters, from above the dado to
        // below the cornice
        for (std::size_t i = 0; i + 1 < ts.size(); ++i) {
            if (doorWall && i == 1) continue;  // the doorway's bay
            const float t0 = centre + ts[i] + 18 + 12, t1 = centre + ts[i + 1] - 18 - 12;
            const float z0 = r.min.z + 110, z1 = top - 16, w = 5;
            box(t0 - w, t1 + w, z0 - w, z0, 2.5f, m.metal, 0);
            box(t0 - w, t1 + w, z1, z1 + w, 2.5f, m.metal, 0);
            box(t0 - w, t0, z0, z1, 2.5f, m.metal, 16u | 32u);
            box(t1, t1 + w, z0, z1, 2.5f, m.metal, 16u | 32u);
        }
        if (doorWall) continue;
        for (float t : {-300.0f, 0.0f, 300.0f}) {
            if (side == kWallMaxY && t == 0) continue;  // the middle of the far wall stays bare behind the orrery
            const float t0 = centre + t - 80, t1 = centre + t + 80, z0 = 180, z1 = 340;
            // the chart, 1.5 off the wall inside its frame
            Float3 p0{0, 0, z0}, p1{0, 0, z0}, p2{0, 0, z1}, p3{0, 0, z1};
            for (Float3* p : {&p0, &p1, &p2, &p3}) setComponent(*p, axis, face + inward * 1.5f);
            // the picture's left edge seen from the room
            const bool flip = (axis == 0) == low;
            setComponent(p0, other, flip ? t1 : t0);
            setComponent(p1, other, flip ? t0 : t1);
            setComponent(p2, other, flip ? t0 : t1);
            setComponent(p3, other, flip ? t1 : t0);
            Polygon chart;
            chart.corners = {p0, p1, p2, p3};
            chart.material = m.chart;
            chart.explicitUv = true;
            chart.uvs = {{0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}};
            const Float3 n = cross(p1 - p0, p2 - p0);
            Float3 into{0, 0, 0};
            setComponent(into, axis, inward);
            if (dot(n, into) < 0) {
                std::reverse(chart.corners.begin(), chart.corners.end());
                std::reverse(chart.uvs.begin(), chart.uvs.end());
            }
            walls.polygons.push_back(chart);
            box(t0 - 8, t1 + 8, z0 - 8, z0, 3.5f, m.darkWood, 0);
            box(t0 - 8, t1 + 8, z1, z1 + 8, 3.5f, m.darkWood, 0);
            box(t0 - 8, t0, z0, z1, 3.5f, m.darkWood, 16u | 32u);
            box(t1, t1 + 8, z0, z1, 3.5f, m.darkWood, 16u | 32u);
        }
    }
}

}  // namespace

StarChamberSurfaces addStarChamberSurfaces(WorldSpec& world) {
    // slabs 150 units square; diamonds of the stencil 40 across
    return {addMaterial(world, {"tex_chambermarble.tga", false, {}, {}, 300, 1}),
            addMaterial(world, {"tex_starwall.tga", false, {}, {}, 160, 1})};
}

void furnishStarChamber(InteriorBuilder& b) {
    const float cx = 0, cy = 2560, zc = b.planOf("starchamber").max.z, radius = 560;
    const int segments = 32, rings = 8;
    MeshSpec& ring = b.meshOf("starchamber");
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
        auto onSquare = [&](float a) {
            const float c = std::cos(a), s = std::sin(a);
            const float k = 600 / std::max(std::abs(c), std::abs(s));
            return Float3{cx + c * k, cy + s * k, zc};
        };
        const Float3 p0{cx + radius * std::cos(a0), cy + radius * std::sin(a0), zc};
        const Float3 p1{cx + radius * std::cos(a1), cy + radius * std::sin(a1), zc};
        // 32 segments put a segment boundary on each corner of the square, so every
        // piece is a planar convex quad
        addFacing(ring, {p0, p1, onSquare(a1), onSquare(a0)}, {0, 0, -1}, b.materials.plaster);
    }
    MeshSpec& dome = b.addDetail("starchamber", "dome");
    for (int r = 0; r < rings; ++r) {
        const float e0 = (kPi / 2) * r / rings, e1 = (kPi / 2) * (r + 1) / rings;
        for (int i = 0; i < segments; ++i) {
            const float a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
            auto sp = [&](float e, float a) {
                return Float3{cx + radius * std::cos(e) * std::cos(a), cy + radius * std::cos(e) * std::sin(a),
                              zc + radius * 0.85f * std::sin(e)};
            };
            std::vector<Float3> corners = {sp(e0, a0), sp(e0, a1), sp(e1, a1)};
            std::vector<Float3> uvs = {{static_cast<float>(i) / 8, static_cast<float>(r) / 6, 0},
                                       {static_cast<float>(i + 1) / 8, static_cast<float>(r) / 6, 0},
                                       {static_cast<float>(i + 1) / 8, static_cast<float>(r + 1) / 6, 0}};
            if (r + 1 < rings) {
                corners.push_back(sp(e1, a0));
                uvs.push_back({static_cast<float>(i) / 8, static_cast<float>(r + 1) / 6, 0});
            }
            const Float3 mid = sp((e0 + e1) / 2, (a0 + a1) / 2);
            const Float3 inward = normalised(Float3{cx, cy, zc} - mid);
            // dome faces look inwards; order the corners to match
            const Float3 n = cross(corners[1] - corners[0], corners[2] - corners[0]);
            if (dot(n, inward) < 0) {
                std::reverse(corners.begin(), corners.end());
                std::reverse(uvs.begin(), uvs.end());
            }
            Polygon poly;
            poly.corners = corners;
            poly.material = b.materials.starSky;
            poly.explicitUv = true;
            poly.uvs = uvs;
            dome.polygons.push_back(poly);
        }
    }
    dome.castsShadow = false;
    addPilastersAndCharts(b);
    b.addLight("starchamber", {0, 2560, 400}, {0.75f, 0.8f, 1.0f}, 0.9f, 650, 40, false);
    b.addLight("starchamber", {-380, 2200, 260}, kCandleLight, 0.6f, 380, 15);
    b.addLight("starchamber", {380, 2920, 260}, kCandleLight, 0.6f, 380, 15);
    b.addProp("starchamber", "ssystem", {0, 2560, 0}, 0, false);
    b.world.subjects.push_back({"orrery", "starchamber", {0, 2560, 150}, 260});
    // fire pillars in the corners, candle stands either side of the way in
    for (float x : {-480.0f, 480.0f})
        for (float y : {2080.0f, 3040.0f}) b.addProp("starchamber", "firepillar", {x, y, 0}, 0, false);
    b.addProp("starchamber", "candlestand", {-260, 2060, 0}, 0, false);
    b.addProp("starchamber", "candlestand", {260, 2060, 0}, 0, false);
    b.world.shadowBoxes.push_back({{-40, 2520, 0}, {40, 2600, 20}});
    // the instruments round the orrery, each turned to it
    const Float3 centre{cx, cy, 0};
    auto facingCentre = [&](Float3 at) { return yawFacing(centre - at); };
    // (the tripod and the rings are open: no solid block of shadow under them)
    b.addProp("starchamber", "telescope", {430, 2640, 0}, facingCentre({430, 2640, 0}), false);
    b.addProp("starchamber", "armillary", {-440, 2560, 0}, 0, false);
    b.addProp("starchamber", "charttable", {330, 2960, 0}, facingCentre({330, 2960, 0}));
    b.world.subjects.push_back({"armillary sphere", "starchamber", {-440, 2560, 120}, 60});
}

}  // namespace veldmoor::content
