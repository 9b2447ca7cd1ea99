// The interior builder's operations: room shells, doorways, windows, lights and props.
#include "tools/content/interior_builder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace veldmoor::content {

namespace {

constexpr float kCasingWidth = 16;
constexpr float kCasingDepth = 4;
constexpr float kRevealDepth = 24;
constexpr float kFrameWidth = 12;   // the window's architrave on the room face
constexpr float kFrameDepth = 3;

// One step of a moulding's profile: a strip from z0 to z1 standing `depth` off the wall.
struct MouldingStep {
    float z0, z1, depth;
    int material;
};

// A point in the frame of a wall: w across the wall (along `axis`), t along it, z up.
Float3 wallPoint(int axis, float w, float t, float z) {
    Float3 p{0, 0, z};
    setComponent(p, axis, w);
    setComponent(p, 1 - axis, t);
    return p;
}

// A box between two corners given in a wall's frame.
void addWallBox(MeshSpec& mesh, int axis, float w0, float w1, float t0, float t1, float z0, float z1, int material,
                unsigned skipMask) {
    const Float3 a = wallPoint(axis, std::min(w0, w1), std::min(t0, t1), z0);
    const Float3 b = wallPoint(axis, std::max(w0, w1), std::max(t0, t1), z1);
    addBox(mesh, a, b, material, skipMask);
}

// Skip bits of addBox for the faces of a wall-frame box: the one against the wall (at the
// wall's side of w), the ends along t, the bottom and the top.
unsigned wallFaceBit(int axis, float inwardSign) {
    const unsigned low = axis == 0 ? 1u : 4u, high = axis == 0 ? 2u : 8u;
    return inwardSign > 0 ? low : high;
}
unsigned endBit(int axis, bool highEnd) {
    const int other = 1 - axis;
    return other == 0 ? (highEnd ? 2u : 1u) : (highEnd ? 8u : 4u);
}

// The stretches of [lo, hi] that no opening of the wall interrupts within the band z0..z1
// (an opening blocks its width plus its casing or sill, and its frame above and below).
std::vector<std::pair<float, float>> unbrokenRuns(const std::vector<WallOpening>& openings, float lo, float hi, float z0,
                                                  float z1) {
    std::vector<std::pair<float, float>> blocked;
    for (const WallOpening& o : openings)
        if (o.z0 - kFrameWidth < z1 && o.z1 + kFrameWidth > z0)
            blocked.push_back({o.t0 - kCasingWidth, o.t1 + kCasingWidth});
    std::sort(blocked.begin(), blocked.end());
    std::vector<std::pair<float, float>> runs;
    float start = lo;
    for (const auto& [b0, b1] : blocked) {
        if (b0 > start) runs.push_back({start, std::min(b0, hi)});
        start = std::max(start, b1);
    }
    if (start < hi) runs.push_back({start, hi});
    runs.erase(std::remove_if(runs.begin(), runs.end(), [](const auto& r) { return r.second - r.first < 4; }),
               runs.end());
    return runs;
}

// A moulding of stacked steps round the room's four walls. The walls along y run into the
// corners; those along x stop at each step's depth so that the two meet without
// overlapping faces. Faces against the wall, the floor, the ceiling, a neighbouring step
// or the other wall's moulding are left out.
void addMoulding(MeshSpec& mesh, const RoomPlan& r, const std::vector<MouldingStep>& steps) {
    if (steps.empty()) return;
    float bandLo = steps.front().z0, bandHi = steps.front().z1;
    for (const MouldingStep& s : steps) bandLo = std::min(bandLo, s.z0), bandHi = std::max(bandHi, s.z1);
    for (int side = 0; side < 4; ++side) {
        const int axis = side <= kWallMaxX ? 0 : 1, other = 1 - axis;
        const bool low = side == kWallMinX || side == kWallMinY;
        const float face = component(low ? r.min : r.max, axis), inward = low ? 1.0f : -1.0f;
        const float lo = component(r.min, other), hi = component(r.max, other);
        for (const auto& [t0, t1] : unbrokenRuns(r.openings[static_cast<std::size_t>(side)], lo, hi, bandLo, bandHi))
            for (std::size_t i = 0; i < steps.size(); ++i) {
                const MouldingStep& s = steps[i];
                const bool atLo = t0 <= lo, atHi = t1 >= hi;
                const float a = atLo && axis == 1 ? t0 + s.depth : t0, b = atHi && axis == 1 ? t1 - s.depth : t1;
                unsigned skip = wallFaceBit(axis, inward);
                if (atLo) skip |= endBit(axis, false);
                if (atHi) skip |= endBit(axis, true);
                if (s.z0 <= r.min.z) skip |= 16u;
                if (s.z1 >= r.max.z) skip |= 32u;
                for (std::size_t j = 0; j < steps.size(); ++j) {
                    if (j == i || steps[j].depth < s.depth) continue;
                    if (steps[j].z0 == s.z1) skip |= 32u;
                    if (steps[j].z1 == s.z0) skip |= 16u;
                }
                addWallBox(mesh, axis, face, face + inward * s.depth, a, b, s.z0, s.z1, s.material, skip);
            }
    }
}

// The floor: one piece, or with an inlay a square picture in the middle and eight pieces
// round it.
void addFloor(MeshSpec& mesh, const RoomPlan& r) {
    const float z = r.min.z;
    auto piece = [&](float x0, float y0, float x1, float y1, int material) {
        addFacing(mesh, {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}}, {0, 0, 1}, material);
    };
    if (r.inlay.size <= 0) {
        piece(r.min.x, r.min.y, r.max.x, r.max.y, r.floorMaterial);
        return;
    }
    const float cx = (r.min.x + r.max.x) / 2, cy = (r.min.y + r.max.y) / 2, h = r.inlay.size / 2;
    const float xs[4] = {r.min.x, cx - h, cx + h, r.max.x}, ys[4] = {r.min.y, cy - h, cy + h, r.max.y};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            if (i == 1 && j == 1) continue;
            piece(xs[i], ys[j], xs[i + 1], ys[j + 1], r.floorMaterial);
        }
    piece(xs[1], ys[1], xs[2], ys[2], r.inlay.material);
    Polygon& inlay = mesh.polygons.back();
    inlay.explicitUv = true;
    inlay.uvs.clear();
    for (const Float3& c : inlay.corners) inlay.uvs.push_back({(c.x - xs[1]) / r.inlay.size, (ys[2] - c.y) / r.inlay.size, 0});
}

bool isMasonry(const InteriorMaterials& m, int material) {
    return material == m.stone || material == m.brick || material == m.marble;
}

// Skirting, dado rail (capping the wainscot where there is one) and cornice.
void addRoomMouldings(MeshSpec& mesh, const RoomPlan& r, const InteriorMaterials& m) {
    const bool masonry = isMasonry(m, r.wallMaterial);
    const float floor = r.min.z, top = r.max.z;
    const int skirting = isMasonry(m, r.lowerMaterial) ? m.stone : m.darkWood;
    addMoulding(mesh, r, {{floor, floor + 30, 3.0f, skirting}, {floor + 30, floor + 36, 4.5f, skirting}});
    if (r.wainscot > 0) {
        const float h = floor + r.wainscot;
        const int rail = r.lowerMaterial == m.wood || r.lowerMaterial == m.darkWood ? r.lowerMaterial : m.moulding;
        addMoulding(mesh, r, {{h - 8, h - 2, 2.5f, rail}, {h - 2, h + 6, 5.0f, rail}});
    }
    const int cornice = r.wallMaterial == m.nightPlaster ? m.nightPlaster : masonry ? m.moulding : m.cornice;
    addMoulding(mesh, r, {{top - 48, top - 36, 3.5f, cornice}, {top - 36, top - 22, 8.0f, cornice},
                          {top - 22, top - 10, 13.0f, cornice}, {top - 10, top, 18.0f, cornice}});
}

constexpr float kBeamSpacing = 230;
constexpr float kCofferSpacing = 290;

// How many equal bays beams about `spacing` apart divide lo..hi into (at least two).
int bayCount(float lo, float hi, float spacing) {
    return std::max(2, static_cast<int>(std::round((hi - lo) / spacing)));
}

// The bays of a beamed or coffered ceiling along x and y (beams across the short side
// leave bays as long as the room is wide, counted here as near-square pieces of them).
std::pair<int, int> ceilingBays(const RoomPlan& r) {
    const Float3 size = r.max - r.min;
    if (r.ceiling == CeilingStyle::Coffered)
        return {bayCount(r.min.x, r.max.x, kCofferSpacing), bayCount(r.min.y, r.max.y, kCofferSpacing)};
    const bool shortX = size.x < size.y;
    const float longSide = shortX ? size.y : size.x, shortSide = shortX ? size.x : size.y;
    const int along = bayCount(0, longSide, kBeamSpacing);
    const int across = std::max(1, static_cast<int>(std::round(shortSide / (longSide / along))));
    return shortX ? std::pair{across, along} : std::pair{along, across};
}

// Beams under a flat ceiling: across the short side, or a grid of deep main beams along
// y crossed by shallower ones along x (the shallower ones run through the deeper, so no
// two faces lie in one plane; no beam's underside is at the height of a cornice step's).
// Ends against the walls and tops against the ceiling are left out.
void addCeilingBeams(MeshSpec& mesh, const RoomPlan& r, int material) {
    const float top = r.max.z;
    const Float3 size = r.max - r.min;
    auto positions = [](float lo, float hi, float spacing) {
        const int count = bayCount(lo, hi, spacing);
        std::vector<float> out;
        for (int i = 1; i < count; ++i) out.push_back(lo + (hi - lo) * i / count);
        return out;
    };
    auto beam = [&](int axis, float at, float width, float depth) {
        // a beam running along `axis` at `at` on the other axis
        const int other = 1 - axis;
        Float3 lo = r.min, hi = r.max;
        setComponent(lo, other, at - width / 2);
        setComponent(hi, other, at + width / 2);
        lo.z = top - depth;
        hi.z = top;
        addBox(mesh, lo, hi, material, (axis == 0 ? 3u : 12u) | 32u);
    };
    if (r.ceiling == CeilingStyle::Beamed) {
        const int shortAxis = size.x < size.y ? 0 : 1, longAxis = 1 - shortAxis;
        for (float at : positions(component(r.min, longAxis), component(r.max, longAxis), kBeamSpacing))
            beam(shortAxis, at, 22, 26);
    } else if (r.ceiling == CeilingStyle::Coffered) {
        for (float x : positions(r.min.x, r.max.x, kCofferSpacing)) beam(1, x, 28, 33);
        for (float y : positions(r.min.y, r.max.y, kCofferSpacing)) beam(0, y, 22, 26);
    }
}

// The axis-aligned box of a prop's bounds turned by `yaw` about z and moved to `at`.
Obstacle turnedBounds(const props::PropInfo& info, Float3 at, float yaw) {
    const Rotation turn = yawRotation(yaw);
    Obstacle box{{1e9f, 1e9f, at.z + info.min.z}, {-1e9f, -1e9f, at.z + info.max.z}};
    for (float x : {info.min.x, info.max.x})
        for (float y : {info.min.y, info.max.y}) {
            const Float3 p = at + rotate(turn, Float3{x, y, 0});
            box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y), box.min.z};
            box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y), box.max.z};
        }
    return box;
}

}  // namespace

RoomPlan roomPlan(std::string name, Float3 min, Float3 max, int floor, int wall, int lower, int ceiling,
                  float wainscot) {
    RoomPlan r;
    r.name = std::move(name);
    r.min = min;
    r.max = max;
    r.floorMaterial = floor;
    r.wallMaterial = wall;
    r.lowerMaterial = lower;
    r.ceilingMaterial = ceiling;
    r.wainscot = wainscot;
    return r;
}

float yawFacing(Float3 direction) { return std::atan2(-direction.x, direction.y); }

InteriorBuilder::InteriorBuilder(std::uint32_t seed) {
    for (props::PropInfo& info : props::propCatalogue(seed)) catalogue[info.name] = info;
    materials = addInteriorMaterials(world);
    materials.shaft = addMaterial(world, {"add_lightshaft.tga", false, {}, {}, 1, 1});
    materials.water = addMaterial(world, {"tex_water.tga", false, std::string("tex_reflection.tga"), {}, 220, 1});
    materials.chart = addMaterial(world, {"tex_starchart.tga", false, {}, {}, 1, 1});
    materials.compass = addMaterial(world, {"tex_compass.tga", false, std::string("tex_reflection.tga"), {}, 1, 1});
}

void InteriorBuilder::addRoom(RoomPlan plan) {
    MeshSpec mesh;
    mesh.name = plan.name;
    mesh.parentName = "Scene Root";
    mesh.lightmapName = "lm_" + plan.name + ".tga";
    world.meshes.push_back(std::move(mesh));
    plan.mesh = static_cast<int>(world.meshes.size() - 1);
    roomIndex[plan.name] = static_cast<int>(rooms.size());
    world.roomNames.push_back(plan.name);
    world.roomBoxes.push_back({plan.name, plan.min, plan.max});
    rooms.push_back(std::move(plan));
}

MeshSpec& InteriorBuilder::addDetail(const std::string& roomName, const std::string& what, bool lightmapped) {
    MeshSpec mesh;
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, " %02d", ++detailCounter);
    mesh.name = roomName + " " + what + buffer;
    mesh.parentName = roomName;
    mesh.lightmapName = lightmapped ? "lm_" + roomName + ".tga" : "";
    world.meshes.push_back(std::move(mesh));
    rooms[room(roomName)].children.push_back(static_cast<int>(world.meshes.size() - 1));
    return world.meshes.back();
}

void InteriorBuilder::addDoor(const std::string& a, const std::string& b, int axis, float t0, float t1, float height) {
    RoomPlan& ra = rooms[room(a)];
    RoomPlan& rb = rooms[room(b)];
    const float faceA = component(ra.max, axis), faceB = component(rb.min, axis);
    const float floorZ = std::max(ra.min.z, rb.min.z);
    const float z1 = floorZ + height;
    ra.openings[axis == 0 ? kWallMaxX : kWallMaxY].push_back({t0, t1, floorZ, z1});
    rb.openings[axis == 0 ? kWallMinX : kWallMinY].push_back({t0, t1, floorZ, z1});
    const int other = 1 - axis;
    auto point = [&](float w, float t, float z) {
        Float3 p{0, 0, z};
        setComponent(p, axis, w);
        setComponent(p, other, t);
        return p;
    };
    Float3 axisUnit{0, 0, 0}, otherUnit{0, 0, 0};
    setComponent(axisUnit, axis, 1);
    setComponent(otherUnit, other, 1);

    // The tunnel through the wall belongs to room a.
    MeshSpec& meshA = world.meshes[ra.mesh];
    addFacing(meshA, {point(faceA, t0, floorZ), point(faceB, t0, floorZ), point(faceB, t0, z1), point(faceA, t0, z1)},
              otherUnit, materials.plaster);
    addFacing(meshA, {point(faceA, t1, floorZ), point(faceB, t1, floorZ), point(faceB, t1, z1), point(faceA, t1, z1)},
              -otherUnit, materials.plaster);
    addFacing(meshA, {point(faceA, t0, z1), point(faceB, t0, z1), point(faceB, t1, z1), point(faceA, t1, z1)},
              {0, 0, -1}, materials.plaster);
    addFacing(meshA, {point(faceA, t0, floorZ), point(faceB, t0, floorZ), point(faceB, t1, floorZ),
                      point(faceA, t1, floorZ)},
              {0, 0, 1}, materials.stone);

    // Casings: the one on b's face goes into a's mesh and the other way round.
    auto casing = [&](MeshSpec& mesh, float face, float direction) {
        const float w0 = face, w1 = face + direction * kCasingDepth;
        auto box = [&](float ta, float tb, float za, float zb) {
            Float3 lo = point(std::min(w0, w1), ta, za), hi = point(std::max(w0, w1), tb, zb);
            // leave out the face against the wall and the bottom
            const unsigned wallFace = axis == 0 ? (direction > 0 ? 1u : 2u) : (direction > 0 ? 4u : 8u);
            addBox(mesh, lo, hi, materials.darkWood, wallFace | 16u);
        };
        box(t0 - kCasingWidth, t0, floorZ, z1);
        box(t1, t1 + kCasingWidth, floorZ, z1);
        box(t0 - kCasingWidth, t1 + kCasingWidth, z1, z1 + kCasingWidth);
    };
    casing(meshA, faceB, +1);
    casing(world.meshes[rb.mesh], faceA, -1);

    // Portals in the wall's middle plane, both directions.
    const float mid = (faceA + faceB) * 0.5f;
    PortalRecord out;
    out.roomName = a;
    out.targetName = b;
    out.points = {point(mid, t0, floorZ), point(mid, t1, floorZ), point(mid, t1, z1), point(mid, t0, z1)};
    out.normal = -axisUnit;  // from b into a
    // counter-clockwise seen from a
    const Float3 n = cross(out.points[1] - out.points[0], out.points[2] - out.points[0]);
    if (dot(n, out.normal) > 0) out.triangles = {{0, 1, 2}, {0, 2, 3}};
    else out.triangles = {{0, 2, 1}, {0, 3, 2}};
    PortalRecord back = out;
    back.roomName = b;
    back.targetName = a;
    back.normal = axisUnit;
    for (auto& t : back.triangles) std::swap(t[1], t[2]);
    world.portals.push_back(std::move(out));
    world.portals.push_back(std::move(back));
}

void InteriorBuilder::addWindow(const std::string& roomName, WallSide side, float t0, float t1, float z0, float z1,
                                bool withCone) {
    RoomPlan& r = rooms[room(roomName)];
    r.openings[side].push_back({t0, t1, z0, z1});
    const int axis = side <= kWallMaxX ? 0 : 1;
    const int other = 1 - axis;
    const float face = (side == kWallMinX || side == kWallMinY) ? component(r.min, axis) : component(r.max, axis);
    const float outward = (side == kWallMinX || side == kWallMinY) ? -1.0f : 1.0f;
    const float back = face + outward * kRevealDepth;
    auto point = [&](float w, float t, float z) {
        Float3 p{0, 0, z};
        setComponent(p, axis, w);
        setComponent(p, other, t);
        return p;
    };
    Float3 inward{0, 0, 0}, otherUnit{0, 0, 0};
    setComponent(inward, axis, -outward);
    setComponent(otherUnit, other, 1);
    MeshSpec& mesh = world.meshes[r.mesh];
    addFacing(mesh, {point(face, t0, z0), point(back, t0, z0), point(back, t0, z1), point(face, t0, z1)}, otherUnit,
              materials.plaster);
    addFacing(mesh, {point(face, t1, z0), point(back, t1, z0), point(back, t1, z1), point(face, t1, z1)}, -otherUnit,
              materials.plaster);
    addFacing(mesh, {point(face, t0, z1), point(back, t0, z1), point(back, t1, z1), point(face, t1, z1)}, {0, 0, -1},
              materials.plaster);
    addFacing(mesh, {point(face, t0, z0), point(back, t0, z0), point(back, t1, z0), point(face, t1, z0)}, {0, 0, 1},
              materials.stone);
    MeshSpec& pane = addDetail(roomName, "window");
    addFacing(pane, {point(back, t0, z0), point(back, t1, z0), point(back, t1, z1), point(back, t0, z1)}, inward,
              materials.glass);
    pane.castsShadow = false;
    // the face of a box built out from the wall or the glass towards the room
    const unsigned againstGlass = wallFaceBit(axis, -outward), againstWall = againstGlass;
    const float roomFace = face, frameFront = face - outward * kFrameDepth;
    // The architrave round the opening on the room face and a stone sill below it that
    // stands out into the room.
    const int frameMaterial = isMasonry(materials, r.wallMaterial) ? materials.stone : materials.darkWood;
    addWallBox(pane, axis, roomFace, frameFront, t0 - kFrameWidth, t0, z0, z1 + kFrameWidth, frameMaterial,
               againstWall | 16u);
    addWallBox(pane, axis, roomFace, frameFront, t1, t1 + kFrameWidth, z0, z1 + kFrameWidth, frameMaterial,
               againstWall | 16u);
    addWallBox(pane, axis, roomFace, frameFront, t0, t1, z1, z1 + kFrameWidth, frameMaterial,
               againstWall | endBit(axis, false) | endBit(axis, true));
    addWallBox(pane, axis, roomFace, face - outward * 11, t0 - kFrameWidth - 3, t1 + kFrameWidth + 3, z0 - 9, z0,
               materials.stone, againstWall);
    // Mullion and transom standing off the glass (the leading is in the glass itself), the
    // transom a little shallower than the mullion so that no two faces share a plane
    // where they cross.
    const float tm = (t0 + t1) * 0.5f, zm = z0 + (z1 - z0) * 0.62f;
    const float glassSide = back - outward * 0.5f;
    const unsigned upright = againstGlass | 16u | 32u, level = againstGlass | endBit(axis, false) | endBit(axis, true);
    addWallBox(pane, axis, glassSide, glassSide - outward * 9, tm - 3.5f, tm + 3.5f, z0, z1, materials.darkWood, upright);
    addWallBox(pane, axis, glassSide, glassSide - outward * 8, t0, t1, zm - 3.5f, zm + 3.5f, materials.darkWood, level);

    // Daylight for the bake: the whole opening shines in from just inside the glass, so
    // the reveal catches it at a graze and the wall round the window stays unlit by it.
    BakeLight daylight;
    daylight.position = point(back - outward * 7.0f, tm, (z0 + z1) * 0.5f);
    daylight.colour = {0.6f, 0.7f, 0.9f};
    daylight.radius = (t1 - t0) * 0.5f;
    daylight.falloff = 560;
    daylight.spanA = otherUnit * ((t1 - t0) * 0.5f - 1);
    daylight.spanB = Float3{0, 0, (z1 - z0) * 0.5f - 1};
    if (dot(cross(daylight.spanA, daylight.spanB), inward) < 0) daylight.spanA = -daylight.spanA;
    world.bakeLights.push_back(daylight);

    if (!withCone) return;
    // The shaft of light: a fan of soft-edged sheets through its axis, so that seen from
    // any side several of them face the viewer and the one seen edge-on lies along the
    // bright core the others share instead of showing as a line of its own.
    MeshSpec& beam = addDetail(roomName, "lightcone", false);
    beam.castsShadow = false;
    const float reach = (z1 - z0) * 0.9f + 80;
    const Float3 drop = inward * reach + Float3{0, 0, -(z1 - z0) * 0.85f - 40};
    const Float3 start = point(face, tm, (z0 + z1) * 0.5f);
    const Float3 across = otherUnit * ((t1 - t0) * 0.5f - 4), up = Float3{0, 0, (z1 - z0) * 0.5f - 4};
    constexpr int kSheets = 4;
    for (int k = 0; k < kSheets; ++k) {
        const float angle = kPi * k / kSheets;
        const Float3 d = across * std::cos(angle) + up * std::sin(angle);
        const Float3 far = d * 1.24f;
        Polygon poly;
        poly.corners = {start - d, start + d, start + drop + far, start + drop - far};
        poly.material = materials.shaft;
        poly.explicitUv = true;
        poly.uvs = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        beam.polygons.push_back(poly);
        Polygon backSide = poly;
        std::swap(backSide.corners[1], backSide.corners[3]);
        std::swap(backSide.uvs[1], backSide.uvs[3]);
        beam.polygons.push_back(backSide);
    }
}

void InteriorBuilder::buildShells() {
    for (RoomPlan& r : rooms) {
        MeshSpec& mesh = world.meshes[r.mesh];
        const float split = r.wainscot > 0 ? r.min.z + r.wainscot : r.min.z;
        addWall(mesh, 0, r.min.x, 1, r.min.y, r.max.y, r.min.z, r.max.z, r.openings[kWallMinX], r.wallMaterial,
                r.lowerMaterial, split);
        addWall(mesh, 0, r.max.x, -1, r.min.y, r.max.y, r.min.z, r.max.z, r.openings[kWallMaxX], r.wallMaterial,
                r.lowerMaterial, split);
        addWall(mesh, 1, r.min.y, 1, r.min.x, r.max.x, r.min.z, r.max.z, r.openings[kWallMinY], r.wallMaterial,
                r.lowerMaterial, split);
        addWall(mesh, 1, r.max.y, -1, r.min.x, r.max.x, r.min.z, r.max.z, r.openings[kWallMaxY], r.wallMaterial,
                r.lowerMaterial, split);
        addFloor(mesh, r);
        if (r.flatCeiling) {
            addFacing(mesh, {{r.min.x, r.min.y, r.max.z}, {r.max.x, r.min.y, r.max.z}, {r.max.x, r.max.y, r.max.z},
                             {r.min.x, r.max.y, r.max.z}},
                      {0, 0, -1}, r.ceilingMaterial);
            if (r.ceiling != CeilingStyle::Plain) {
                // the texture repeats once to each bay, so a painted panel fits between beams
                const auto [baysX, baysY] = ceilingBays(r);
                Polygon& ceiling = mesh.polygons.back();
                ceiling.explicitUv = true;
                for (const Float3& c : ceiling.corners)
                    ceiling.uvs.push_back({(c.x - r.min.x) / (r.max.x - r.min.x) * baysX,
                                           (c.y - r.min.y) / (r.max.y - r.min.y) * baysY, 0});
            }
        }
    }
    // The mouldings and beams go into detail meshes of their own (addDetail may move the
    // meshes, so the plans are visited by index).
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        const std::string name = rooms[i].name;
        addRoomMouldings(addDetail(name, "mouldings"), rooms[i], materials);
        if (rooms[i].flatCeiling && rooms[i].ceiling != CeilingStyle::Plain) {
            const int beamMaterial = rooms[i].ceilingMaterial == materials.wood ? materials.darkWood : materials.wood;
            addCeilingBeams(addDetail(name, "ceiling"), rooms[i], beamMaterial);
        }
    }
}

void InteriorBuilder::addLight(const std::string& roomName, Float3 position, Float3 colour, float intensity,
                               float bakeFalloff, float softness, bool hanging) {
    if (hanging) {
        MeshSpec& lamp = addDetail(roomName, "lamp");
        lamp.castsShadow = false;  // the light sits inside its globe
        const float ceiling = rooms[room(roomName)].max.z;
        addBox(lamp, position + Float3{-2, -2, 16}, Float3{position.x + 2, position.y + 2, ceiling}, materials.metal, 32);
        addBox(lamp, position + Float3{-13, -13, -16}, position + Float3{13, 13, 16}, materials.lampGlass);
        world.obstacles.push_back({position + Float3{-20, -20, -20}, Float3{position.x + 20, position.y + 20, ceiling}});
        NodeRecord glow;
        glow.name = "emit whiteglow";
        glow.parentName = roomName;
        glow.type = 2;
        glow.positions = {position};
        glow.rotations = {Rotation{}};
        world.nodes.push_back(glow);
    }
    LightRecord light;
    light.position = position;
    light.colour = colour;
    light.reach = 300;
    light.reserved = 1.0f;
    light.intensity = intensity;
    light.range = 900;
    light.names.push_back(roomName);  // filled with the room's instances later
    world.lights.push_back(light);
    world.bakeLights.push_back({position, colour * (intensity * 1.25f), softness, bakeFalloff});
}

std::string InteriorBuilder::addProp(const std::string& roomName, const std::string& model, Float3 position,
                                     float yawRadians, bool castsShadow) {
    const props::PropInfo& info = catalogue.at(model);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, " %02d", ++modelCounters[model]);
    NodeRecord node;
    node.name = (info.animated ? "animmodel " : "instance ") + model;
    // the saver finds the orrery and the clock it moves by their bare node names
    if (model != "ssystem" && model != "clock") node.name += buffer;
    node.parentName = roomName;
    node.type = info.animated ? 4 : 3;
    node.positions = {position};
    // The saver turns an instance by the conjugate of the stored rotation.
    node.rotations = {conjugate(yawRotation(yawRadians))};
    world.nodes.push_back(node);
    const Obstacle box = turnedBounds(info, position, yawRadians);
    world.obstacles.push_back(box);
    const Rotation turn = yawRotation(yawRadians);
    if (!info.flames.empty()) {
        // its candles or lamp: one small warm light of the bake over them all
        Float3 centre{0, 0, 0};
        for (Float3 f : info.flames) centre = centre + f * (1.0f / info.flames.size());
        float spread = 3;
        for (Float3 f : info.flames) spread = std::max(spread, length(f - centre));
        const float strength = std::min(1.0f, 0.45f + 0.1f * info.flames.size());
        world.bakeLights.push_back({position + rotate(turn, centre), Float3{1.0f, 0.66f, 0.38f} * strength, spread, 150});
    }
    if (castsShadow) {
        // the prop's own triangles shade the floor and walls round it
        for (const auto& t : info.occluders)
            world.occluders.push_back({position + rotate(turn, t[0]), position + rotate(turn, t[1]), position + rotate(turn, t[2])});
        if (info.occluders.empty()) world.shadowBoxes.push_back(box);
    }
    return node.name;
}

void InteriorBuilder::addAlongWall(const std::string& roomName, const std::string& model, WallSide side, float t0,
                                   float t1) {
    const RoomPlan& r = rooms[room(roomName)];
    const props::PropInfo& info = catalogue.at(model);
    const float width = info.max.x - info.min.x + 4;
    const int count = static_cast<int>((t1 - t0) / width);
    const float start = (t0 + t1) * 0.5f - width * (count - 1) * 0.5f;
    for (int i = 0; i < count; ++i) {
        const float t = start + width * i;
        switch (side) {
            case kWallMinX: addProp(roomName, model, {r.min.x, t, r.min.z}, -kPi / 2); break;
            case kWallMaxX: addProp(roomName, model, {r.max.x, t, r.min.z}, kPi / 2); break;
            case kWallMinY: addProp(roomName, model, {t, r.min.y, r.min.z}, 0); break;
            case kWallMaxY: addProp(roomName, model, {t, r.max.y, r.min.z}, kPi); break;
        }
    }
}

}  // namespace veldmoor::content
