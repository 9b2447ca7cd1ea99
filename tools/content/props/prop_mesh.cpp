// Prop mesh building: every primitive appends positions, uvs, faces and per-corner
// normals in step, so the uv faces always equal the faces.
#include "tools/content/props/prop_mesh.h"

#include <algorithm>
#include <cmath>

namespace veldmoor::content::props {

namespace {

// Positions and uvs grow together here, so the returned index is valid in both lists and
// addTriangle can use one triple for both kinds of face. That holds only while the two lists of m
// are equally long on entry.
int addVertex(ModelMeshRecord& m, Float3 p, float u, float v) {
    m.positions.push_back(p);
    m.uvs.push_back({u, v, 0});
    return static_cast<int>(m.positions.size()) - 1;
}

// Normals belong to face corners, not to vertices: three are pushed per face, in face order, and
// are found by position in the list. A face added without its three normals would shift those of
// every later face.
void addTriangle(ModelMeshRecord& m, int a, int b, int c, Float3 na, Float3 nb, Float3 nc) {
    m.faces.push_back({a, b, c});
    m.uvFaces.push_back({a, b, c});
    m.normals.push_back(na);
    m.normals.push_back(nb);
    m.normals.push_back(nc);
}

float mix(float a, float b, float t) { return a + (b - a) * t; }

// A grid of (columns + 1) x (rows + 1) vertices from the point function, with smooth
// normals from the normal function; faces wind so that the normals face outwards.
template <typename PointFn, typename NormalFn>
void addGrid(ModelMeshRecord& m, int columns, int rows, UvRect uv, PointFn point, NormalFn normal) {
    // Geometry already in m stays in place, so face indices need this offset. The local normals
    // list starts at zero and is indexed without it.
    const int base = static_cast<int>(m.positions.size());
    std::vector<Float3> normals;
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= columns; ++c) {
            // The last column has s = 1 and its own vertices, even where it meets the first one in
            // space, so u can reach u1 at the seam instead of running back. Both columns and rows
            // must be at least 1, as they are divisors.
            const float s = static_cast<float>(c) / columns, t = static_cast<float>(r) / rows;
            addVertex(m, point(s, t), mix(uv.u0, uv.u1, s), mix(uv.v0, uv.v1, t));
            normals.push_back(normal(s, t));
        }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            // With 4 columns a row holds 5 vertices, so r = 1, c = 2 gives i0 = 7, i1 = 8, i2 =
            // 12, i3 = 13 and the triangles 7 8 13 and 7 13 12. The front side is where the s
            // direction crossed with the t direction points; the normal function has no say in it.
            const int i0 = r * (columns + 1) + c, i1 = i0 + 1, i2 = i0 + columns + 1, i3 = i2 + 1;
            addTriangle(m, base + i0, base + i1, base + i3, normals[i0], normals[i1], normals[i3]);
            addTriangle(m, base + i0, base + i3, base + i2, normals[i0], normals[i3], normals[i2]);
        }
}

}  // namespace

// The pivot is only recorded and moves no vertex. Positions stay in model space, which is why the
// clock's hands are both built around the dial centre and given it as pivot.
ModelMeshRecord makeMesh(std::string name, std::string parent, std::string texture, Float3 pivot) {
    ModelMeshRecord m;
    m.name = std::move(name);
    m.parentName = std::move(parent);
    m.baseTexture = std::move(texture);
    m.pivot = pivot;
    return m;
}

void addQuad(ModelMeshRecord& m, Float3 a, Float3 b, Float3 c, Float3 d, UvRect uv) {
    // The normal comes from a, b and c alone, so d has to lie in their plane. Passing c again as
    // d, as addFlatFan does, leaves the normal intact and makes the second triangle empty.
    const Float3 n = normalised(cross(b - a, c - a));
    const int ia = addVertex(m, a, uv.u0, uv.v0), ib = addVertex(m, b, uv.u1, uv.v0);
    const int ic = addVertex(m, c, uv.u1, uv.v1), id = addVertex(m, d, uv.u0, uv.v1);
    addTriangle(m, ia, ib, ic, n, n, n);
    addTriangle(m, ia, ic, id, n, n, n);
}

namespace {

// The corner a must be the smaller one on each axis, since swapping a single axis would turn the
// faces inwards. The repeat length is read only when fixed is null.
void boxFaces(ModelMeshRecord& m, Float3 a, Float3 b, const UvRect* fixed, float repeat) {
    // Corners 0 to 3 go round the bottom and 4 to 7 lie directly above them, so corner i + 4 is
    // above corner i.
    const Float3 c[8] = {{a.x, a.y, a.z}, {b.x, a.y, a.z}, {b.x, b.y, a.z}, {a.x, b.y, a.z},
                         {a.x, a.y, b.z}, {b.x, a.y, b.z}, {b.x, b.y, b.z}, {a.x, b.y, b.z}};
    const int faces[6][4] = {{3, 0, 4, 7}, {1, 2, 6, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}, {3, 2, 1, 0}, {4, 5, 6, 7}};
    for (const auto& f : faces) {
        UvRect uv;
        if (fixed) {
            uv = *fixed;
        } else {
            // The first edge of a face sets the u span and its last edge the v span. For a box 200
            // wide in x and 300 high with repeat 100, the face 0 1 5 4 gets 2 by 3 repeats.
            uv = {0, 0, length(c[f[1]] - c[f[0]]) / repeat, length(c[f[3]] - c[f[0]]) / repeat};
        }
        addQuad(m, c[f[0]], c[f[1]], c[f[2]], c[f[3]], uv);
    }
}

}  // namespace

void addBox(ModelMeshRecord& m, Float3 min, Float3 max, float repeat) { boxFaces(m, min, max, nullptr, repeat); }

void addBoxMapped(ModelMeshRecord& m, Float3 min, Float3 max, UvRect uv) { boxFaces(m, min, max, &uv, 1); }

void addLathe(ModelMeshRecord& m, Float3 centre, const std::vector<std::pair<float, float>>& profile, int sides,
              UvRect uv) {
    // Each pair of neighbouring profile points makes one row, so a profile of fewer than two
    // points adds nothing.
    const int rows = static_cast<int>(profile.size()) - 1;
    if (rows < 1) return;
    auto sample = [&](float t) {
        const float x = t * rows;
        // At t = 1 the plain index would be rows, and reading its successor would run past the
        // profile. The clamp picks the last segment with fraction 1 instead: with 4 rows, x = 4
        // becomes segment 3, fraction 1.
        const int i = std::min(static_cast<int>(x), rows - 1);
        return std::pair<int, float>{i, x - i};
    };
    auto point = [&](float s, float t) {
        const auto [i, f] = sample(t);
        const float r = mix(profile[i].first, profile[i + 1].first, f);
        const float z = mix(profile[i].second, profile[i + 1].second, f);
        const float a = 2 * kPi * s;
        return centre + Float3{std::cos(a) * r, std::sin(a) * r, z};
    };
    auto normal = [&](float s, float t) {
        // Rounding, not truncating, finds the profile point even if t * rows lands just under a
        // whole number. The slope is then taken between the point's two neighbours, or on one side
        // at the ends. An upright wall from (4, 157) to (4, 163) has dr = 0 and dz = 6, so its
        // normal is horizontal.
        const int i = static_cast<int>(std::lround(t * rows));
        const int lo = std::max(i - 1, 0), hi = std::min(i + 1, rows);
        const float dr = profile[hi].first - profile[lo].first, dz = profile[hi].second - profile[lo].second;
        const float a = 2 * kPi * s;
        // the outward normal of the profile (dz, -dr) swept round
        Float3 n{std::cos(a) * dz, std::sin(a) * dz, -dr};
        return normalised(n);
    };
    addGrid(m, sides, rows, uv, point, normal);
}

void addTorus(ModelMeshRecord& m, Float3 centre, float radius, float tube, int sides, int tubeSides, UvRect uv) {
    auto point = [&](float s, float t) {
        const float a = 2 * kPi * s, b = 2 * kPi * t;
        const float r = radius + tube * std::cos(b);
        return centre + Float3{std::cos(a) * r, std::sin(a) * r, -tube * std::sin(b)};
    };
    auto normal = [&](float s, float t) {
        const float a = 2 * kPi * s, b = 2 * kPi * t;
        return Float3{std::cos(a) * std::cos(b), std::sin(a) * std::cos(b), -std::sin(b)};
    };
    addGrid(m, sides, tubeSides, uv, point, normal);
}

void addSphere(ModelMeshRecord& m, Float3 centre, float radius, int segments, int rings, UvRect uv) {
    auto normal = [&](float s, float t) {
        // Latitude runs from -90 to 90 degrees. Each pole is a whole row of vertices at one point,
        // so one of the two triangles in each cell there has no area.
        const float e = kPi * t - kPi / 2, a = 2 * kPi * s;
        return Float3{std::cos(e) * std::cos(a), std::cos(e) * std::sin(a), std::sin(e)};
    };
    auto point = [&](float s, float t) { return centre + normal(s, t) * radius; };
    addGrid(m, segments, rings, uv, point, normal);
}

void addRod(ModelMeshRecord& m, Float3 from, Float3 to, float radius, int sides, UvRect uv) {
    const Float3 axis = normalised(to - from);
    // The cross product below vanishes if the reference is parallel to the rod, so steep rods
    // switch to the x axis. An upright rod, axis (0, 0, 1), then gets side (0, 1, 0).
    const Float3 reference = std::abs(axis.z) < 0.9f ? Float3{0, 0, 1} : Float3{1, 0, 0};
    const Float3 side = normalised(cross(axis, reference)), up = cross(side, axis);
    auto normal = [&](float s, float) {
        const float a = 2 * kPi * s;
        return side * std::cos(a) + up * std::sin(a);
    };
    auto point = [&](float s, float t) { return lerp(from, to, t) + normal(s, t) * radius; };
    addGrid(m, sides, 1, uv, point, normal);
}

void modelBounds(const StaticModelRecord& model, Float3& min, Float3& max) {
    // The bounds start inside out so that the first point sets both. A model without positions
    // leaves them that way, with min above max.
    min = {1e9f, 1e9f, 1e9f};
    max = {-1e9f, -1e9f, -1e9f};
    for (const ModelMeshRecord& mesh : model.meshes)
        for (const Float3& p : mesh.positions) {
            min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
            max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
        }
}

// Call this after the last mesh is added, because later ones would not be enclosed. The box fits
// the parts as built, not the space they sweep when turning, and ignores markers.
void addCollisionBox(StaticModelRecord& model) {
    Float3 min, max;
    modelBounds(model, min, max);
    ModelMeshRecord coll = makeMesh("CollMesh", "Scene Root", "tex_default.tga");
    addBoxMapped(coll, min, max, {});
    model.meshes.push_back(std::move(coll));
}

}  // namespace veldmoor::content::props

namespace veldmoor::content::props {

// Positions and uvs get separate offsets because src may hold different numbers of them. Normals
// turn but do not move, and names, textures and pivot of dst are kept. The two meshes must be
// different objects, since appending to a list while walking it invalidates the walk.
void appendTransformed(ModelMeshRecord& dst, const ModelMeshRecord& src, Rotation q, Float3 offset) {
    const int base = static_cast<int>(dst.positions.size());
    const int uvBase = static_cast<int>(dst.uvs.size());
    for (const Float3& p : src.positions) dst.positions.push_back(rotate(q, p) + offset);
    for (const Float3& uv : src.uvs) dst.uvs.push_back(uv);
    for (const auto& f : src.faces) dst.faces.push_back({f[0] + base, f[1] + base, f[2] + base});
    for (const auto& f : src.uvFaces) dst.uvFaces.push_back({f[0] + uvBase, f[1] + uvBase, f[2] + uvBase});
    for (const Float3& n : src.normals) dst.normals.push_back(rotate(q, n));
}

Rotation axisRotation(Float3 axis, float radians) {
    const Float3 a = normalised(axis);
    // A quaternion stores half the angle, with the scalar part last. The pendulum's 17.5 degrees
    // about y become roughly (0, 0.152, 0, 0.988).
    const float s = std::sin(radians * 0.5f);
    return {a.x * s, a.y * s, a.z * s, std::cos(radians * 0.5f)};
}

}  // namespace veldmoor::content::props
