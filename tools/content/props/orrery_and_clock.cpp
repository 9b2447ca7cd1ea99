// The orrery and the clock. Each moving part is its own mesh whose pivot is the point it
// turns about: the arms about the orrery's axis, planets about their centres, the moon
// about its planet, the hands about the dial's centre, the pendulum about its hinge.
#include "tools/content/props/orrery_and_clock.h"

#include <cmath>
#include <cstdio>

#include "tools/content/props/prop_mesh.h"
#include "tools/content/props/prop_textures.h"

namespace veldmoor::content::props {

namespace {

constexpr const char* kBrass = "tex_brass.tga";
constexpr const char* kReflection = "tex_reflection.tga";

std::string numbered(const char* stem, int n) {
    char text[32];
    std::snprintf(text, sizeof text, "%s%02d", stem, n);
    return text;
}

ModelMeshRecord brassMesh(std::string name, std::string parent, Float3 pivot) {
    ModelMeshRecord m = makeMesh(std::move(name), std::move(parent), kBrass, pivot);
    m.reflectionTexture = kReflection;
    return m;
}

// A flat shape in the plane y = const facing +y, given as (x, z) corners of a fan from
// the first corner.
void addFlatFan(ModelMeshRecord& m, float y, const std::vector<std::pair<float, float>>& corners, UvRect uv) {
    for (std::size_t i = 1; i + 1 < corners.size(); ++i) {
        const Float3 a{corners[0].first, y, corners[0].second};
        Float3 b{corners[i].first, y, corners[i].second};
        Float3 c{corners[i + 1].first, y, corners[i + 1].second};
        if (cross(b - a, c - a).y < 0) std::swap(b, c);
        addQuad(m, a, b, c, c, uv);
    }
}

}  // namespace

PropModel makeOrrery() {
    const float plane = 170;  // the height of the sun and the planets
    PropModel out{"ssystem", PropMount::Floor, {}};
    auto& meshes = out.model.meshes;

    ModelMeshRecord hull = makeMesh("Hull", "Scene Root", "tex_walnut.tga");
    addLathe(hull, {0, 0, 0},
             {{70, 0}, {70, 6}, {60, 10}, {24, 18}, {14, 30}, {10, 60}, {14, 66}, {8, 72}, {8, 120}, {0, 120}}, 24,
             {0, 0, 3, 1.2f});
    // the column stops short of the sun, which is all particles
    addRod(hull, {0, 0, 118}, {0, 0, plane - 14}, 2.5f, 8);
    addLathe(hull, {0, 0, 0}, {{2.5f, plane - 16}, {6, plane - 14}, {0, plane - 13}}, 10);
    meshes.push_back(std::move(hull));

    const float radii[4] = {55, 95, 140, 190};
    const float sizes[4] = {9, 13, 18, 13};
    const float armHeights[4] = {160, 154, 148, 142};
    const float startAngles[4] = {0.3f, 2.2f, 4.1f, 5.4f};
    for (int i = 0; i < 3; ++i) {
        ModelMeshRecord orbit = brassMesh("orbit" + std::to_string(i + 1), "Hull", {0, 0, plane});
        addTorus(orbit, {0, 0, plane - 4}, radii[i + 1], 0.8f, 64, 4);
        meshes.push_back(std::move(orbit));
    }
    for (int i = 0; i < 4; ++i) {
        const std::string dummy = numbered("planet_dummy", i + 1), planetName = numbered("planet", i + 1);
        const float a = startAngles[i];
        const Float3 dir{std::cos(a), std::sin(a), 0};
        const Float3 centre = dir * radii[i] + Float3{0, 0, plane};
        // the arm: out from the axis at its own height, then up to the planet
        ModelMeshRecord arm = brassMesh(dummy, "Hull", {0, 0, armHeights[i]});
        addLathe(arm, {0, 0, 0}, {{4, armHeights[i] - 3}, {4, armHeights[i] + 3}}, 10);
        const Float3 elbow = dir * radii[i] + Float3{0, 0, armHeights[i]};
        addRod(arm, {0, 0, armHeights[i]}, elbow, 1.3f, 6);
        addRod(arm, elbow, centre - Float3{0, 0, sizes[i]}, 1.1f, 6);
        meshes.push_back(std::move(arm));
        ModelMeshRecord planet = makeMesh(planetName, dummy, "tex_planet" + std::to_string(i + 1) + ".tga", centre);
        addSphere(planet, centre, sizes[i], 20, 12);
        if (i == 3) addTorus(planet, centre, sizes[i] * 1.7f, 1.0f, 32, 4);  // a ringed planet
        meshes.push_back(std::move(planet));
        if (i == 2) {
            // the moon circles the third planet: its carrier and the moon turn about the planet's centre
            ModelMeshRecord carrier = brassMesh("planet_dummy05", dummy, centre);
            addTorus(carrier, centre, 34, 0.5f, 32, 3);
            meshes.push_back(std::move(carrier));
            ModelMeshRecord moon = makeMesh("moon01", "planet_dummy05", "tex_moon.tga", centre);
            const Float3 moonAt = centre + Float3{34, 0, 0};
            addSphere(moon, moonAt, 5, 12, 8);
            meshes.push_back(std::move(moon));
        }
    }
    out.model.markers.push_back({{0, 0, plane}, "emit sun", "Hull", Rotation{}, 2});
    addCollisionBox(out.model);
    return out;
}

PropModel makeClock() {
    PropModel out{"clock", PropMount::Wall, {}};
    auto& meshes = out.model.meshes;
    const UvRect wood{0, 0, 1, atlas::woodV1};
    const UvRect brass{atlas::brassU0, 0.5f, 1, 1};
    const Float3 c = clockDialCentre;
    const float r = 24;

    // the case: back board, sides, bottom with a finial, a crown on top; open below the dial
    ModelMeshRecord hull = makeMesh("Hull", "Scene Root", "tex_clock.tga");
    addBoxMapped(hull, {-28, 0, 96}, {28, 3, 220}, wood);
    addBoxMapped(hull, {-30, 0, 96}, {-26, 20, 220}, wood);
    addBoxMapped(hull, {26, 0, 96}, {30, 20, 220}, wood);
    addBoxMapped(hull, {-32, 0, 90}, {32, 22, 96}, wood);
    addBoxMapped(hull, {-34, 0, 220}, {34, 23, 226}, wood);
    addBoxMapped(hull, {-24, 0, 226}, {24, 20, 232}, wood);
    addBoxMapped(hull, {-26, 3, 164}, {26, 19.5f, 216}, wood);  // the dial board
    addLathe(hull, {0, 11, 0}, {{0, 80}, {4, 84}, {6, 90}, {0, 90}}, 10, brass);
    // the dial on the board, u growing to the viewer's right (-x) so the face reads right
    addQuad(hull, {c.x + r, c.y, c.z - r}, {c.x - r, c.y, c.z - r}, {c.x - r, c.y, c.z + r}, {c.x + r, c.y, c.z + r},
            {atlas::dialU0, atlas::dialV0, atlas::dialU1, atlas::dialV1});
    // two small chimneys on the crown that breathe steam
    for (float x : {-16.0f, 16.0f}) addLathe(hull, {x, 11, 0}, {{3.5f, 232}, {3, 244}, {4.5f, 246}, {3.5f, 247}}, 10, brass);
    meshes.push_back(std::move(hull));

    // the pendulum, modelled leaning 17.5 degrees to +y's left so that its swing between
    // 0 and -35 degrees about y is even about the vertical
    const Float3 h = clockPendulumHinge;
    ModelMeshRecord pendulum = makeMesh("Pendulum", "Hull", kBrass, h);
    pendulum.reflectionTexture = kReflection;
    ModelMeshRecord upright;
    addBoxMapped(upright, {-1, -0.6f, -52}, {1, 0.6f, 0}, {});
    ModelMeshRecord bob;
    addSphere(bob, {0, 0, 0}, 7, 14, 8);
    ModelMeshRecord bobDisc;
    appendTransformed(bobDisc, bob, Rotation{}, {0, 0, 0});
    for (Float3& p : bobDisc.positions) p.y *= 0.35f;
    appendTransformed(upright, bobDisc, Rotation{}, {0, 0, -56});
    appendTransformed(pendulum, upright, axisRotation({0, 1, 0}, 17.5f * kPi / 180), h);
    meshes.push_back(std::move(pendulum));

    // hands point to twelve (+z) from the axle; the hour hand lies nearest the dial
    struct Hand {
        const char* name;
        const char* texture;
        float length, width, y;
    };
    const Hand hands[3] = {{"Arrow01", "tex_iron.tga", 21, 1.6f, c.y + 1.4f},
                           {"Arrow02", "tex_iron.tga", 14, 2.4f, c.y + 0.8f},
                           {"Arrow03", kBrass, 22, 0.6f, c.y + 2.0f}};
    for (const Hand& hand : hands) {
        ModelMeshRecord m = makeMesh(hand.name, "Hull", hand.texture, c);
        addFlatFan(m, hand.y,
                   {{c.x, c.z + hand.length}, {c.x - hand.width, c.z + 2}, {c.x - hand.width * 0.6f, c.z - 5},
                    {c.x + hand.width * 0.6f, c.z - 5}, {c.x + hand.width, c.z + 2}},
                   {});
        meshes.push_back(std::move(m));
    }
    out.model.markers.push_back({{16, 11, 248}, "emit steam02", "Hull", Rotation{}, 2});
    out.model.markers.push_back({{-16, 11, 248}, "emit steam01", "Hull", Rotation{}, 2});
    addCollisionBox(out.model);
    return out;
}

}  // namespace veldmoor::content::props
