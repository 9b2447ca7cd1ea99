// Box and sphere built furniture. Models stand on z = 0 around the origin.
#include "tools/content/prop_models.h"

#include <cmath>
#include <cstdio>

namespace veldmoor::content {

namespace {

// Builds each model from a few primitives. A builder starts a mesh with mesh(), appends geometry
// through quad, box, sphere or ring, moves it into the model and closes the mesh list with a
// collision box. The primitives can be called repeatedly on one mesh because each indexes from the
// current position count; this holds only while positions and uvs grow in step and normals gain
// three entries per face. Meshes are linked by parent name, and a parent mesh is added before its
// children. Positions and pivots are both in model coordinates.
constexpr float kPi = 3.14159265f;

ModelMeshRecord mesh(std::string name, std::string parent, std::string texture, Float3 pivot = {0, 0, 0}) {
    ModelMeshRecord m;
    m.name = std::move(name);
    m.parentName = std::move(parent);
    m.baseTexture = std::move(texture);
    m.pivot = pivot;
    return m;
}

// Corners go round the outline, and the normal follows from that order through the cross product,
// so reversing the corners turns the face over. repeat is the length one texture tile covers: an
// edge of 250 with repeat 100 runs from 0 to 2.5. Texture coordinates start at zero in corner a.
void quad(ModelMeshRecord& m, Float3 a, Float3 b, Float3 c, Float3 d, float repeat) {
    const Float3 n = normalised(cross(b - a, c - a));
    const int base = static_cast<int>(m.positions.size());
    const Float3 corners[4] = {a, b, c, d};
    const Float3 uAxis = normalised(b - a), vAxis = normalised(d - a);
    for (const Float3& p : corners) {
        m.positions.push_back(p);
        m.uvs.push_back({dot(p - a, uAxis) / repeat, dot(p - a, vAxis) / repeat, 0});
    }
    m.faces.push_back({base, base + 1, base + 2});
    m.faces.push_back({base, base + 2, base + 3});
    // Copying the whole list is valid only because every position so far has a uv at the same
    // index.
    m.uvFaces = m.faces;
    // One normal per face corner, not per position: two triangles need six.
    for (int i = 0; i < 6; ++i) m.normals.push_back(n);
}

// Expects a as the lower corner and b as the upper one on every axis; swapping one axis would
// reverse the winding. Each side gets its own four positions, so a box adds 24 positions, 12 faces
// and 36 normals, and the texture starts afresh on each side.
void box(ModelMeshRecord& m, Float3 a, Float3 b, float repeat = 100) {
    const Float3 c[8] = {{a.x, a.y, a.z}, {b.x, a.y, a.z}, {b.x, b.y, a.z}, {a.x, b.y, a.z},
                         {a.x, a.y, b.z}, {b.x, a.y, b.z}, {b.x, b.y, b.z}, {a.x, b.y, b.z}};
    quad(m, c[0], c[3], c[7], c[4], repeat);  // -x
    quad(m, c[2], c[1], c[5], c[6], repeat);  // +x
    quad(m, c[1], c[0], c[4], c[5], repeat);  // -y
    quad(m, c[3], c[2], c[6], c[7], repeat);  // +y
    quad(m, c[3], c[0], c[1], c[2], repeat);  // -z
    quad(m, c[4], c[5], c[6], c[7], repeat);  // +z
}

// Lays out a grid of rings + 1 rows from the south pole to the north and segments + 1 columns. The
// last column repeats the first in place but has u = 1, so the texture closes without running
// backwards over one segment. The default 12 by 8 gives 117 positions and 192 faces.
void sphere(ModelMeshRecord& m, Float3 centre, float radius, int segments = 12, int rings = 8) {
    const int base = static_cast<int>(m.positions.size());
    for (int r = 0; r <= rings; ++r)
        for (int s = 0; s <= segments; ++s) {
            const float e = kPi * r / rings - kPi / 2, a = 2 * kPi * s / segments;
            const Float3 n{std::cos(e) * std::cos(a), std::cos(e) * std::sin(a), std::sin(e)};
            m.positions.push_back(centre + n * radius);
            m.uvs.push_back({static_cast<float>(s) / segments, static_cast<float>(r) / rings, 0});
        }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const int i0 = base + r * (segments + 1) + s, i1 = i0 + 1, i2 = i0 + segments + 1, i3 = i2 + 1;
            for (const std::array<int, 3>& f : {std::array<int, 3>{i0, i1, i3}, std::array<int, 3>{i0, i3, i2}}) {
                m.faces.push_back(f);
                m.uvFaces.push_back(f);
                // Taken from the centre rather than from the triangle, which shades the ball
                // smoothly and still works for the zero-area triangles at the poles.
                for (int k : f) m.normals.push_back(normalised(m.positions[k] - centre));
            }
        }
}

// A flat ring (an orbit) of the given radius at height z.
void ring(ModelMeshRecord& m, Float3 centre, float radius, float width) {
    const int segments = 32;
    for (int s = 0; s < segments; ++s) {
        const float a0 = 2 * kPi * s / segments, a1 = 2 * kPi * (s + 1) / segments;
        auto at = [&](float a, float r) { return centre + Float3{std::cos(a) * r, std::sin(a) * r, 0}; };
        // width is measured to each side of the radius, so 1.2 makes a band 2.4 across. The second
        // quad runs the other way round, so the flat ring has a face both above and below.
        quad(m, at(a0, radius - width), at(a0, radius + width), at(a1, radius + width), at(a1, radius - width), 20);
        quad(m, at(a1, radius - width), at(a1, radius + width), at(a0, radius + width), at(a0, radius - width), 20);
    }
}

ModelMeshRecord collision(Float3 a, Float3 b) {
    ModelMeshRecord m = mesh("CollMesh", "Scene Root", "tex_default.tga");
    box(m, a, b);
    return m;
}

// hx and hy are half extents. Legs are 8 thick and centred 8 in from the edges: with hx = 160 they
// span 148 to 156 in x. They end at height - 5, where the top begins.
NamedModel table(const std::string& name, float hx, float hy, float height, const std::string& texture) {
    NamedModel out{name, {}};
    ModelMeshRecord hull = mesh("Hull", "Scene Root", texture);
    box(hull, {-hx, -hy, height - 5}, {hx, hy, height});
    for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f})
            box(hull, {sx * (hx - 8) - 4, sy * (hy - 8) - 4, 0}, {sx * (hx - 8) + 4, sy * (hy - 8) + 4, height - 5});
    out.model.meshes.push_back(std::move(hull));
    // One box from the floor to the top, so it also fills the space between the legs.
    out.model.meshes.push_back(collision({-hx, -hy, 0}, {hx, hy, height}));
    return out;
}

// seat and back are heights above the floor. For half 24, seat 46 and back 95 the seat slab spans
// 41 to 46, and the legs below it span 17 to 23 from the middle.
NamedModel chair(const std::string& name, float half, float seat, float back, const std::string& texture) {
    NamedModel out{name, {}};
    ModelMeshRecord hull = mesh("Hull", "Scene Root", texture);
    box(hull, {-half, -half, seat - 5}, {half, half, seat});
    box(hull, {-half, half - 6, seat}, {half, half, back});  // the back rest on the +y side
    for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f})
            box(hull, {sx * (half - 4) - 3, sy * (half - 4) - 3, 0}, {sx * (half - 4) + 3, sy * (half - 4) + 3, seat - 5});
    out.model.meshes.push_back(std::move(hull));
    out.model.meshes.push_back(collision({-half, -half, 0}, {half, half, back}));
    return out;
}

// The planets hang in a chain of names: Hull, then planet_dummy01, then planet01. An arm has its
// pivot on the central axis and a planet at its own centre, so turning the arm carries the planet
// round while turning the planet spins it in place.
NamedModel orrery() {
    NamedModel out{"ssystem", {}};
    const float hub = 150;
    ModelMeshRecord hull = mesh("Hull", "Scene Root", "tex_metal.tga");
    box(hull, {-40, -40, 0}, {40, 40, 20});
    box(hull, {-6, -6, 20}, {6, 6, hub});
    sphere(hull, {0, 0, hub + 28}, 28);
    out.model.meshes.push_back(std::move(hull));
    const float radii[4] = {60, 90, 118, 140};
    const float sizes[4] = {7, 10, 12, 9};
    for (int i = 0; i < 3; ++i) {
        ModelMeshRecord orbit = mesh("orbit" + std::to_string(i + 1), "Hull", "tex_metal.tga", {0, 0, hub});
        // Uses radii[i + 1], so the rings lie at 90, 118 and 140 and the innermost planet at 60
        // has none.
        ring(orbit, {0, 0, hub - 2}, radii[i + 1], 1.2f);
        out.model.meshes.push_back(std::move(orbit));
    }
    for (int i = 0; i < 4; ++i) {
        char dummyName[32], planetName[32];
        std::snprintf(dummyName, sizeof dummyName, "planet_dummy%02d", i + 1);
        std::snprintf(planetName, sizeof planetName, "planet%02d", i + 1);
        const float angle = 0.9f * i;
        // Steps of 0.9 radians spread the planets out, and odd ones sit 10 higher: the first is at
        // (60, 0, 150), the second at height 160.
        const Float3 at{radii[i] * std::cos(angle), radii[i] * std::sin(angle), hub + 10.0f * (i % 2)};
        ModelMeshRecord arm = mesh(dummyName, "Hull", "tex_metal.tga", {0, 0, hub});
        // The height is dropped before normalising; otherwise the direction would point mostly
        // upwards and side would be shorter than 1.5.
        const Float3 dir = normalised(Float3{at.x, at.y, 0});
        const Float3 side{-dir.y * 1.5f, dir.x * 1.5f, 0};
        quad(arm, Float3{0, 0, at.z - 1} + side, at + Float3{0, 0, -1} + side, at + Float3{0, 0, 1} + side,
             Float3{0, 0, at.z + 1} + side, 10);
        quad(arm, Float3{0, 0, at.z - 1} - side, Float3{0, 0, at.z + 1} - side, at + Float3{0, 0, 1} - side,
             at + Float3{0, 0, -1} - side, 10);
        out.model.meshes.push_back(std::move(arm));
        ModelMeshRecord planet = mesh(planetName, dummyName, i == 2 ? "tex_leaves.tga" : "tex_marble.tga", at);
        sphere(planet, at, sizes[i]);
        out.model.meshes.push_back(std::move(planet));
        if (i == 2) {
            // This mesh has no geometry: it only gives the moon a pivot at the planet's centre,
            // separate from the planet's own node.
            ModelMeshRecord moonArm = mesh("planet_dummy05", planetName, "tex_metal.tga", at);
            out.model.meshes.push_back(std::move(moonArm));
            const Float3 moonAt = at + Float3{20, 0, 4};
            ModelMeshRecord moon = mesh("moon01", "planet_dummy05", "tex_marble.tga", moonAt);
            sphere(moon, moonAt, 4, 8, 6);
            out.model.meshes.push_back(std::move(moon));
        }
    }
    out.model.meshes.push_back(collision({-150, -150, 0}, {150, 150, 210}));
    // Sits at the centre of the sphere on top of the post, at height 178.
    out.model.markers.push_back({{0, 0, hub + 28}, "emit sun", "Hull", Rotation{}, 2});
    return out;
}

// The wall clock: the dial faces +y; hands turn about y through the dial's centre and
// the pendulum about its hinge.
NamedModel clock() {
    NamedModel out{"clock", {}};
    ModelMeshRecord hull = mesh("Hull", "Scene Root", "tex_darkwood.tga");
    box(hull, {-40, -20, 0}, {40, 20, 200}, 80);
    box(hull, {-46, -20, 196}, {46, 24, 206}, 80);
    out.model.meshes.push_back(std::move(hull));
    // The front of the case is at y = 20; the dial at 20.4 floats just before it so the two
    // surfaces do not coincide.
    const Float3 centre{0, 20, 150};
    ModelMeshRecord dial = mesh("Dial", "Hull", "tex_clockface.tga", centre);
    {
        const Float3 a{-32, 20.4f, 118}, b{32, 20.4f, 118}, c{32, 20.4f, 182}, d{-32, 20.4f, 182};
        const int base = 0;
        for (Float3 p : {a, b, c, d}) dial.positions.push_back(p);
        // v is 1 along the lower edge and 0 along the upper, so the picture's first row comes out
        // at the top.
        dial.uvs = {{0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}};
        // facing +y: counter-clockwise seen from +y
        dial.faces = {{base, base + 2, base + 1}, {base, base + 3, base + 2}};
        dial.uvFaces = dial.faces;
        for (int i = 0; i < 6; ++i) dial.normals.push_back({0, 1, 0});
    }
    out.model.meshes.push_back(std::move(dial));
    // Each hand is 0.8 thick and starts 1 further out than the last, at y = 21, 22 and 23, so they
    // can pass without touching. It reaches 4 below the centre as a short tail.
    auto hand = [&](const char* name, float len, float halfWidth, float y) {
        ModelMeshRecord h = mesh(name, "Hull", "tex_metal.tga", centre);
        box(h, {-halfWidth, y, centre.z - 4}, {halfWidth, y + 0.8f, centre.z + len}, 20);
        out.model.meshes.push_back(std::move(h));
    };
    hand("Arrow01", 28, 1.5f, 21.0f);
    hand("Arrow02", 18, 2.2f, 22.0f);
    hand("Arrow03", 30, 0.6f, 23.0f);
    // The hinge is the top end of the rod, which hangs from 108 down to 40 and ends inside the
    // bob.
    const Float3 hinge{0, 21, 108};
    ModelMeshRecord pendulum = mesh("Pendulum", "Hull", "tex_metal.tga", hinge);
    box(pendulum, {-1.2f, 21, 40}, {1.2f, 22.5f, 108}, 20);
    sphere(pendulum, {0, 23, 38}, 9, 10, 6);
    out.model.meshes.push_back(std::move(pendulum));
    out.model.meshes.push_back(collision({-46, -20, 0}, {46, 24, 206}));
    return out;
}

NamedModel globe() {
    NamedModel out{"globe", {}};
    ModelMeshRecord hull = mesh("Hull", "Scene Root", "tex_darkwood.tga");
    box(hull, {-25, -25, 0}, {25, 25, 8});
    box(hull, {-3, -3, 8}, {3, 3, 70});
    out.model.meshes.push_back(std::move(hull));
    ModelMeshRecord ball = mesh("Ball", "Hull", "tex_leaves.tga", {0, 0, 95});
    // The ball's lowest point is at 67, so the post, which ends at 70, reaches into it and leaves
    // no gap.
    sphere(ball, {0, 0, 95}, 28, 16, 10);
    out.model.meshes.push_back(std::move(ball));
    out.model.meshes.push_back(collision({-30, -30, 0}, {30, 30, 123}));
    return out;
}

NamedModel flowerpot() {
    NamedModel out{"flowerpot", {}};
    ModelMeshRecord hull = mesh("Hull", "Scene Root", "tex_brick.tga");
    box(hull, {-22, -22, 0}, {22, 22, 40});
    out.model.meshes.push_back(std::move(hull));
    ModelMeshRecord bush = mesh("Leaves", "Hull", "tex_leaves.tga", {0, 0, 60});
    // Spans heights 32 to 92, sinking 8 into the pot whose top is at 40.
    sphere(bush, {0, 0, 62}, 30, 10, 7);
    out.model.meshes.push_back(std::move(bush));
    out.model.meshes.push_back(collision({-30, -30, 0}, {30, 30, 92}));
    return out;
}

NamedModel bench() {
    NamedModel out{"bench", {}};
    ModelMeshRecord hull = mesh("Hull", "Scene Root", "tex_wood.tga");
    box(hull, {-110, -25, 40}, {110, 25, 46});
    for (float x : {-95.0f, 95.0f}) box(hull, {x - 6, -22, 0}, {x + 6, 22, 40});
    out.model.meshes.push_back(std::move(hull));
    out.model.meshes.push_back(collision({-110, -25, 0}, {110, 25, 46}));
    return out;
}

NamedModel armchair() {
    NamedModel out{"armchair", {}};
    ModelMeshRecord hull = mesh("Hull", "Scene Root", "tex_carpet.tga");
    box(hull, {-42, -42, 0}, {42, 42, 42}, 60);
    box(hull, {-42, 26, 42}, {42, 42, 100}, 60);
    // The arms stop at y = 26, where the back rest begins, so the boxes meet without overlapping.
    box(hull, {-42, -42, 42}, {-30, 26, 64}, 60);
    box(hull, {30, -42, 42}, {42, 26, 64}, 60);
    out.model.meshes.push_back(std::move(hull));
    out.model.meshes.push_back(collision({-42, -42, 0}, {42, 42, 100}));
    return out;
}

// A free-standing bookcase; the books face -y.
NamedModel bookshelf() {
    NamedModel out{"bookshelf", {}};
    ModelMeshRecord hull = mesh("Hull", "Scene Root", "tex_darkwood.tga");
    box(hull, {-100, -25, 0}, {100, 25, 8});
    box(hull, {-100, -25, 212}, {100, 25, 220});
    box(hull, {-100, -25, 8}, {-94, 25, 212});
    box(hull, {94, -25, 8}, {100, 25, 212});
    box(hull, {-94, 20, 8}, {94, 25, 212});
    out.model.meshes.push_back(std::move(hull));
    ModelMeshRecord books = mesh("Books", "Hull", "tex_books.tga", {0, 0, 0});
    // The opening is 204 high, the same as repeat, so v covers exactly 0 to 1 and stays in that
    // range when flipped; u ends at 188 / 204, about 0.92. The plane lies 5 behind the front edge
    // of the case.
    quad(books, {-94, -20, 8}, {94, -20, 8}, {94, -20, 212}, {-94, -20, 212}, 204);
    // the books texture has its shelves at the bottom of each half: v runs downwards
    for (Float3& uv : books.uvs) uv.y = 1 - uv.y;
    out.model.meshes.push_back(std::move(books));
    out.model.meshes.push_back(collision({-100, -25, 0}, {100, 25, 220}));
    return out;
}

// A closed book lying flat, pages towards +x.
NamedModel book() {
    NamedModel out{"book", {}};
    ModelMeshRecord hull = mesh("Hull", "Scene Root", "tex_leather.tga");
    // Centred on the origin in height too, from -3 to 3, unlike the furniture that stands on z =
    // 0.
    box(hull, {-15, -11, -3}, {15, 11, 3}, 30);
    out.model.meshes.push_back(std::move(hull));
    ModelMeshRecord pages = mesh("Pages", "Hull", "tex_plaster.tga", {0, 0, 0});
    // Stands out 0.2 beyond the cover at x = 15, enough to show on that side only.
    box(pages, {14.5f, -10, -2.4f}, {15.2f, 10, 2.4f}, 30);
    out.model.meshes.push_back(std::move(pages));
    out.model.meshes.push_back(collision({-15, -11, -3}, {15, 11, 3}));
    return out;
}

}  // namespace

std::vector<NamedModel> makePropModels() {
    std::vector<NamedModel> models;
    models.push_back(orrery());
    models.push_back(clock());
    models.push_back(bench());
    models.push_back(flowerpot());
    // The first two numbers are half extents, so this table is 320 by 140.
    models.push_back(table("readingtable", 160, 70, 78, "tex_darkwood.tga"));
    models.push_back(table("desk", 45, 70, 76, "tex_wood.tga"));
    models.push_back(table("teacherdesk", 50, 100, 84, "tex_darkwood.tga"));
    models.push_back(chair("chair", 24, 46, 95, "tex_wood.tga"));
    models.push_back(globe());
    models.push_back(armchair());
    models.push_back(bookshelf());
    models.push_back(book());
    return models;
}

}  // namespace veldmoor::content
