// Polygon building blocks for the room meshes.
#include "tools/content/geometry_helpers.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace veldmoor::content {

// Builds flat-faced room geometry and hands out material indices. Walls, boxes and columns pass
// their corners to addFacing, which settles the winding and texture axes and appends to the mesh,
// so call order is polygon order. addMaterial returns the first entry that agrees in all the
// compared fields, or else appends a new one; entries are never moved, so indices given out
// earlier stay valid.
int addMaterial(WorldSpec& world, MaterialSpec material) {
    for (std::size_t i = 0; i < world.materials.size(); ++i) {
        const MaterialSpec& m = world.materials[i];
        if (m.textureName == material.textureName && m.twoSided == material.twoSided &&
            m.reflectionName == material.reflectionName && m.illuminationName == material.illuminationName &&
            m.repeat == material.repeat && m.lightmapGain == material.lightmapGain)
            return static_cast<int>(i);
    }
    world.materials.push_back(std::move(material));
    return static_cast<int>(world.materials.size() - 1);
}

// Needs at least three corners in order round the outline, the first three not in a line, since
// their cross product decides the winding. Corners (0,0,0), (1,0,0), (1,1,0) give +z; for a
// downward normal they are reversed.
void addFacing(MeshSpec& mesh, std::vector<Float3> corners, Float3 normal, int material) {
    const Float3 n = cross(corners[1] - corners[0], corners[2] - corners[0]);
    if (dot(n, normal) < 0) std::reverse(corners.begin(), corners.end());
    Polygon p;
    p.corners = std::move(corners);
    p.material = material;
    // Floors and ceilings need fixed axes: the cross product below shrinks to zero for a vertical
    // normal and would leave u without a direction.
    if (std::abs(normal.z) > 0.7f) {
        p.uAxis = {1, 0, 0};
        p.vAxis = {0, normal.z > 0 ? -1.0f : 1.0f, 0};
    } else {
        // Points to the right of someone facing the wall: normal (0,-1,0) gives (1,0,0).
        const Float3 right = normalised(cross(-normal, Float3{0, 0, 1}));
        p.uAxis = right;
        p.vAxis = {0, 0, -1};
    }
    mesh.polygons.push_back(std::move(p));
}

// Cuts the wall into a grid at every opening edge and at splitZ, then emits the cells outside the
// openings. A 10 by 4 wall with a door at t 4 to 6, z 0 to 3 and no split has six cells and yields
// five quads. The axis must be 0 or 1.
void addWall(MeshSpec& mesh, int axis, float coord, float normalSign, float t0, float t1, float z0, float z1,
             const std::vector<WallOpening>& openings, int upperMaterial, int lowerMaterial, float splitZ) {
    // Sets sort the cuts and merge equal ones, so openings that share an edge add no empty strips.
    std::set<float> ts{t0, t1}, zs{z0, z1};
    if (splitZ > z0 && splitZ < z1) zs.insert(splitZ);
    for (const WallOpening& o : openings) {
        ts.insert(std::clamp(o.t0, t0, t1));
        ts.insert(std::clamp(o.t1, t0, t1));
        zs.insert(std::clamp(o.z0, z0, z1));
        zs.insert(std::clamp(o.z1, z0, z1));
    }
    const std::vector<float> tv(ts.begin(), ts.end()), zv(zs.begin(), zs.end());
    Float3 normal{0, 0, 0};
    setComponent(normal, axis, normalSign);
    const int other = 1 - axis;
    for (std::size_t i = 0; i + 1 < tv.size(); ++i)
        for (std::size_t j = 0; j + 1 < zv.size(); ++j) {
            // Opening edges are cuts, so a cell lies wholly inside or outside an opening and its
            // midpoint decides for all of it.
            const float tm = (tv[i] + tv[i + 1]) * 0.5f, zm = (zv[j] + zv[j + 1]) * 0.5f;
            bool inside = false;
            for (const WallOpening& o : openings)
                if (tm > o.t0 && tm < o.t1 && zm > o.z0 && zm < o.z1) inside = true;
            if (inside) continue;
            auto corner = [&](float t, float z) {
                Float3 p{0, 0, z};
                setComponent(p, axis, coord);
                setComponent(p, other, t);
                return p;
            };
            addFacing(mesh, {corner(tv[i], zv[j]), corner(tv[i + 1], zv[j]), corner(tv[i + 1], zv[j + 1]),
                             corner(tv[i], zv[j + 1])},
                      normal, zm < splitZ ? lowerMaterial : upperMaterial);
        }
}

// Expects a as the lowest corner and b as the highest, as the face normals are fixed. Mask bits 1,
// 2, 4, 8, 16 and 32 drop -x, +x, -y, +y, bottom and top; 48 leaves just the four sides.
void addBox(MeshSpec& mesh, Float3 a, Float3 b, int material, unsigned skipMask) {
    const Float3 c[8] = {{a.x, a.y, a.z}, {b.x, a.y, a.z}, {b.x, b.y, a.z}, {a.x, b.y, a.z},
                         {a.x, a.y, b.z}, {b.x, a.y, b.z}, {b.x, b.y, b.z}, {a.x, b.y, b.z}};
    if (!(skipMask & 1)) addFacing(mesh, {c[0], c[3], c[7], c[4]}, {-1, 0, 0}, material);
    if (!(skipMask & 2)) addFacing(mesh, {c[1], c[2], c[6], c[5]}, {1, 0, 0}, material);
    if (!(skipMask & 4)) addFacing(mesh, {c[0], c[1], c[5], c[4]}, {0, -1, 0}, material);
    if (!(skipMask & 8)) addFacing(mesh, {c[3], c[2], c[6], c[7]}, {0, 1, 0}, material);
    if (!(skipMask & 16)) addFacing(mesh, {c[0], c[1], c[2], c[3]}, {0, 0, -1}, material);
    if (!(skipMask & 32)) addFacing(mesh, {c[4], c[5], c[6], c[7]}, {0, 0, 1}, material);
}

// Makes the shaft without end caps. Corners sit at half steps, so with 8 sides the first face
// spans 22.5 to 67.5 degrees and faces 45.
void addColumn(MeshSpec& mesh, float cx, float cy, float radius, float z0, float z1, int sides, int material) {
    const float step = 2 * 3.14159265f / sides;
    for (int i = 0; i < sides; ++i) {
        const float a0 = step * (i + 0.5f), a1 = step * (i + 1.5f);
        const Float3 p0{cx + radius * std::cos(a0), cy + radius * std::sin(a0), z0};
        const Float3 p1{cx + radius * std::cos(a1), cy + radius * std::sin(a1), z0};
        const float am = step * (i + 1);
        const Float3 n{std::cos(am), std::sin(am), 0};
        addFacing(mesh, {p0, p1, {p1.x, p1.y, z1}, {p0.x, p0.y, z1}}, n, material);
        // u runs around the shaft so the texture wraps instead of smearing
        Polygon& poly = mesh.polygons.back();
        poly.uAxis = normalised(p1 - p0);
        // Sets the origin back by the arc already passed: with radius 1 and 8 sides, face 2 starts
        // about 1.57 along u.
        poly.uvOrigin = p0 - poly.uAxis * (radius * step * i);
    }
}

}  // namespace veldmoor::content
