// Pictures, rugs and wall boxes as planar polygons of a room's detail meshes.
#include "tools/content/rooms/wall_dressing.h"

#include <algorithm>

namespace veldmoor::content {

namespace {

// The wall's plane, the way into the room and the viewer's right when facing the wall.
struct WallFrame {
    Float3 origin;  // on the wall's face at t = 0, z = 0
    Float3 along;   // unit, +t
    Float3 inward;  // unit normal into the room
    Float3 right;   // a viewer facing the wall sees this as right
};

WallFrame wallFrame(const RoomPlan& r, WallSide side) {
    switch (side) {
        case kWallMinX: return {{r.min.x, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 1, 0}};
        case kWallMaxX: return {{r.max.x, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};
        case kWallMinY: return {{0, r.min.y, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}};
        case kWallMaxY: return {{0, r.max.y, 0}, {1, 0, 0}, {0, -1, 0}, {1, 0, 0}};
    }
    return {};
}

Float3 onWall(const WallFrame& f, float t, float out, float z) {
    return f.origin + f.along * t + f.inward * out + Float3{0, 0, z};
}

unsigned backMask(WallSide side) {
    switch (side) {
        case kWallMinX: return 1;
        case kWallMaxX: return 2;
        case kWallMinY: return 4;
        case kWallMaxY: return 8;
    }
    return 0;
}

// The one detail mesh that holds every picture and rug of a room, so that dressing a
// room adds one object to draw, not one per piece.
MeshSpec& dressingOf(InteriorBuilder& b, const std::string& roomName) {
    const std::string prefix = roomName + " dressing ";
    for (MeshSpec& mesh : b.world.meshes)
        if (mesh.parentName == roomName && mesh.name.rfind(prefix, 0) == 0) return mesh;
    return b.addDetail(roomName, "dressing");
}

}  // namespace

int pictureMaterial(InteriorBuilder& b, const std::string& texture, float repeat) {
    for (std::size_t i = 0; i < b.world.materials.size(); ++i)
        if (b.world.materials[i].textureName == texture && b.world.materials[i].repeat == repeat &&
            !b.world.materials[i].illuminationName)
            return static_cast<int>(i);
    MaterialSpec m;
    m.textureName = texture;
    m.repeat = repeat;
    return addMaterial(b.world, m);
}

void addWallBox(InteriorBuilder& b, MeshSpec& mesh, const std::string& roomName, WallSide side, float t0, float t1,
                float out0, float out1, float z0, float z1, int material, bool open) {
    const WallFrame f = wallFrame(b.planOf(roomName), side);
    const Float3 p = onWall(f, t0, out0, z0), q = onWall(f, t1, out1, z1);
    const Float3 lo{std::min(p.x, q.x), std::min(p.y, q.y), std::min(p.z, q.z)};
    const Float3 hi{std::max(p.x, q.x), std::max(p.y, q.y), std::max(p.z, q.z)};
    addBox(mesh, lo, hi, material, (out0 <= 0.01f ? backMask(side) : 0) | (open ? 16u | 32u : 0u));
}

void hangPicture(InteriorBuilder& b, const std::string& roomName, WallSide side, float t, float z, float width,
                 float height, const std::string& texture, FrameStyle style, float standOff) {
    MeshSpec& mesh = dressingOf(b, roomName);
    WallFrame f = wallFrame(b.planOf(roomName), side);
    f.origin = f.origin + f.inward * standOff;
    const float hw = width / 2, hh = height / 2;
    // the canvas, its top-left corner at the picture's (0, 0)
    const float canvasOut = style == FrameStyle::Rollers ? 0.6f : 2.5f;
    Polygon canvas;
    const Float3 centre = onWall(f, t, canvasOut, z);
    canvas.corners = {centre - f.right * hw - Float3{0, 0, hh}, centre + f.right * hw - Float3{0, 0, hh},
                      centre + f.right * hw + Float3{0, 0, hh}, centre - f.right * hw + Float3{0, 0, hh}};
    canvas.material = pictureMaterial(b, texture);
    canvas.explicitUv = true;
    canvas.uvs = {{0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}};
    mesh.polygons.push_back(canvas);
    // along the wall t grows to the viewer's right or left
    const float sign = dot(f.right, f.along) > 0 ? 1.0f : -1.0f;
    auto span = [&](float a, float c) { return std::pair<float, float>{t + sign * a, t + sign * c}; };
    auto box = [&](float a0, float a1, float o0, float o1, float z0, float z1, int material) {
        const auto [t0, t1] = span(a0, a1);
        addWallBox(b, mesh, roomName, side, std::min(t0, t1), std::max(t0, t1), o0 + standOff, o1 + standOff, z0, z1,
                   material);
    };
    if (style == FrameStyle::Rollers) {
        const int rod = b.materials.darkWood;
        box(-hw - 6, hw + 6, 0, 3.5f, z + hh - 1, z + hh + 4, rod);
        box(-hw - 6, hw + 6, 0, 3.5f, z - hh - 4, z - hh + 1, rod);
        const int cord = b.materials.metal;
        box(-1, 1, 0, 1, z + hh + 4, z + hh + 30, cord);
        return;
    }
    const int frame = style == FrameStyle::Gilt ? pictureMaterial(b, "tex_brass.tga", 40) : b.materials.darkWood;
    const int slip = style == FrameStyle::Gilt ? b.materials.darkWood : pictureMaterial(b, "tex_brass.tga", 40);
    const float fw = std::clamp(std::min(width, height) * 0.09f, 6.0f, 16.0f);
    // the moulding: a broad outer member and a raised inner bead, then a narrow slip
    box(-hw - fw, hw + fw, 0, 5, z + hh, z + hh + fw, frame);
    box(-hw - fw, hw + fw, 0, 5, z - hh - fw, z - hh, frame);
    box(-hw - fw, -hw, 0, 5, z - hh, z + hh, frame);
    box(hw, hw + fw, 0, 5, z - hh, z + hh, frame);
    const float bead = fw * 0.35f;
    box(-hw - bead, hw + bead, 5, 7, z + hh, z + hh + bead, frame);
    box(-hw - bead, hw + bead, 5, 7, z - hh - bead, z - hh, frame);
    box(-hw - bead, -hw, 5, 7, z - hh, z + hh, frame);
    box(hw, hw + bead, 5, 7, z - hh, z + hh, frame);
    // the slip: a thin lip of the other finish right round the canvas
    const float lip = 1.5f;
    box(-hw, hw, 2.5f, 3.5f, z + hh - lip, z + hh, slip);
    box(-hw, hw, 2.5f, 3.5f, z - hh, z - hh + lip, slip);
    box(-hw, -hw + lip, 2.5f, 3.5f, z - hh + lip, z + hh - lip, slip);
    box(hw - lip, hw, 2.5f, 3.5f, z - hh + lip, z + hh - lip, slip);
    const Float3 a = onWall(f, t - hw - fw, 0, z - hh - fw), c = onWall(f, t + hw + fw, 8, z + hh + fw);
    b.world.obstacles.push_back({{std::min(a.x, c.x), std::min(a.y, c.y), a.z}, {std::max(a.x, c.x), std::max(a.y, c.y), c.z}});
}

void addLampGlow(InteriorBuilder& b, Float3 at, float strength, float falloff) {
    b.world.bakeLights.push_back({at, Float3{1.0f, 0.76f, 0.48f} * strength, 6, falloff});
}

void layPictureRug(InteriorBuilder& b, const std::string& roomName, float x0, float y0, float x1, float y1,
                   int material) {
    const float z = b.planOf(roomName).min.z;
    addRug(dressingOf(b, roomName), {x0, y0, z}, {x1, y1, z}, material);
}

void layRug(InteriorBuilder& b, const std::string& roomName, float x0, float y0, float x1, float y1, int field,
            int border, float borderWidth) {
    MeshSpec& mesh = dressingOf(b, roomName);
    const float z = b.planOf(roomName).min.z, top = z + 1.2f, w = borderWidth;
    addBox(mesh, {x0 + w, y0 + w, z}, {x1 - w, y1 - w, top}, field, 16 | 1 | 2 | 4 | 8);
    addBox(mesh, {x0, y0, z}, {x1, y0 + w, top + 0.2f}, border, 16);
    addBox(mesh, {x0, y1 - w, z}, {x1, y1, top + 0.2f}, border, 16);
    addBox(mesh, {x0, y0 + w, z}, {x0 + w, y1 - w, top + 0.2f}, border, 16 | 4 | 8);
    addBox(mesh, {x1 - w, y0 + w, z}, {x1, y1 - w, top + 0.2f}, border, 16 | 4 | 8);
}

}  // namespace veldmoor::content
