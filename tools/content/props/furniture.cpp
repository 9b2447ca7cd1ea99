// Furniture built from boxes, lathes and rods at room scale (a door is about 220 units
// high, a seat 46). Wood repeats every 100 units; fabric and metal at their own scale.
#include "tools/content/props/furniture.h"

#include <cmath>

#include "tools/content/props/prop_mesh.h"

namespace veldmoor::content::props {

namespace {

using Profile = std::vector<std::pair<float, float>>;

constexpr const char* kOak = "tex_oak.tga";
constexpr const char* kWalnut = "tex_walnut.tga";
constexpr const char* kMahogany = "tex_mahogany.tga";
constexpr const char* kBrass = "tex_brass.tga";
constexpr const char* kIron = "tex_iron.tga";
constexpr const char* kReflection = "tex_reflection.tga";

Rotation wallLampMarker() { return {-0.7071068f, 0, 0, 0.7071068f}; }

ModelMarkerRecord marker(Float3 at, const std::string& system, const std::string& parent = "Hull",
                         Rotation rotation = {}) {
    return {at, "emit " + system, parent, rotation, 2};
}

PropModel finish(std::string name, PropMount mount, std::vector<ModelMeshRecord> meshes,
                 std::vector<ModelMarkerRecord> markers = {}) {
    PropModel out{std::move(name), mount, {}};
    out.model.meshes = std::move(meshes);
    out.model.markers = std::move(markers);
    addCollisionBox(out.model);
    return out;
}

// A turned leg: foot, shaft with a bead, collar under the top.
void turnedLeg(ModelMeshRecord& m, float x, float y, float height, float radius) {
    const Profile p{{radius * 0.8f, 0},           {radius, height * 0.05f},     {radius * 0.7f, height * 0.12f},
                    {radius * 0.6f, height * 0.45f}, {radius * 1.1f, height * 0.5f}, {radius * 0.6f, height * 0.55f},
                    {radius * 0.8f, height * 0.88f}, {radius * 1.05f, height},    {0.0f, height}};
    addLathe(m, {x, y, 0}, p, 8, {0, 0, 0.3f, height / 100});
}

PropModel desk() {
    ModelMeshRecord hull = makeMesh("Hull", "Scene Root", kOak);
    addBox(hull, {-70, -35, 72}, {70, 35, 76});
    // a pedestal of drawers on the right, two legs on the left
    addBox(hull, {28, -32, 0}, {66, 32, 72});
    for (float sx : {-62.0f}) {
        addBox(hull, {sx - 3, -30, 0}, {sx + 3, -24, 72});
        addBox(hull, {sx - 3, 24, 0}, {sx + 3, 30, 72});
    }
    addBox(hull, {-62, -30, 64}, {28, -28, 72});  // apron at the back
    ModelMeshRecord fittings = makeMesh("Drawers", "Hull", kWalnut);
    for (int i = 0; i < 3; ++i) {
        const float z0 = 4 + i * 22.0f;
        addBox(fittings, {30, 32, z0}, {64, 33.5f, z0 + 19});
    }
    ModelMeshRecord knobs = makeMesh("Knobs", "Hull", kBrass);
    for (int i = 0; i < 3; ++i) addBox(knobs, {45, 33.5f, 12.5f + i * 22.0f}, {49, 36, 15.5f + i * 22.0f}, 10);
    return finish("desk", PropMount::Floor, {std::move(hull), std::move(fittings), std::move(knobs)});
}

PropModel readingTable() {
    ModelMeshRecord hull = makeMesh("Hull", "Scene Root", kWalnut);
    addBox(hull, {-150, -55, 72}, {150, 55, 78});
    addBox(hull, {-140, -48, 62}, {140, -45, 72});
    addBox(hull, {-140, 45, 62}, {140, 48, 72});
    addBox(hull, {-140, -45, 62}, {-137, 45, 72});
    addBox(hull, {137, -45, 62}, {140, 45, 72});
    for (float sx : {-138.0f, 0.0f, 138.0f})
        for (float sy : {-46.0f, 46.0f}) turnedLeg(hull, sx, sy, 62, 5);
    // a green leather inlay on the top
    ModelMeshRecord inlay = makeMesh("Inlay", "Hull", "tex_foliage.tga");
    addQuad(inlay, {-135, -42, 78.2f}, {135, -42, 78.2f}, {135, 42, 78.2f}, {-135, 42, 78.2f}, {0, 0, 0.2f, 0.1f});
    return finish("readingtable", PropMount::Floor, {std::move(hull), std::move(inlay)});
}

PropModel teacherDesk() {
    ModelMeshRecord hull = makeMesh("Hull", "Scene Root", kMahogany);
    addBox(hull, {-95, -42, 86}, {95, 42, 92});
    addBox(hull, {-92, -38, 0}, {-60, 38, 86});
    addBox(hull, {60, -38, 0}, {92, 38, 86});
    addBox(hull, {-60, 34, 20}, {60, 38, 86});  // the closed front towards the class
    addBox(hull, {-97, -44, 0}, {-55, 40, 4});
    addBox(hull, {55, -44, 0}, {97, 40, 4});
    ModelMeshRecord trim = makeMesh("Trim", "Hull", kOak);
    for (float x : {-50.0f, 0.0f, 50.0f}) addBox(trim, {x - 18, 38, 30}, {x + 18, 39.5f, 76});
    ModelMeshRecord items = makeMesh("Inkwell", "Hull", kBrass);
    addLathe(items, {60, -10, 92}, {{5, 0}, {5, 6}, {2, 8}, {2, 10}, {0, 10}}, 8);
    return finish("teacherdesk", PropMount::Floor, {std::move(hull), std::move(trim), std::move(items)});
}

PropModel chair() {
    ModelMeshRecord hull = makeMesh("Hull", "Scene Root", kOak);
    addBox(hull, {-23, -22, 42}, {23, 22, 46});
    for (float sx : {-19.0f, 19.0f}) {
        addBox(hull, {sx - 2.5f, 15, 0}, {sx + 2.5f, 20, 42});      // front legs
        addBox(hull, {sx - 2.5f, -21, 0}, {sx + 2.5f, -16, 100});   // back legs carry the back
    }
    addBox(hull, {-19, -21, 86}, {19, -17, 98});  // top rail
    for (float x : {-10.0f, 0.0f, 10.0f}) addBox(hull, {x - 2, -20, 46}, {x + 2, -18, 86});
    addBox(hull, {-19, -20, 12}, {19, -18, 15});
    addBox(hull, {-19, 16, 12}, {19, 18, 15});
    return finish("chair", PropMount::Floor, {std::move(hull)});
}

PropModel armchair() {
    ModelMeshRecord hull = makeMesh("Hull", "Scene Root", kWalnut);
    for (float sx : {-36.0f, 36.0f})
        for (float sy : {-34.0f, 34.0f}) addLathe(hull, {sx, sy, 0}, {{3, 0}, {4, 4}, {3, 12}, {5, 14}, {0, 14}}, 8);
    addBox(hull, {-42, 30, 58}, {-28, 40, 62});
    addBox(hull, {28, 30, 58}, {42, 40, 62});
    ModelMeshRecord cushions = makeMesh("Cushions", "Hull", "tex_velvet.tga");
    addBox(cushions, {-42, -40, 14}, {42, 40, 32}, 60);   // frame
    addBox(cushions, {-30, -28, 32}, {30, 38, 44}, 60);   // seat cushion
    addBox(cushions, {-42, -40, 32}, {42, -26, 108}, 60); // back
    addBox(cushions, {-42, -26, 32}, {-30, 40, 58}, 60);  // arms
    addBox(cushions, {30, -26, 32}, {42, 40, 58}, 60);
    return finish("armchair", PropMount::Floor, {std::move(hull), std::move(cushions)});
}

PropModel bench() {
    ModelMeshRecord hull = makeMesh("Hull", "Scene Root", kOak);
    addBox(hull, {-110, -20, 42}, {110, 20, 47});
    for (float x : {-92.0f, 92.0f}) {
        addBox(hull, {x - 4, -17, 0}, {x + 4, 17, 42});
        addBox(hull, {x - 6, -19, 0}, {x + 6, 19, 4});
    }
    addBox(hull, {-88, -3, 18}, {88, 3, 24});
    return finish("bench", PropMount::Floor, {std::move(hull)});
}

// A tall bookcase against a wall, the books facing +y.
PropModel bookshelf() {
    const float w = 100, d = 40, h = 228;
    ModelMeshRecord hull = makeMesh("Hull", "Scene Root", kWalnut);
    addBox(hull, {-w, 0, 0}, {w, d, 10});
    addBox(hull, {-w - 4, 0, h - 10}, {w + 4, d + 4, h});
    addBox(hull, {-w, 0, 10}, {-w + 6, d, h - 10});
    addBox(hull, {w - 6, 0, 10}, {w, d, h - 10});
    addBox(hull, {-w + 6, 0, 10}, {w - 6, 3, h - 10});
    ModelMeshRecord books = makeMesh("Books", "Hull", "tex_bookrow.tga");
    const int shelves = 5;
    const float span = (h - 20) / shelves;
    for (int s = 0; s < shelves; ++s) {
        const float z0 = 10 + s * span;
        if (s > 0) addBox(hull, {-w + 6, 0, z0 - 3}, {w - 6, d, z0});
        const float top = z0 + span - 10;
        const float shift = 0.37f * s;
        addQuad(books, {-w + 6, d - 6, z0}, {w - 6, d - 6, z0}, {w - 6, d - 6, top}, {-w + 6, d - 6, top},
                {shift, 0, shift + 0.8f, 0.97f});
        addQuad(books, {-w + 6, d - 6, top}, {w - 6, d - 6, top}, {w - 6, 5, top}, {-w + 6, 5, top},
                {shift, 0.99f, shift + 0.8f, 1.0f});
    }
    return finish("bookshelf ", PropMount::Wall, {std::move(hull), std::move(books)});
}

PropModel readingLamp() {
    ModelMeshRecord hull = makeMesh("Hull", "Scene Root", kBrass);
    hull.reflectionTexture = kReflection;
    addLathe(hull, {0, 0, 0}, {{16, 0}, {16, 2}, {12, 5}, {3, 8}, {2, 10}, {0, 10}}, 12);
    addRod(hull, {0, 0, 10}, {0, 0, 150}, 1.5f, 6);
    ModelMeshRecord shade = makeMesh("Shade", "Hull", "tex_lampshade.tga");
    shade.illuminationTexture = "tex_lampshade_i.tga";
    addLathe(shade, {0, 0, 0}, {{24, 132}, {13, 160}}, 16);
    addLathe(shade, {0, 0, 0}, {{13, 160}, {24, 132}}, 16);  // the inside, seen from below
    return finish("readinglamp", PropMount::Floor, {std::move(hull), std::move(shade)}, {marker({0, 0, 140}, "whiteglow")});
}

// A bracket lamp on the wall: the globe about 190 units up, 30 out from the wall.
PropModel wallLamp() {
    ModelMeshRecord hull = makeMesh("Hull", "Scene Root", kBrass);
    hull.reflectionTexture = kReflection;
    addBoxMapped(hull, {-7, 0, 160}, {7, 2, 185}, {});
    addRod(hull, {0, 1, 170}, {0, 24, 176}, 1.5f, 6);
    addRod(hull, {0, 24, 176}, {0, 30, 182}, 1.5f, 6);
    addLathe(hull, {0, 30, 0}, {{4, 180}, {6, 184}, {0, 184}}, 10);
    ModelMeshRecord globe = makeMesh("Globe", "Hull", "tex_lampshade.tga", {0, 30, 194});
    globe.illuminationTexture = "tex_lampshade_i.tga";
    addSphere(globe, {0, 30, 194}, 10, 12, 8);
    return finish("walllamp ", PropMount::Wall, {std::move(hull), std::move(globe)},
                  {marker({0, 30, 194}, "whiteglow", "Hull", wallLampMarker())});
}

PropModel candleStand() {
    ModelMeshRecord hull = makeMesh("Hull", "Scene Root", kBrass);
    hull.reflectionTexture = kReflection;
    addLathe(hull, {0, 0, 0}, {{18, 0}, {18, 3}, {8, 8}, {3, 14}, {2.5f, 100}, {4, 104}, {2.5f, 108}, {2.5f, 118}, {0, 118}}, 12);
    ModelMeshRecord candles = makeMesh("Candles", "Hull", "tex_wax.tga");
    std::vector<ModelMarkerRecord> markers;
    const float cups[3][2] = {{-26, 0}, {0, 0}, {26, 0}};
    for (const auto& c : cups) {
        const float z = c[0] == 0 ? 124.0f : 114.0f;
        if (c[0] != 0) {
            addRod(hull, {0, 0, 104}, {c[0] * 0.7f, 0, 108}, 1.3f, 6);
            addRod(hull, {c[0] * 0.7f, 0, 108}, {c[0], 0, z - 4}, 1.3f, 6);
        }
        addLathe(hull, {c[0], c[1], 0}, {{1.5f, z - 6}, {5, z - 1}, {5.5f, z}, {0, z}}, 10);
        const float top = z + 22;
        addLathe(candles, {c[0], c[1], 0}, {{2.6f, z}, {2.6f, top}, {1.8f, top + 1}, {0, top + 1}}, 10);
        markers.push_back(marker({c[0], c[1], top + 3}, "smcandleflame"));
    }
    return finish("candlestand", PropMount::Floor, {std::move(hull), std::move(candles)}, std::move(markers));
}

// A stone pillar with an iron basket of fire on top.
PropModel firePillar() {
    ModelMeshRecord hull = makeMesh("Hull", "Scene Root", "tex_stonework.tga");
    addBox(hull, {-22, -22, 0}, {22, 22, 12}, 60);
    addLathe(hull, {0, 0, 0}, {{15, 12}, {13, 20}, {13, 100}, {17, 106}, {17, 112}, {0, 112}}, 8, {0, 0, 2, 1.6f});
    ModelMeshRecord basket = makeMesh("Basket", "Hull", kIron);
    addLathe(basket, {0, 0, 0}, {{6, 112}, {16, 118}, {22, 130}, {21, 131}, {15, 119}, {0, 117}}, 12);
    ModelMeshRecord coals = makeMesh("Coals", "Hull", "tex_firewood.tga");
    coals.illuminationTexture = "tex_firewood_i.tga";
    addLathe(coals, {0, 0, 0}, {{19, 126}, {10, 130}, {0, 131}}, 10);
    return finish("firepillar", PropMount::Floor, {std::move(hull), std::move(basket), std::move(coals)},
                  {marker({0, 0, 132}, "fire")});
}

PropModel fireBowl() {
    ModelMeshRecord hull = makeMesh("Hull", "Scene Root", kIron);
    for (int i = 0; i < 3; ++i) {
        const float a = 2 * kPi * i / 3;
        addRod(hull, {std::cos(a) * 32, std::sin(a) * 32, 1.5f}, {std::cos(a) * 16, std::sin(a) * 16, 62}, 2, 6);
    }
    addLathe(hull, {0, 0, 0}, {{4, 56}, {24, 62}, {36, 74}, {38, 80}, {35, 80}, {22, 66}, {0, 63}}, 16);
    ModelMeshRecord coals = makeMesh("Coals", "Hull", "tex_firewood.tga");
    coals.illuminationTexture = "tex_firewood_i.tga";
    addLathe(coals, {0, 0, 0}, {{33, 74}, {18, 78}, {0, 79}}, 12);
    return finish("firebowl", PropMount::Floor, {std::move(hull), std::move(coals)}, {marker({0, 0, 88}, "flames")});
}

// Logs lying crosswise; each is a rod with end caps.
void addLogs(ModelMeshRecord& m, Float3 at, float length) {
    const float lean[4][3] = {{-0.35f, 0, 6}, {0.35f, 0, 6}, {0, 0.4f, 15}, {0.9f, 0, 11}};
    for (const auto& l : lean) {
        const Float3 dir{std::cos(l[0] + 0.2f), std::sin(l[0] + 0.2f) * 0.3f + l[1], 0};
        const Float3 half = normalised(dir) * (length * 0.5f);
        const Float3 c = at + Float3{0, 0, l[2]};
        addRod(m, c - half, c + half, 6, 8, {0, 0, 1, 2});
    }
}

PropModel fireplace() {
    // the opening is 120 wide and 100 high, the chimney breast 240 wide and 60 deep
    ModelMeshRecord hull = makeMesh("Hull", "Scene Root", "tex_stonework.tga");
    addBox(hull, {-120, 0, 0}, {-60, 60, 110}, 80);
    addBox(hull, {60, 0, 0}, {120, 60, 110}, 80);
    addBox(hull, {-120, 0, 110}, {120, 60, 140}, 80);
    addBox(hull, {-130, 0, 140}, {130, 70, 150}, 80);  // the mantel shelf
    addBox(hull, {-100, 0, 150}, {100, 50, 300}, 80);  // the breast up towards the ceiling
    addBox(hull, {-130, 0, 0}, {130, 90, 3}, 80);      // the hearth stone
    ModelMeshRecord firebox = makeMesh("Firebox", "Hull", "tex_firebox.tga");
    firebox.illuminationTexture = "tex_firebox_i.tga";
    addQuad(firebox, {-60, 8, 3}, {60, 8, 3}, {60, 8, 110}, {-60, 8, 110});       // back wall
    addQuad(firebox, {-60, 60, 3}, {-60, 8, 3}, {-60, 8, 110}, {-60, 60, 110});   // sides
    addQuad(firebox, {60, 8, 3}, {60, 60, 3}, {60, 60, 110}, {60, 8, 110});
    addQuad(firebox, {-60, 8, 110}, {60, 8, 110}, {60, 60, 110}, {-60, 60, 110}, {0, 1, 1, 1});  // soffit
    ModelMeshRecord logs = makeMesh("Logs", "Hull", "tex_firewood.tga");
    logs.illuminationTexture = "tex_firewood_i.tga";
    addLogs(logs, {0, 34, 3.5f}, 64);
    ModelMeshRecord irons = makeMesh("Firedogs", "Hull", kIron);
    for (float x : {-40.0f, 40.0f}) {
        addBox(irons, {x - 2, 20, 3}, {x + 2, 50, 7}, 20);
        addRod(irons, {x, 50, 3}, {x, 52, 26}, 2, 6);
    }
    return finish("fireplace", PropMount::Wall, {std::move(hull), std::move(firebox), std::move(logs), std::move(irons)},
                  {marker({0, 34, 18}, "fire")});
}

PropModel firewood() {
    ModelMeshRecord hull = makeMesh("Hull", "Scene Root", "tex_firewood.tga");
    hull.illuminationTexture = "tex_firewood_i.tga";
    addLogs(hull, {0, 0, 0.5f}, 70);
    return finish("firewood", PropMount::Floor, {std::move(hull)});
}

PropModel globe() {
    ModelMeshRecord hull = makeMesh("Hull", "Scene Root", kWalnut);
    addLathe(hull, {0, 0, 0}, {{26, 0}, {26, 3}, {10, 8}, {4, 14}, {3, 50}, {6, 56}, {3, 60}, {0, 60}}, 12);
    ModelMeshRecord meridian = makeMesh("Meridian", "Hull", kBrass, {0, 0, 92});
    meridian.reflectionTexture = kReflection;
    ModelMeshRecord ring;
    addTorus(ring, {0, 0, 0}, 33, 1.4f, 32, 6);
    appendTransformed(meridian, ring, axisRotation({1, 0, 0}, kPi / 2), {0, 0, 92});
    addRod(meridian, {0, 0, 58}, {0, 0, 60}, 3, 6);
    ModelMeshRecord ball = makeMesh("Ball", "Meridian", "tex_globe.tga", {0, 0, 92});
    ModelMeshRecord sphere;
    addSphere(sphere, {0, 0, 0}, 30, 24, 14);
    appendTransformed(ball, sphere, axisRotation({1, 0, 0}, 0.41f), {0, 0, 92});
    return finish("globe", PropMount::Floor, {std::move(hull), std::move(meridian), std::move(ball)});
}

PropModel blackboard() {
    // 240 wide, from 80 to 200 above the floor
    ModelMeshRecord hull = makeMesh("Hull", "Scene Root", kOak);
    addBox(hull, {-126, 0, 74}, {126, 5, 80});
    addBox(hull, {-126, 0, 200}, {126, 5, 206});
    addBox(hull, {-126, 0, 80}, {-120, 5, 200});
    addBox(hull, {120, 0, 80}, {126, 5, 200});
    addBox(hull, {-120, 0, 78}, {120, 10, 81});  // the chalk ledge
    ModelMeshRecord board = makeMesh("Board", "Hull", "tex_chalkboard.tga");
    addQuad(board, {-120, 3, 80}, {120, 3, 80}, {120, 3, 200}, {-120, 3, 200});
    ModelMeshRecord chalk = makeMesh("Chalk", "Hull", "tex_wax.tga");
    addBox(chalk, {40, 4, 81}, {48, 6, 82.5f}, 10);
    addBox(chalk, {-30, 5, 81}, {-26, 7, 82.5f}, 10);
    return finish("blackboard", PropMount::Wall, {std::move(hull), std::move(board), std::move(chalk)});
}

// A cloth banner on a rod, with a pointed lower edge and a soft wave.
PropModel banner() {
    ModelMeshRecord hull = makeMesh("Hull", "Scene Root", kBrass);
    addRod(hull, {-62, 8, 320}, {62, 8, 320}, 2, 8);
    for (float x : {-64.0f, 64.0f}) addSphere(hull, {x, 8, 320}, 4, 8, 5);
    addRod(hull, {-45, 8, 320}, {-45, 1.5f, 330}, 1, 4);
    addRod(hull, {45, 8, 320}, {45, 1.5f, 330}, 1, 4);
    ModelMeshRecord cloth = makeMesh("Cloth", "Hull", "tex_banner.tga");
    const int columns = 8, rows = 6;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            auto at = [&](int cc, int rr) {
                const float s = static_cast<float>(cc) / columns, t = static_cast<float>(rr) / rows;
                const float x = -55 + 110 * s;
                const float bottom = 100 - 30 * (1 - std::abs(s - 0.5f) * 2);  // the point hangs lower
                const float z = bottom + (318 - bottom) * t;
                const float y = 9 + 2.5f * std::sin(s * kPi * 3) * (1 - t * 0.7f);
                return std::pair<Float3, Float3>{{x, y, z}, {s, t, 0}};
            };
            const auto [a, ua] = at(c, r);
            const auto [b, ub] = at(c + 1, r);
            const auto [cc, uc] = at(c + 1, r + 1);
            const auto [d, ud] = at(c, r + 1);
            addQuad(cloth, a, b, cc, d, {ua.x, ua.y, ub.x, ud.y});
        }
    return finish("banner", PropMount::Wall, {std::move(hull), std::move(cloth)});
}

// A ring of six candles on brass arms, hanging 80 units below its ceiling hook.
PropModel chandelier() {
    ModelMeshRecord hull = makeMesh("Hull", "Scene Root", kBrass);
    hull.reflectionTexture = kReflection;
    addRod(hull, {0, 0, 0}, {0, 0, -80}, 1.2f, 6);
    addLathe(hull, {0, 0, -130}, {{0, 0}, {6, 4}, {10, 14}, {5, 24}, {3, 40}, {5, 46}, {0, 50}}, 12);
    addTorus(hull, {0, 0, -112}, 55, 2, 36, 6);
    ModelMeshRecord candles = makeMesh("Candles", "Hull", "tex_wax.tga");
    std::vector<ModelMarkerRecord> markers;
    for (int i = 0; i < 6; ++i) {
        const float a = 2 * kPi * i / 6;
        const Float3 tip{std::cos(a) * 55, std::sin(a) * 55, -112};
        addRod(hull, {0, 0, -112}, tip, 1.2f, 5);
        addRod(hull, {0, 0, -84}, tip, 0.8f, 4);
        addLathe(hull, tip, {{1, -2}, {5, 1}, {5, 2}, {0, 2}}, 8);
        addLathe(candles, tip, {{2.2f, 2}, {2.2f, 18}, {1.5f, 19}, {0, 19}}, 8);
        markers.push_back(marker(tip + Float3{0, 0, 21}, "smcandleflame"));
    }
    return finish("chandelier ", PropMount::Ceiling, {std::move(hull), std::move(candles)}, std::move(markers));
}

PropModel flowerPot() {
    ModelMeshRecord hull = makeMesh("Hull", "Scene Root", "tex_terracotta.tga");
    addLathe(hull, {0, 0, 0}, {{16, 0}, {21, 38}, {25, 40}, {25, 46}, {21, 46}, {20, 42}, {0, 42}}, 16);
    ModelMeshRecord leaves = makeMesh("Leaves", "Hull", "tex_foliage.tga", {0, 0, 60});
    const float blobs[5][4] = {{0, 0, 70, 24}, {14, 6, 62, 16}, {-12, 10, 64, 15}, {6, -14, 66, 16}, {-4, -2, 90, 14}};
    for (const auto& b : blobs) addSphere(leaves, {b[0], b[1], b[2]}, b[3], 10, 7, {0, 0, 2, 1});
    return finish("flowerpot", PropMount::Floor, {std::move(hull), std::move(leaves)});
}

// A closed book, about 30 by 22 by 6, centred on its origin, with sparks round it.
PropModel book() {
    ModelMeshRecord hull = makeMesh("Hull", "Scene Root", "tex_cover.tga");
    addBoxMapped(hull, {-15, -11, -3}, {15, 11, -2.2f}, {});
    addBoxMapped(hull, {-15, -11, 2.2f}, {15, 11, 3}, {});
    addBoxMapped(hull, {-15.5f, -11, -3}, {-14.5f, 11, 3}, {0, 0, 0.1f, 1});
    ModelMeshRecord pages = makeMesh("Pages", "Hull", "tex_pages.tga");
    addBoxMapped(pages, {-14.5f, -10.5f, -2.2f}, {14.5f, 10.5f, 2.2f}, {});
    return finish("book", PropMount::Hover, {std::move(hull), std::move(pages)}, {marker({0, 0, 0}, "lift")});
}

// A chain 300 long as two crossed cards with a see-through texture of links.
PropModel chain() {
    ModelMeshRecord hull = makeMesh("Hull", "Scene Root", "tex_chain.tga");
    const float length = 300, half = 3, linkLength = 12;
    const UvRect uv{0, 0, 1, length / linkLength};
    addQuad(hull, {-half, 0, -length}, {half, 0, -length}, {half, 0, 0}, {-half, 0, 0}, uv);
    addQuad(hull, {0, -half, -length}, {0, half, -length}, {0, half, 0}, {0, -half, 0}, {0, 0.25f, 1, 0.25f + length / linkLength});
    return finish("chain", PropMount::Ceiling, {std::move(hull)});
}

}  // namespace

std::vector<PropModel> makeFurniture() {
    std::vector<PropModel> out;
    out.push_back(desk());
    out.push_back(readingTable());
    out.push_back(teacherDesk());
    out.push_back(chair());
    out.push_back(armchair());
    out.push_back(bench());
    out.push_back(bookshelf());
    out.push_back(readingLamp());
    out.push_back(wallLamp());
    out.push_back(candleStand());
    out.push_back(firePillar());
    out.push_back(fireBowl());
    out.push_back(fireplace());
    out.push_back(firewood());
    out.push_back(globe());
    out.push_back(blackboard());
    out.push_back(banner());
    out.push_back(chandelier());
    out.push_back(flowerPot());
    out.push_back(book());
    out.push_back(chain());
    return out;
}

}  // namespace veldmoor::content::props
