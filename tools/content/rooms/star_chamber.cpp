// The domed star chamber: a ring of ceiling round a sky of stars, the orrery in the middle,
// fire pillars in the corners and candle stands either side of the way in.
#include "tools/content/rooms/rooms.h"

#include <algorithm>
#include <cmath>

namespace veldmoor::content {

void furnishStarChamber(InteriorBuilder& b) {
    const float cx = 0, cy = 2560, zc = 600, radius = 560;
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
                              zc + radius * 0.8f * std::sin(e)};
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
    b.addLight("starchamber", {0, 2560, 420}, {0.75f, 0.8f, 1.0f}, 0.9f, 650, 40, false);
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
}

}  // namespace veldmoor::content
