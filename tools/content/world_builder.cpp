// Room layout of the interior. Rooms are axis-aligned, walls 30 units thick between
// neighbours; a doorway is a tunnel through the wall with a casing on both faces. The
// casing on the far face belongs to the near room's mesh, so the boxes of two joined
// rooms overlap through the doorway and a camera in the opening is inside both.
#include "tools/content/world_builder.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cmath>
#include <map>

#include "tools/content/geometry_helpers.h"
#include "tools/content/props/props.h"

namespace veldmoor::content {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kHalfWall = 15;
constexpr float kCasingWidth = 16;
constexpr float kCasingDepth = 4;
constexpr float kRevealDepth = 24;

enum WallSide { kWallMinX = 0, kWallMaxX = 1, kWallMinY = 2, kWallMaxY = 3 };

// The yaw that turns a prop's front (+y) towards `direction` in the floor plane.
float yawFacing(Float3 direction) { return std::atan2(-direction.x, direction.y); }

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

struct RoomPlan {
    std::string name;
    Float3 min, max;
    int floorMaterial, wallMaterial, lowerMaterial, ceilingMaterial;
    float wainscot = 0;
    bool flatCeiling = true;
    std::array<std::vector<WallOpening>, 4> openings;
    int mesh = -1;
    std::vector<int> children;
};

struct Builder {
    WorldSpec world;
    std::vector<RoomPlan> rooms;
    std::map<std::string, int> roomIndex;
    std::map<std::string, int> modelCounters;
    int detailCounter = 0;
    // shared materials
    int plaster, wood, darkWood, parquet, stone, marble, marbleFloor, brick, carpet, tiles, glass, starSky, metal,
        cone, leaves, lampGlass, nightPlaster;

    int room(const std::string& name) { return roomIndex.at(name); }
    MeshSpec& meshOf(const std::string& name) { return world.meshes[rooms[room(name)].mesh]; }

    void addRoom(RoomPlan plan) {
        MeshSpec mesh;
        mesh.name = plan.name;
        mesh.parentName = "Scene Root";
        mesh.lightmapName = "lm_" + plan.name + ".tga";
        world.meshes.push_back(std::move(mesh));
        plan.mesh = static_cast<int>(world.meshes.size() - 1);
        roomIndex[plan.name] = static_cast<int>(rooms.size());
        world.roomNames.push_back(plan.name);
        rooms.push_back(std::move(plan));
    }

    // A lightmapped detail mesh of a room (sharing the room's lightmap).
    MeshSpec& addDetail(const std::string& roomName, const std::string& what, bool lightmapped = true) {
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

    // A doorway in the wall between rooms a (on the lower side of the axis) and b.
    void addDoor(const std::string& a, const std::string& b, int axis, float t0, float t1, float height) {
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
                  otherUnit, plaster);
        addFacing(meshA, {point(faceA, t1, floorZ), point(faceB, t1, floorZ), point(faceB, t1, z1), point(faceA, t1, z1)},
                  -otherUnit, plaster);
        addFacing(meshA, {point(faceA, t0, z1), point(faceB, t0, z1), point(faceB, t1, z1), point(faceA, t1, z1)},
                  {0, 0, -1}, plaster);
        addFacing(meshA, {point(faceA, t0, floorZ), point(faceB, t0, floorZ), point(faceB, t1, floorZ),
                          point(faceA, t1, floorZ)},
                  {0, 0, 1}, stone);

        // Casings: the one on b's face goes into a's mesh and the other way round.
        auto casing = [&](MeshSpec& mesh, float face, float direction) {
            const float w0 = face, w1 = face + direction * kCasingDepth;
            auto box = [&](float ta, float tb, float za, float zb) {
                Float3 lo = point(std::min(w0, w1), ta, za), hi = point(std::max(w0, w1), tb, zb);
                // leave out the face against the wall and the bottom
                const unsigned wallFace = axis == 0 ? (direction > 0 ? 1u : 2u) : (direction > 0 ? 4u : 8u);
                addBox(mesh, lo, hi, darkWood, wallFace | 16u);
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

    // A window in an outer wall: opening, reveal, a glowing pane and a cone of light.
    void addWindow(const std::string& roomName, WallSide side, float t0, float t1, float z0, float z1,
                   bool withCone = true) {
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
                  plaster);
        addFacing(mesh, {point(face, t1, z0), point(back, t1, z0), point(back, t1, z1), point(face, t1, z1)}, -otherUnit,
                  plaster);
        addFacing(mesh, {point(face, t0, z1), point(back, t0, z1), point(back, t1, z1), point(face, t1, z1)}, {0, 0, -1},
                  plaster);
        addFacing(mesh, {point(face, t0, z0), point(back, t0, z0), point(back, t1, z0), point(face, t1, z0)}, {0, 0, 1},
                  stone);
        MeshSpec& pane = addDetail(roomName, "window");
        addFacing(pane, {point(back, t0, z0), point(back, t1, z0), point(back, t1, z1), point(back, t0, z1)}, inward,
                  glass);
        // a mullion cross in front of the pane
        const float tm = (t0 + t1) * 0.5f, zm = z0 + (z1 - z0) * 0.62f;
        const float w0 = back - outward * 0.5f, w1 = back - outward * 5.5f;
        auto bar = [&](float ta, float tb, float za, float zb) {
            addBox(pane, Float3{std::min(point(w0, ta, za).x, point(w1, tb, zb).x), std::min(point(w0, ta, za).y, point(w1, tb, zb).y), za},
                   Float3{std::max(point(w0, ta, za).x, point(w1, tb, zb).x), std::max(point(w0, ta, za).y, point(w1, tb, zb).y), zb},
                   darkWood);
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
            poly.material = cone;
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

    // Closes every room: walls with their openings, floor and ceiling.
    void buildShells() {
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

    // A point light; with `hanging` a glowing lamp on a rod from the ceiling marks it,
    // with a halo emitter at its centre.
    void addLight(const std::string& roomName, Float3 position, Float3 colour, float intensity, float bakeFalloff,
                  float softness, bool hanging = true) {
        if (hanging) {
            MeshSpec& lamp = addDetail(roomName, "lamp");
            lamp.castsShadow = false;  // the light sits inside its globe
            const float ceiling = rooms[room(roomName)].max.z;
            addBox(lamp, position + Float3{-2, -2, 16}, Float3{position.x + 2, position.y + 2, ceiling}, metal, 32);
            addBox(lamp, position + Float3{-13, -13, -16}, position + Float3{13, 13, 16}, lampGlass);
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

    // A prop of the catalogue standing in a room, its front (+y in the model) turned by
    // `yawRadians` about z. Its turned bounds keep the camera paths clear; with
    // `castsShadow` tables and chairs shade the floor through their top, taller props as
    // solid blocks. Returns the node's name.
    std::string addProp(const std::string& roomName, const std::string& model, Float3 position, float yawRadians,
                        bool castsShadow = true) {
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

    // A row of wall-mounted props along the wall `side` of a room between t0 and t1,
    // evenly spaced, each facing into the room.
    void addAlongWall(const std::string& roomName, const std::string& model, WallSide side, float t0, float t1) {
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

    std::map<std::string, props::PropInfo> catalogue;
};

}  // namespace

WorldSpec buildWorld(std::uint32_t seed, int wings) {
    Builder b;
    WorldSpec& w = b.world;
    for (props::PropInfo& info : props::propCatalogue(seed)) b.catalogue[info.name] = info;
    b.plaster = addMaterial(w, {"tex_plaster.tga", false, {}, {}, 300, 1});
    b.wood = addMaterial(w, {"tex_wood.tga", false, {}, {}, 200, 1});
    b.darkWood = addMaterial(w, {"tex_darkwood.tga", false, {}, {}, 160, 1});
    b.parquet = addMaterial(w, {"tex_parquet.tga", false, {}, {}, 320, 1});
    b.stone = addMaterial(w, {"tex_stone.tga", false, {}, {}, 320, 1});
    b.marble = addMaterial(w, {"tex_marble.tga", false, {}, {}, 260, 1});
    b.marbleFloor = addMaterial(w, {"tex_marblefloor.tga", false, std::string("tex_reflection.tga"), {}, 240, 1});
    b.brick = addMaterial(w, {"tex_brick.tga", false, {}, {}, 260, 1});
    b.carpet = addMaterial(w, {"tex_carpet.tga", false, {}, {}, 300, 1});
    b.tiles = addMaterial(w, {"tex_tiles.tga", false, {}, {}, 200, 1});
    b.glass = addMaterial(w, {"tex_glass.tga", false, {}, std::string("tex_glass_i.tga"), 200, 0});
    b.starSky = addMaterial(w, {"tex_starsky.tga", false, {}, std::string("tex_starsky_i.tga"), 700, 0});
    b.metal = addMaterial(w, {"tex_metal.tga", false, {}, {}, 100, 1});
    b.cone = addMaterial(w, {"add_lightcone.tga", false, {}, {}, 1, 1});
    b.leaves = addMaterial(w, {"tex_leaves.tga", true, {}, {}, 150, 1});
    b.nightPlaster = addMaterial(w, {"tex_nightplaster.tga", false, {}, {}, 300, 1});
    b.lampGlass = addMaterial(w, {"tex_lamp.tga", false, {}, std::string("tex_lamp_i.tga"), 26, 0});

    auto plan = [&](std::string name, Float3 min, Float3 max, int floor, int wall, int lower, int ceiling,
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
    };
    const Float3 warm{1.0f, 0.82f, 0.60f};
    const Float3 candle{1.0f, 0.72f, 0.45f};

    b.addRoom(plan("hall", {-600, -700, 0}, {600, 700, 700}, b.marbleFloor, b.stone, b.marble, b.plaster, 120));
    b.addRoom(plan("porch", {-300, -1330, 0}, {300, -730, 450}, b.tiles, b.brick, b.stone, b.wood, 90));
    b.addRoom(plan("corridor_e", {630, -150, 0}, {1830, 150, 420}, b.carpet, b.plaster, b.wood, b.plaster, 110));
    b.addRoom(plan("library", {1860, -900, 0}, {3260, 900, 700}, b.parquet, b.plaster, b.darkWood, b.wood, 120));
    b.addRoom(plan("classroom", {900, 180, 0}, {1800, 1380, 500}, b.wood, b.plaster, b.wood, b.plaster, 110));
    b.addRoom(plan("corridor_w", {-1830, -150, 0}, {-630, 150, 420}, b.carpet, b.plaster, b.wood, b.plaster, 110));
    b.addRoom(plan("study", {-2860, -500, 0}, {-1860, 500, 450}, b.carpet, b.plaster, b.darkWood, b.wood, 150));
    b.addRoom(plan("greenhouse", {-1800, -1380, 0}, {-700, -180, 520}, b.tiles, b.brick, b.stone, b.glass, 100));
    b.addRoom(plan("corridor_n", {-150, 730, 0}, {150, 1930, 450}, b.stone, b.stone, b.stone, b.plaster, 0));
    b.addRoom(plan("starchamber", {-600, 1960, 0}, {600, 3160, 600}, b.marble, b.nightPlaster, b.stone, b.nightPlaster, 90));

    // Door order sets each room's portal order. Seen from outside a room, the saver
    // tests that room's portals one after another in a frustum narrowed by the last
    // one that passed, so the door straight across from the way the paths look in
    // comes first: from the porch the north door, from the east corridor the west one.
    b.addDoor("porch", "hall", 1, -120, 120, 340);
    b.addDoor("hall", "corridor_n", 1, -110, 110, 330);
    b.addDoor("corridor_w", "hall", 0, -110, 110, 330);
    b.addDoor("hall", "corridor_e", 0, -110, 110, 330);
    b.addDoor("corridor_e", "library", 0, -120, 120, 340);
    b.addDoor("corridor_e", "classroom", 1, 1240, 1460, 330);
    b.addDoor("study", "corridor_w", 0, -110, 110, 330);
    b.addDoor("greenhouse", "corridor_w", 1, -1360, -1140, 330);
    b.addDoor("corridor_n", "starchamber", 1, -120, 120, 340);

    // Windows on the outer walls.
    b.addWindow("hall", kWallMinX, -520, -330, 260, 600);
    b.addWindow("hall", kWallMinX, 330, 520, 260, 600);
    b.addWindow("hall", kWallMaxX, -520, -330, 260, 600);
    b.addWindow("hall", kWallMaxX, 330, 520, 260, 600);
    b.addWindow("porch", kWallMinX, -1130, -930, 150, 380);
    b.addWindow("porch", kWallMaxX, -1130, -930, 150, 380);
    b.addWindow("library", kWallMaxX, -620, -380, 220, 620);
    b.addWindow("library", kWallMaxX, -120, 120, 220, 620);
    b.addWindow("library", kWallMaxX, 380, 620, 220, 620);
    b.addWindow("classroom", kWallMaxY, 1010, 1190, 170, 430);
    b.addWindow("classroom", kWallMaxY, 1260, 1440, 170, 430);
    b.addWindow("classroom", kWallMaxY, 1510, 1690, 170, 430);
    b.addWindow("study", kWallMinX, -160, 160, 150, 390);
    b.addWindow("greenhouse", kWallMinY, -1680, -1420, 110, 450);
    b.addWindow("greenhouse", kWallMinY, -1380, -1120, 110, 450);
    b.addWindow("greenhouse", kWallMinY, -1080, -820, 110, 450);
    b.addWindow("greenhouse", kWallMinX, -1000, -560, 110, 450);
    b.addWindow("corridor_e", kWallMinY, 820, 980, 160, 360);
    b.addWindow("corridor_e", kWallMinY, 1480, 1640, 160, 360);
    b.addWindow("corridor_w", kWallMaxY, -1640, -1480, 160, 360);
    b.addWindow("corridor_w", kWallMinY, -980, -820, 160, 360, false);
    b.addWindow("corridor_n", kWallMaxX, 1000, 1160, 160, 360);
    b.addWindow("corridor_n", kWallMinX, 1500, 1660, 160, 360);
    b.addWindow("corridor_n", kWallMaxX, 1500, 1660, 160, 360, false);

    // Extra wings for larger worlds: south of the porch a corridor, then a reading room,
    // repeated; each wing joins the one before it.
    std::string previous = "porch";
    for (int k = 1; k <= wings; ++k) {
        char prefix[32];
        std::snprintf(prefix, sizeof prefix, "wing%02d_", k);
        const std::string corridor = std::string(prefix) + "corridor", roomName = std::string(prefix) + "room";
        const float top = -1360.0f - (k - 1) * 1860.0f;
        const float roomTop = top - 630, roomBottom = top - 1830, mid = (roomTop + roomBottom) / 2;
        b.addRoom(plan(corridor, {-150, top - 600, 0}, {150, top, 420}, b.carpet, b.plaster, b.wood, b.plaster, 110));
        b.addRoom(plan(roomName, {-600, roomBottom, 0}, {600, roomTop, 600}, b.parquet, b.plaster, b.darkWood, b.wood, 120));
        b.addDoor(corridor, previous, 1, -110, 110, 330);
        b.addDoor(roomName, corridor, 1, -110, 110, 330);
        b.addWindow(corridor, kWallMinX, top - 400, top - 240, 160, 360);
        b.addWindow(roomName, kWallMinX, mid - 120, mid + 120, 200, 520);
        b.addWindow(roomName, kWallMaxX, mid - 120, mid + 120, 200, 520);
        b.addLight(corridor, {0, top - 300, 360}, warm, 0.6f, 500, 20);
        b.addLight(roomName, {0, mid, 500}, warm, 0.8f, 800, 30);
        b.addProp(roomName, "readingtable", {-330, mid, 0}, kPi / 2);
        b.addProp(roomName, "readingtable", {330, mid, 0}, kPi / 2);
        b.addProp(roomName, "bookshelf ", {-400, roomBottom, 0}, 0);
        previous = roomName;
    }

    // The star chamber: walls to 600, a ring of ceiling round a domed sky.
    b.rooms[b.room("starchamber")].flatCeiling = false;
    b.buildShells();
    {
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
            addFacing(ring, {p0, p1, onSquare(a1), onSquare(a0)}, {0, 0, -1}, b.plaster);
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
                poly.material = b.starSky;
                poly.explicitUv = true;
                poly.uvs = uvs;
                dome.polygons.push_back(poly);
            }
        }
        dome.castsShadow = false;
        b.addLight("starchamber", {0, 2560, 420}, {0.75f, 0.8f, 1.0f}, 0.9f, 650, 40, false);
        b.addLight("starchamber", {-380, 2200, 260}, candle, 0.6f, 380, 15);
        b.addLight("starchamber", {380, 2920, 260}, candle, 0.6f, 380, 15);
        b.addProp("starchamber", "ssystem", {0, 2560, 0}, 0, false);
        // fire pillars in the corners, candle stands either side of the way in
        for (float x : {-480.0f, 480.0f})
            for (float y : {2080.0f, 3040.0f}) b.addProp("starchamber", "firepillar", {x, y, 0}, 0, false);
        b.addProp("starchamber", "candlestand", {-260, 2060, 0}, 0, false);
        b.addProp("starchamber", "candlestand", {260, 2060, 0}, 0, false);
        w.shadowBoxes.push_back({{-40, 2520, 0}, {40, 2600, 20}});
    }

    // Entrance hall: four marble columns, lights, the clock.
    {
        MeshSpec& columns = b.addDetail("hall", "columns");
        for (float x : {-330.0f, 330.0f})
            for (float y : {-330.0f, 330.0f}) {
                addColumn(columns, x, y, 36, 0, 700, 12, b.marble);
                addBox(columns, {x - 48, y - 48, 0}, {x + 48, y + 48, 40}, b.stone, 16);
                addBox(columns, {x - 48, y - 48, 660}, {x + 48, y + 48, 700}, b.stone, 32);
                w.obstacles.push_back({{x - 60, y - 60, 0}, {x + 60, y + 60, 700}});
            }
        // the chandelier hangs on a chain whose upper end is lost in the ceiling
        b.addLight("hall", {0, 0, 500}, warm, 1.0f, 900, 40, false);
        b.addProp("hall", "chain", {0, 0, 880}, 0, false);
        b.addProp("hall", "chandelier ", {0, 0, 580}, 0, false);
        b.addLight("hall", {-420, -450, 380}, warm, 0.45f, 450, 20);
        b.addLight("hall", {420, 450, 380}, warm, 0.45f, 450, 20);
        // the clock on the north wall, its dial to the room
        b.addProp("hall", "clock", {450, 700, 0}, kPi, false);
        b.addProp("hall", "bench", {-330, 660, 0}, kPi);
        b.addProp("hall", "bench", {330, -660, 0}, 0);
        // banners on the side walls between the windows, the cloth to the room
        b.addProp("hall", "banner", {-600, -200, 0}, -kPi / 2, false);
        b.addProp("hall", "banner", {600, 200, 0}, kPi / 2, false);
        b.addProp("hall", "firebowl", {-200, 450, 0}, 0, false);
    }
    // Porch
    {
        b.addLight("porch", {0, -1030, 370}, warm, 0.7f, 600, 25);
        b.addProp("porch", "flowerpot", {-220, -1250, 0}, 0);
        b.addProp("porch", "flowerpot", {220, -1250, 0}, kPi);
    }
    // Corridors: ceiling lamps and wall sconces whose small pools of light are baked in
    auto sconce = [&](const std::string& roomName, Float3 wallPoint, float yaw) {
        b.addProp(roomName, "walllamp ", wallPoint, yaw, false);
        const Float3 out = rotate(yawRotation(yaw), Float3{0, 1, 0});
        const Float3 globe = wallPoint + out * 30.0f + Float3{0, 0, 190};
        w.bakeLights.push_back({globe + out * 6.0f, Float3{1.0f, 0.78f, 0.5f} * 0.55f, 5, 170});
    };
    for (float x : {800.0f, 1120.0f, 1650.0f}) sconce("corridor_e", {x, 150, 0}, kPi);
    for (float x : {-860.0f, -1250.0f, -1750.0f}) sconce("corridor_w", {x, 150, 0}, kPi);
    for (float y : {900.0f, 1250.0f, 1800.0f}) sconce("corridor_n", {-150, y, 0}, -kPi / 2);
    b.addLight("corridor_e", {1000, 0, 360}, warm, 0.6f, 500, 20);
    b.addLight("corridor_e", {1550, 0, 360}, warm, 0.6f, 500, 20);
    b.addLight("corridor_w", {-1000, 0, 360}, warm, 0.6f, 500, 20);
    b.addLight("corridor_w", {-1500, 0, 360}, warm, 0.6f, 500, 20);
    b.addLight("corridor_n", {0, 1050, 390}, warm, 0.6f, 500, 20);
    b.addLight("corridor_n", {0, 1600, 390}, warm, 0.6f, 500, 20);

    // Library: bookshelves along the walls, reading tables with chairs and floor lamps,
    // the globe by the windows.
    {
        b.addAlongWall("library", "bookshelf ", kWallMinY, 1900, 3220);
        b.addAlongWall("library", "bookshelf ", kWallMaxY, 1900, 3220);
        b.addAlongWall("library", "bookshelf ", kWallMinX, -860, -170);
        b.addAlongWall("library", "bookshelf ", kWallMinX, 170, 860);
        b.addLight("library", {2300, -400, 560}, warm, 0.7f, 700, 30);
        b.addLight("library", {2300, 400, 560}, warm, 0.7f, 700, 30);
        b.addLight("library", {2900, 0, 520}, warm, 0.6f, 650, 30);
        b.addProp("library", "readingtable", {2350, -420, 0}, 0);
        b.addProp("library", "readingtable", {2350, 420, 0}, 0);
        b.addProp("library", "chair", {2250, -510, 0}, 0);
        b.addProp("library", "chair", {2450, 510, 0}, kPi);
        b.addProp("library", "readinglamp", {2540, -560, 0}, 0, false);
        b.addProp("library", "readinglamp", {2160, 560, 0}, 0, false);
        b.addProp("library", "globe", {2950, 600, 0}, kPi / 2);
    }
    // Classroom: three rows of desks with their chairs facing the blackboard on the east
    // wall, the teacher's desk before it.
    {
        b.addProp("classroom", "blackboard", {1800, 780, 0}, kPi / 2, false);
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 2; ++col) {
                const Float3 at{1120.0f + row * 170, 620.0f + col * 360, 0};
                b.addProp("classroom", "desk", at, kPi / 2);
                b.addProp("classroom", "chair", at + Float3{-50, 0, 0}, -kPi / 2);
            }
        b.addProp("classroom", "teacherdesk", {1660, 780, 0}, kPi / 2);
        b.addProp("classroom", "chair", {1720, 780, 0}, kPi / 2);
        b.addLight("classroom", {1200, 700, 440}, warm, 0.6f, 600, 25);
        b.addLight("classroom", {1550, 900, 440}, warm, 0.6f, 600, 25);
    }
    // Study: the fireplace on the south wall with logs beside it, an armchair turned to
    // the fire, a desk by the window, a bookshelf, candle stands.
    {
        b.addProp("study", "fireplace", {-2360, -500, 0}, 0);
        b.addProp("study", "firewood", {-2160, -460, 0}, 0.3f);
        b.addProp("study", "armchair", {-2250, -250, 0}, yawFacing(Float3{-2360, -500, 0} - Float3{-2250, -250, 0}));
        b.addProp("study", "desk", {-2760, 250, 0}, -kPi / 2);
        b.addProp("study", "chair", {-2710, 250, 0}, kPi / 2);
        b.addProp("study", "bookshelf ", {-1860, 380, 0}, kPi / 2);
        b.addProp("study", "candlestand", {-2130, -150, 0}, kPi / 2, false);
        b.addProp("study", "candlestand", {-2700, -380, 0}, 0, false);
        b.addLight("study", {-2360, 0, 380}, candle, 0.7f, 550, 20);
        b.addLight("study", {-2360, -380, 120}, {1.0f, 0.55f, 0.25f}, 0.5f, 300, 25, false);
    }
    // Greenhouse: glass roof on iron beams, plant beds.
    {
        MeshSpec& beams = b.addDetail("greenhouse", "beams");
        for (float x = -1700; x < -700; x += 200) addBox(beams, {x - 6, -1380, 496}, {x + 6, -180, 520}, b.metal, 32);
        for (float y = -1200; y < -180; y += 300) addBox(beams, {-1800, y - 6, 496}, {-700, y + 6, 520}, b.metal, 32);
        MeshSpec& beds = b.addDetail("greenhouse", "beds");
        for (float x : {-1500.0f, -1000.0f}) {
            addBox(beds, {x - 130, -1000, 0}, {x + 130, -560, 60}, b.brick, 16);
            addBox(beds, {x - 115, -985, 60}, {x + 115, -575, 62}, b.leaves, 0);
            w.obstacles.push_back({{x - 150, -1020, 0}, {x + 150, -540, 220}});
            w.shadowBoxes.push_back({{x - 130, -1000, 0}, {x + 130, -560, 60}});
        }
        b.addLight("greenhouse", {-1250, -780, 470}, {0.9f, 0.95f, 1.0f}, 0.9f, 900, 60, false);
        // three living plants on the beds, turned to the path between them
        b.addProp("greenhouse", "livingplant", {-1500, -780, 62}, -kPi / 2, false);
        b.addProp("greenhouse", "livingplant", {-1000, -700, 62}, kPi / 2, false);
        b.addProp("greenhouse", "livingplant", {-1000, -900, 62}, kPi * 0.6f, false);
        b.addProp("greenhouse", "flowerpot", {-1700, -300, 0}, 0);
        b.addProp("greenhouse", "flowerpot", {-800, -1280, 0}, kPi);
        b.addProp("greenhouse", "bench", {-1250, -1330, 0}, 0);
    }

    // Levitating books over the library's reading tables: each bobs through a loop of
    // keys (the last equal to the first); neighbours wait 10 segments so they move out of step.
    {
        Random random(seed * 977 + 5);
        int count = 0;
        for (float ty : {-420.0f, 420.0f})
            for (int i = 0; i < 4; ++i) {
                const Float3 base{2230.0f + i * 80, ty + random.range(-30, 30), 150 + random.range(0, 50)};
                NodeRecord node;
                char buffer[32];
                std::snprintf(buffer, sizeof buffer, "instance book %02d", ++count);
                node.name = buffer;
                node.parentName = "library";
                node.type = 3;
                node.keyParam = (count % 2) ? 0 : 10;
                const float yaw = random.range(-kPi, kPi);
                const int keys = 12;
                for (int k = 0; k < keys; ++k) {
                    const float a = 2 * kPi * (k % (keys - 1)) / (keys - 1);
                    node.positions.push_back(base + Float3{6 * std::sin(a * 2), 6 * std::cos(a), 14 * std::sin(a)});
                    node.rotations.push_back(conjugate(yawRotation(yaw)));
                }
                w.nodes.push_back(node);
                w.obstacles.push_back({base - Float3{30, 30, 30}, base + Float3{30, 30, 40}});
            }
    }

    // Every light names the instances of its room (instances are lit only through names).
    for (LightRecord& light : w.lights) {
        const std::string roomName = light.names.front();
        light.names.clear();
        for (const NodeRecord& node : w.nodes)
            if ((node.type == 3 || node.type == 4) && node.parentName == roomName && light.names.size() < 39)
                light.names.push_back(node.name);
    }
    w.roomAmbient.assign(w.roomNames.size(), Float3{0.24f, 0.23f, 0.22f});
    return w;
}

}  // namespace veldmoor::content
