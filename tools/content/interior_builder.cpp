// The interior builder's operations: room shells, doorways, windows, lights and props.
#include "tools/content/interior_builder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace veldmoor::content {

namespace {

constexpr float kCasingWidth = 16;
constexpr float kCasingDepth = 4;
constexpr float kRevealDepth = 24;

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
    // a mullion cross in front of the pane
    const float tm = (t0 + t1) * 0.5f, zm = z0 + (z1 - z0) * 0.62f;
    const float w0 = back - outward * 0.5f, w1 = back - outward * 5.5f;
    auto bar = [&](float ta, float tb, float za, float zb) {
        addBox(pane, Float3{std::min(point(w0, ta, za).x, point(w1, tb, zb).x), std::min(point(w0, ta, za).y, point(w1, tb, zb).y), za},
               Float3{std::max(point(w0, ta, za).x, point(w1, tb, zb).x), std::max(point(w0, ta, za).y, point(w1, tb, zb).y), zb},
               materials.darkWood);
    };
    bar(tm - 3, tm + 3, z0, z1);
    bar(t0, t1, zm - 3, zm + 3);
    pane.castsShadow = false;

    // Daylight for the bake: a broad soft source just inside the window.
    const Float3 centre = point(face, tm, (z0 + z1) * 0.5f) + inward * 40.0f;
    world.bakeLights.push_back({centre, {0.55f, 0.6f, 0.7f}, (t1 - t0) * 0.4f, 520});

    if (!withCone) return;
    MeshSpec& beam = addDetail(roomName, "lightcone", false);
    beam.castsShadow = false;
    // the beam falls steeply into the room and fades before the floor
    const float reach = (z1 - z0) * 0.9f + 80;
    const Float3 drop = inward * reach + Float3{0, 0, -(z1 - z0) * 0.85f - 40};
    const Float3 a0 = point(face, t0 + 4, z1 - 4), a1 = point(face, t1 - 4, z1 - 4);
    const Float3 b0 = point(face, t0 + 4, z0 + 4), b1 = point(face, t1 - 4, z0 + 4);
    const float spread = 0.12f * (t1 - t0);
    const Float3 c0 = a0 + drop - otherUnit * spread, c1 = a1 + drop + otherUnit * spread;
    const Float3 d0 = b0 + drop - otherUnit * spread, d1 = b1 + drop + otherUnit * spread;
    auto sheet = [&](Float3 p0, Float3 p1, Float3 p2, Float3 p3) {
        Polygon poly;
        poly.corners = {p0, p1, p2, p3};
        poly.material = materials.cone;
        poly.explicitUv = true;
        poly.uvs = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        beam.polygons.push_back(poly);
        Polygon backSide = poly;
        std::swap(backSide.corners[1], backSide.corners[3]);
        std::swap(backSide.uvs[1], backSide.uvs[3]);
        beam.polygons.push_back(backSide);
    };
    sheet(a0, a1, c1, c0);
    sheet(b0, b1, d1, d0);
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
        addFacing(mesh, {{r.min.x, r.min.y, r.min.z}, {r.max.x, r.min.y, r.min.z}, {r.max.x, r.max.y, r.min.z},
                         {r.min.x, r.max.y, r.min.z}},
                  {0, 0, 1}, r.floorMaterial);
        if (r.flatCeiling)
            addFacing(mesh, {{r.min.x, r.min.y, r.max.z}, {r.max.x, r.min.y, r.max.z}, {r.max.x, r.max.y, r.max.z},
                             {r.min.x, r.max.y, r.max.z}},
                      {0, 0, -1}, r.ceilingMaterial);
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
    Obstacle slab = box;
    if (box.max.z - box.min.z < 150) slab.min.z = box.max.z - 8;
    if (castsShadow) world.shadowBoxes.push_back(slab);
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
