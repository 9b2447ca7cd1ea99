// Furniture built from boxes, lathes and rods at room scale (a door is about 220 units
// high, a seat 46). Wood repeats every 100 units; fabric and metal at their own scale.
#include "tools/content/props/furniture.h"

#include <algorithm>
#include <cmath>

#include "tools/content/props/prop_mesh.h"
#include "tools/content/props/room_pictures.h"

namespace veldmoor::content::props {

namespace {

using Profile = std::vector<std::pair<float, float>>;

constexpr const char* kOak = "tex_oak.tga";
constexpr const char* kWalnut = "tex_walnut.tga";
constexpr const char* kMahogany = "tex_mahogany.tga";
constexpr const char* kBrass = "tex_brass.tga";
constexpr const char* kIron = "tex_iron.tga";
constexpr const char* kReflection = "tex_reflection.tga";

// Only wallLamp passes this rotation; the markers of the other models keep the default one. The
// four numbers have unit length (0.7071068 squared, twice, is 1), and a replacement has to keep
// that length to remain a pure rotation.
Rotation wallLampMarker() { return {-0.7071068f, 0, 0, 0.7071068f}; }

// Joins "emit " and the system name into the marker's text, so callers pass the bare name: "fire"
// becomes "emit fire". The default parent works because every model here calls its first mesh
// "Hull"; a model that renames that mesh has to pass the parent itself.
ModelMarkerRecord marker(Float3 at, const std::string& system, const std::string& parent = "Hull",
                         Rotation rotation = {}) {
    return {at, "emit " + system, parent, rotation, 2};
}

// Each builder ends here. The meshes and markers are taken by value and moved into the model, so a
// builder must not touch them after the call. Builders work in the mount's own space: floor models
// are measured up from z = 0, wall models have the wall at y = 0 and face +y, and ceiling models
// hang down from z = 0.
PropModel finish(std::string name, PropMount mount, std::vector<ModelMeshRecord> meshes,
                 std::vector<ModelMarkerRecord> markers = {}) {
    PropModel out{std::move(name), mount, {}};
    out.model.meshes = std::move(meshes);
    out.model.markers = std::move(markers);
    // Comes after the meshes have been moved in, because it is given nothing but the model; called
    // any earlier, it would find no meshes there.
    addCollisionBox(out.model);
    return out;
}

// A turned leg: foot, shaft with a bead, collar under the top.
void turnedLeg(ModelMeshRecord& m, float x, float y, float height, float radius) {
    // Each pair is a radius and a height above the foot, both as fractions of the arguments, so
    // one shape serves any size. With radius 5 and height 62 the bead is 5.5 wide at z = 31. The
    // last pair has radius 0 and closes the top with a disc; the foot stays open because it stands
    // on the floor.
    const Profile p{{radius * 0.8f, 0},           {radius, height * 0.05f},     {radius * 0.7f, height * 0.12f},
                    {radius * 0.6f, height * 0.45f}, {radius * 1.1f, height * 0.5f}, {radius * 0.6f, height * 0.55f},
                    {radius * 0.8f, height * 0.88f}, {radius * 1.05f, height},    {0.0f, height}};
    // The last v value grows with the height to keep the wood grain at one repeat per 100 units: a
    // leg of 62 takes 0.62 of the picture.
    addLathe(m, {x, y, 0}, p, 8, {0, 0, 0.3f, height / 100});
}

PropModel desk() {
    ModelMeshRecord hull = makeMesh("Hull", "Scene Root", kOak);
    // The top's underside at 72 is the height at which the pedestal, the legs and the apron below
    // all end; moving it means changing each of them.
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
        // The drawers start at 4, 26 and 48 and are 19 high, which leaves gaps of 3 between them
        // and ends the highest at 67, below the top's underside at 72. They stand out 1.5 from the
        // pedestal's face at y = 32.
        const float z0 = 4 + i * 22.0f;
        addBox(fittings, {30, 32, z0}, {64, 33.5f, z0 + 19});
    }
    ModelMeshRecord knobs = makeMesh("Knobs", "Hull", kBrass);
    // The knobs use the drawers' step of 22, so both loops must change together. The first spans
    // 12.5 to 15.5 on a drawer from 4 to 23, close to its middle, and starts at y = 33.5, exactly
    // on the drawer's front.
    for (int i = 0; i < 3; ++i) addBox(knobs, {45, 33.5f, 12.5f + i * 22.0f}, {49, 36, 15.5f + i * 22.0f}, 10);
    return finish("desk", PropMount::Floor, {std::move(hull), std::move(fittings), std::move(knobs)});
}

PropModel readingTable() {
    ModelMeshRecord hull = makeMesh("Hull", "Scene Root", kWalnut);
    addBox(hull, {-150, -55, 72}, {150, 55, 78});
    // Four rails form a frame from z = 62 up to the top's underside at 72. The legs are built 62
    // high so that they end at the frame's lower edge.
    addBox(hull, {-140, -48, 62}, {140, -45, 72});
    addBox(hull, {-140, 45, 62}, {140, 48, 72});
    addBox(hull, {-140, -45, 62}, {-137, 45, 72});
    addBox(hull, {137, -45, 62}, {140, 45, 72});
    for (float sx : {-138.0f, 0.0f, 138.0f})
        for (float sy : {-46.0f, 46.0f}) turnedLeg(hull, sx, sy, 62, 5);
    // a green leather inlay on the top
    ModelMeshRecord inlay = makeMesh("Inlay", "Hull", "tex_foliage.tga");
    // Lies 0.2 above the wooden top at 78; at the same height the two surfaces would share a plane
    // and flicker against each other.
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
    // The outer panels, for example x from 32 to 68, run across the joint at x = 60 between the
    // closed front and a pedestal. This works because both of those end at y = 38, the plane the
    // panels start from.
    for (float x : {-50.0f, 0.0f, 50.0f}) addBox(trim, {x - 18, 38, 30}, {x + 18, 39.5f, 76});
    ModelMeshRecord items = makeMesh("Inkwell", "Hull", kBrass);
    // The lathe is placed at z = 92, the desk's upper face, and its profile heights count from
    // there; a thicker top has to move the inkwell too.
    addLathe(items, {60, -10, 92}, {{5, 0}, {5, 6}, {2, 8}, {2, 10}, {0, 10}}, 8);
    return finish("teacherdesk", PropMount::Floor, {std::move(hull), std::move(trim), std::move(items)});
}

PropModel chair() {
    ModelMeshRecord hull = makeMesh("Hull", "Scene Root", kOak);
    addBox(hull, {-23, -22, 42}, {23, 22, 46});
    for (float sx : {-19.0f, 19.0f}) {
        addBox(hull, {sx - 2.5f, 15, 0}, {sx + 2.5f, 20, 42});      // front legs
        // The back legs pass through the seat and on up to 100, so the top rail and the slats
        // stand between them without posts of their own. Their y range holds the rail's back edge
        // at -21.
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
    // The feet close at z = 14, where the upholstered frame begins, and each is set in from the
    // frame's edge at 42 and 40 so that its widest radius of 5 stays underneath.
    for (float sx : {-36.0f, 36.0f})
        for (float sy : {-34.0f, 34.0f}) addLathe(hull, {sx, sy, 0}, {{3, 0}, {4, 4}, {3, 12}, {5, 14}, {0, 14}}, 8);
    // Wooden caps for the front ends of the arms. They start at 58, the top of the arm cushions,
    // and are 2 wider than the arm on the inner side only.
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
    // w is half the width, so the case is 200 wide, while d and h are the full depth and height.
    const float w = 100, d = 40, h = 228;
    ModelMeshRecord hull = makeMesh("Hull", "Scene Root", kWalnut);
    addBox(hull, {-w, 0, 0}, {w, d, 10});
    addBox(hull, {-w - 4, 0, h - 10}, {w + 4, d + 4, h});
    addBox(hull, {-w, 0, 10}, {-w + 6, d, h - 10});
    addBox(hull, {w - 6, 0, 10}, {w, d, h - 10});
    addBox(hull, {-w + 6, 0, 10}, {w - 6, 3, h - 10});
    ModelMeshRecord books = makeMesh("Books", "Hull", "tex_bookrow.tga");
    const int shelves = 5;
    // The plinth and the cornice take 10 each, leaving 208 for five shelves, or 41.6 apiece. The
    // books on a shelf are 31.6 high, and above them 7 units stay open below the next board, which
    // is 3 thick.
    const float span = (h - 20) / shelves;
    for (int s = 0; s < shelves; ++s) {
        const float z0 = 10 + s * span;
        // The lowest shelf needs no board, since the plinth's upper face at z = 10 already carries
        // its books.
        if (s > 0) addBox(hull, {-w + 6, 0, z0 - 3}, {w - 6, d, z0});
        const float top = z0 + span - 10;
        // Each shelf starts 0.37 further along the picture so that neighbouring rows differ. The
        // last one runs from 1.48 to 2.28, so the texture has to repeat in u.
        const float shift = 0.37f * s;
        addQuad(books, {-w + 6, d - 6, z0}, {w - 6, d - 6, z0}, {w - 6, d - 6, top}, {-w + 6, d - 6, top},
                {shift, 0, shift + 0.8f, 0.97f});
        // The upper side of the row of books, from their front back to y = 5, just short of the
        // back panel at 3. It takes a strip only 0.01 high from the picture, which gives streaks
        // running back rather than a second set of spines.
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
    // A lathe's visible side follows the direction of its profile. Going upwards shows the
    // outside, and the same two points in reverse order show the inside, so a thin open shade
    // takes both calls.
    addLathe(shade, {0, 0, 0}, {{24, 132}, {13, 160}}, 16);
    addLathe(shade, {0, 0, 0}, {{13, 160}, {24, 132}}, 16);  // the inside, seen from below
    return finish("readinglamp", PropMount::Floor, {std::move(hull), std::move(shade)}, {marker({0, 0, 140}, "whiteglow")});
}

// A bracket lamp on the wall: the globe about 190 units up, 30 out from the wall.
PropModel wallLamp() {
    ModelMeshRecord hull = makeMesh("Hull", "Scene Root", kBrass);
    hull.reflectionTexture = kReflection;
    addBoxMapped(hull, {-7, 0, 160}, {7, 2, 185}, {});
    // The arm is two rods that meet at (0, 24, 176) and end at z = 182, inside the cup that spans
    // 180 to 184. The cup's flat top at 184 is also the lowest point of the globe, whose centre is
    // 194 and radius 10.
    addRod(hull, {0, 1, 170}, {0, 24, 176}, 1.5f, 6);
    addRod(hull, {0, 24, 176}, {0, 30, 182}, 1.5f, 6);
    addLathe(hull, {0, 30, 0}, {{4, 180}, {6, 184}, {0, 184}}, 10);
    // The globe's centre appears three times: here, in the sphere and in the marker. Keep them
    // equal, or the glow leaves the glass.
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
        // The middle cup stands 10 higher than the outer two. Its profile begins at z - 6 = 118,
        // exactly where the stem ends; the outer cups are held by arms instead. Comparing with 0
        // is exact, as the values are literals from the table.
        const float z = c[0] == 0 ? 124.0f : 114.0f;
        if (c[0] != 0) {
            // Each arm leaves the stem at 104, reaches 70 percent of the way out at 108, then
            // rises to z - 4 = 110, inside the cup whose profile begins at 108. For the cup at x =
            // 26 the bend is at 18.2.
            addRod(hull, {0, 0, 104}, {c[0] * 0.7f, 0, 108}, 1.3f, 6);
            addRod(hull, {c[0] * 0.7f, 0, 108}, {c[0], 0, z - 4}, 1.3f, 6);
        }
        addLathe(hull, {c[0], c[1], 0}, {{1.5f, z - 6}, {5, z - 1}, {5.5f, z}, {0, z}}, 10);
        const float top = z + 22;
        addLathe(candles, {c[0], c[1], 0}, {{2.6f, z}, {2.6f, top}, {1.8f, top + 1}, {0, top + 1}}, 10);
        // The candle's tip is at top + 1, so the flame sits 2 above it: 149 for the middle candle
        // and 139 for the others.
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
    // The profile climbs the outside to the rim at 130, steps in, and comes back down the inside
    // to the centre, so one lathe gives the basket both walls and a floor.
    addLathe(basket, {0, 0, 0}, {{6, 112}, {16, 118}, {22, 130}, {21, 131}, {15, 119}, {0, 117}}, 12);
    ModelMeshRecord coals = makeMesh("Coals", "Hull", "tex_firewood.tga");
    coals.illuminationTexture = "tex_firewood_i.tga";
    // The edge of the coals, radius 19 at z = 126, falls between the basket's inner wall (about
    // 18.5 at that height) and its outer wall (20). It is buried in the iron and leaves no gap.
    addLathe(coals, {0, 0, 0}, {{19, 126}, {10, 130}, {0, 131}}, 10);
    return finish("firepillar", PropMount::Floor, {std::move(hull), std::move(basket), std::move(coals)},
                  {marker({0, 0, 132}, "fire")});
}

PropModel fireBowl() {
    ModelMeshRecord hull = makeMesh("Hull", "Scene Root", kIron);
    for (int i = 0; i < 3; ++i) {
        // Evaluated from the left, the product is already a float before the division by 3, so the
        // legs stand at 0, 120 and 240 degrees.
        const float a = 2 * kPi * i / 3;
        // The upper end, radius 16 at z = 62, lies between the bowl's two skins, which at that
        // radius are at about 59.6 and 65.2. The rod's end therefore shows neither below the bowl
        // nor inside it.
        addRod(hull, {std::cos(a) * 32, std::sin(a) * 32, 1.5f}, {std::cos(a) * 16, std::sin(a) * 16, 62}, 2, 6);
    }
    addLathe(hull, {0, 0, 0}, {{4, 56}, {24, 62}, {36, 74}, {38, 80}, {35, 80}, {22, 66}, {0, 63}}, 16);
    ModelMeshRecord coals = makeMesh("Coals", "Hull", "tex_firewood.tga");
    coals.illuminationTexture = "tex_firewood_i.tga";
    // As in firePillar, the rim of the coals is hidden in the bowl's wall: radius 33 at z = 74,
    // where the inner wall is at about 29.4 and the outer at 36.
    addLathe(coals, {0, 0, 0}, {{33, 74}, {18, 78}, {0, 79}}, 12);
    return finish("firebowl", PropMount::Floor, {std::move(hull), std::move(coals)}, {marker({0, 0, 88}, "flames")});
}

// Logs lying crosswise; each is a rod with end caps.
void addLogs(ModelMeshRecord& m, Float3 at, float length) {
    // Each row holds an angle, an amount added to the direction's y, and the height of the log's
    // axis above `at`. The second value turns the log; it does not shift it sideways. The lowest
    // axis height, 6, equals the rod's radius, so the lower two logs just touch the plane of `at`.
    const float lean[4][3] = {{-0.35f, 0, 6}, {0.35f, 0, 6}, {0, 0.4f, 15}, {0.9f, 0, 11}};
    for (const auto& l : lean) {
        const Float3 dir{std::cos(l[0] + 0.2f), std::sin(l[0] + 0.2f) * 0.3f + l[1], 0};
        // Normalising first gives every log the full length whatever its direction. For the third
        // row the raw direction is about (0.98, 0.46), a turn of some 25 degrees, and with length
        // 70 its ends lie 35 either side of c.
        const Float3 half = normalised(dir) * (length * 0.5f);
        const Float3 c = at + Float3{0, 0, l[2]};
        addRod(m, c - half, c + half, 6, 8, {0, 0, 1, 2});
    }
}

PropModel fireplace() {
    // the opening is 120 wide and 100 high, the chimney breast 240 wide and 60 deep and
    // carried up to the study's ceiling at 450
    ModelMeshRecord hull = makeMesh("Hull", "Scene Root", "tex_stonework.tga");
    addBox(hull, {-120, 0, 0}, {-60, 60, 110}, 80);
    addBox(hull, {60, 0, 0}, {120, 60, 110}, 80);
    addBox(hull, {-120, 0, 110}, {120, 60, 140}, 80);
    addBox(hull, {-130, 0, 140}, {130, 70, 150}, 80);  // the mantel shelf
    // The breast is only 50 deep where the mantel shelf below is 70, which leaves a ledge 20 deep
    // for the things placed on it at z = 150.
    addBox(hull, {-100, 0, 150}, {100, 50, 450}, 80);  // the breast up to the ceiling
    addBox(hull, {-130, 0, 0}, {130, 90, 3}, 80);      // the hearth stone
    // the firebox lining stands 2 units inside the jambs and under the lintel, so that
    // it never shares a plane with the stone faces round it
    ModelMeshRecord firebox = makeMesh("Firebox", "Hull", "tex_firebox.tga");
    firebox.illuminationTexture = "tex_firebox_i.tga";
    const float side = 58, soffit = 108;
    addQuad(firebox, {-side, 8, 3}, {side, 8, 3}, {side, 8, soffit}, {-side, 8, soffit});  // back wall
    // The corner order decides which side of a quad is seen. Here the bottom edge runs from front
    // to back and on the opposite wall from back to front, so both walls face into the firebox.
    addQuad(firebox, {-side, 60, 3}, {-side, 8, 3}, {-side, 8, soffit}, {-side, 60, soffit});  // sides
    addQuad(firebox, {side, 8, 3}, {side, 60, 3}, {side, 60, soffit}, {side, 8, soffit});
    // v stays at 1 across the whole quad, so a single row of the picture is drawn out from back to
    // front.
    addQuad(firebox, {-side, 8, soffit}, {side, 8, soffit}, {side, 60, soffit}, {-side, 60, soffit}, {0, 1, 1, 1});
    ModelMeshRecord logs = makeMesh("Logs", "Hull", "tex_firewood.tga");
    logs.illuminationTexture = "tex_firewood_i.tga";
    // The logs rest at 3.5, half a unit above the hearth stone's surface at 3. The fire marker
    // below uses the same x and y, so the two should move together.
    addLogs(logs, {0, 34, 3.5f}, 64);
    ModelMeshRecord irons = makeMesh("Firedogs", "Hull", kIron);
    for (float x : {-40.0f, 40.0f}) {
        addBox(irons, {x - 2, 20, 3}, {x + 2, 50, 7}, 20);
        addRod(irons, {x, 50, 3}, {x, 52, 26}, 2, 6);
    }
    // on the mantel: a pair of candlesticks, a clock in a walnut case and a vase
    ModelMeshRecord mantel = makeMesh("Mantel", "Hull", kBrass);
    mantel.reflectionTexture = kReflection;
    std::vector<ModelMarkerRecord> markers{marker({0, 34, 18}, "fire")};
    for (float x : {-108.0f, 108.0f}) {
        addLathe(mantel, {x, 58, 150}, {{7, 0}, {7, 1.5f}, {3, 4}, {1.8f, 20}, {4, 22}, {4, 24}, {0, 24}}, 10);
        // The stick's height of 24 and then 17 above the candle's foot: 191, which is 2 over the
        // candle's tip at 174 + 15 = 189.
        markers.push_back(marker({x, 58, 150 + 24 + 17}, "smcandleflame"));
    }
    ModelMeshRecord candles = makeMesh("Candles", "Hull", "tex_wax.tga");
    for (float x : {-108.0f, 108.0f}) addLathe(candles, {x, 58, 174}, {{2.4f, 0}, {2.4f, 14}, {1.6f, 15}, {0, 15}}, 8);
    ModelMeshRecord clock = makeMesh("Clock", "Hull", kWalnut);
    // The case starts at y = 46, 4 units inside the breast whose face is at 50, so no gap shows
    // behind it. Its front at 64 sets the dial, which lies 0.2 further out to stay clear of the
    // wood.
    addBox(clock, {-16, 46, 150}, {16, 64, 180}, 40);
    addLathe(clock, {0, 55, 180}, {{14, 0}, {9, 6}, {3, 9}, {0, 10}}, 12);
    ModelMeshRecord dial = makeMesh("Dial", "Hull", "tex_wax.tga");
    addQuad(dial, {-10, 64.2f, 154}, {10, 64.2f, 154}, {10, 64.2f, 176}, {-10, 64.2f, 176});
    ModelMeshRecord vase = makeMesh("Vase", "Hull", "tex_terracotta.tga");
    // Both vases repeat the same profile. Its last point is at 27, one below the lip at 28, so the
    // closing surface forms a shallow dip rather than a flat lid.
    addLathe(vase, {62, 56, 150}, {{5, 0}, {9, 7}, {9, 13}, {4, 22}, {3.5f, 26}, {5, 28}, {0, 27}}, 12);
    addLathe(vase, {-62, 56, 150}, {{5, 0}, {9, 7}, {9, 13}, {4, 22}, {3.5f, 26}, {5, 28}, {0, 27}}, 12);
    return finish("fireplace", PropMount::Wall,
                  {std::move(hull), std::move(firebox), std::move(logs), std::move(irons), std::move(mantel),
                   std::move(candles), std::move(clock), std::move(dial), std::move(vase)},
                  std::move(markers));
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
    // The torus is made lying flat round z at the origin, so it goes into a scratch mesh that
    // needs no name or texture, then is turned a quarter about x to stand upright and raised to z
    // = 92.
    ModelMeshRecord ring;
    addTorus(ring, {0, 0, 0}, 33, 1.4f, 32, 6);
    appendTransformed(meridian, ring, axisRotation({1, 0, 0}, kPi / 2), {0, 0, 92});
    // Joins the ring to the stand: the ring's lowest point is 92 - 33 - 1.4 = 57.6 and the stand
    // ends at 60.
    addRod(meridian, {0, 0, 58}, {0, 0, 60}, 3, 6);
    ModelMeshRecord ball = makeMesh("Ball", "Meridian", "tex_globe.tga", {0, 0, 92});
    ModelMeshRecord sphere;
    addSphere(sphere, {0, 0, 0}, 30, 24, 14);
    // The ball is tilted about its own centre, 0.41 radians or about 23.5 degrees, because it is
    // turned at the origin before being moved up. Its radius of 30 clears the ring, whose inner
    // edge is at 33 - 1.4 = 31.6.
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
    ModelMeshRecord board = makeMesh("Board", "Hull", kWrittenBoard);
    // Someone facing the board looks along -y and sees +x on the left, so u runs from 1 at x =
    // -120 to 0 at x = 120; otherwise the writing would be mirrored. v is 1 at the bottom because
    // it runs down the picture. The board lies 2 behind the front of its frame.
    addQuad(board, {-120, 3, 80}, {120, 3, 80}, {120, 3, 200}, {-120, 3, 200}, {1, 1, 0, 0});  // read from the front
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
            // Gives the position and texture coordinates of one grid corner from its column and
            // row alone. Neighbouring cells thus compute identical shared corners and the cloth
            // has no cracks. Row 0 is the lower edge and row 6 the upper one.
            auto at = [&](int cc, int rr) {
                const float s = static_cast<float>(cc) / columns, t = static_cast<float>(rr) / rows;
                const float x = -55 + 110 * s;
                // The lower edge is at 100 on both sides (s = 0 or 1), 85 at s = 0.25 and 70 in
                // the middle.
                const float bottom = 100 - 30 * (1 - std::abs(s - 0.5f) * 2);  // the point hangs lower
                // The upper edge is level at 318, the underside of the rod, whose axis is at 320
                // and radius 2. Rows between are spread evenly over the column's own length.
                const float z = bottom + (318 - bottom) * t;
                // One and a half waves across the width. Their depth shrinks from 2.5 at the lower
                // edge to 0.75 at the rod, where the cloth is held.
                const float y = 9 + 2.5f * std::sin(s * kPi * 3) * (1 - t * 0.7f);
                return std::pair<Float3, Float3>{{x, y, z}, {s, t, 0}};
            };
            const auto [a, ua] = at(c, r);
            const auto [b, ub] = at(c + 1, r);
            const auto [cc, uc] = at(c + 1, r + 1);
            const auto [d, ud] = at(c, r + 1);
            // Within a cell u depends only on the column and v only on the row, so two opposite
            // corners' values describe the whole quad.
            addQuad(cloth, a, b, cc, d, {ua.x, ua.y, ub.x, ud.y});
        }
    return finish("banner", PropMount::Wall, {std::move(hull), std::move(cloth)});
}

// A ring of six candles on brass arms, hanging 80 units below its ceiling hook.
PropModel chandelier() {
    ModelMeshRecord hull = makeMesh("Hull", "Scene Root", kBrass);
    hull.reflectionTexture = kReflection;
    addRod(hull, {0, 0, 0}, {0, 0, -80}, 1.2f, 6);
    // The body starts at -130 and is 50 high, so its top meets the lower end of the rod at -80.
    addLathe(hull, {0, 0, -130}, {{0, 0}, {6, 4}, {10, 14}, {5, 24}, {3, 40}, {5, 46}, {0, 50}}, 12);
    addTorus(hull, {0, 0, -112}, 55, 2, 36, 6);
    ModelMeshRecord candles = makeMesh("Candles", "Hull", "tex_wax.tga");
    std::vector<ModelMarkerRecord> markers;
    for (int i = 0; i < 6; ++i) {
        const float a = 2 * kPi * i / 6;
        // The tip lies on the ring, which has the same radius of 55 and height of -112. Arm, stay,
        // cup, candle and marker are all placed from it, so a new ring size has to be changed here
        // as well.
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
    // The profile goes up the outside, over the rim at 46, and down inside to 42, where the
    // closing disc serves as the earth.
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
    // The pages are 0.5 short of the covers on the three open sides and fill exactly the gap
    // between them, from -2.2 to 2.2.
    addBoxMapped(pages, {-14.5f, -10.5f, -2.2f}, {14.5f, 10.5f, 2.2f}, {});
    return finish("book", PropMount::Hover, {std::move(hull), std::move(pages)}, {marker({0, 0, 0}, "lift")});
}

// A chain 300 long as two crossed cards with a see-through texture of links.
PropModel chain() {
    ModelMeshRecord hull = makeMesh("Hull", "Scene Root", "tex_chain.tga");
    const float length = 300, half = 3, linkLength = 12;
    const UvRect uv{0, 0, 1, length / linkLength};
    addQuad(hull, {-half, 0, -length}, {half, 0, -length}, {half, 0, 0}, {-half, 0, 0}, uv);
    // The second card crosses the first at right angles with its picture moved on by 0.25, a
    // quarter of one link, so the links of the two cards do not line up. Both show 300 / 12 = 25
    // links.
    addQuad(hull, {0, -half, -length}, {0, half, -length}, {0, half, 0}, {0, -half, 0}, {0, 0.25f, 1, 0.25f + length / linkLength});
    return finish("chain", PropMount::Ceiling, {std::move(hull)});
}


// A full-height bookcase against a wall, `height` tall with shelves about 62 apart, a
// plinth, a cornice and fluted pilasters; the books are spine pictures, each shelf a
// different stretch of the four rows of spines.
PropModel bookcase(const std::string& name, float height) {
    const float w = 100, d = 42, h = height;
    ModelMeshRecord hull = makeMesh("Hull", "Scene Root", kWalnut);
    addBox(hull, {-w, 0, 0}, {w, d + 2, 14});                  // plinth
    addBox(hull, {-w - 3, 0, h - 18}, {w + 3, d + 5, h - 6});  // cornice in two steps
    addBox(hull, {-w - 6, 0, h - 6}, {w + 6, d + 8, h});
    addBox(hull, {-w, 0, 14}, {-w + 8, d, h - 18});
    addBox(hull, {w - 8, 0, 14}, {w, d, h - 18});
    addBox(hull, {-w + 8, 0, 14}, {w - 8, 3, h - 18});
    // The strips are 6 wide on side walls 8 wide and reach d + 2 = 44, level with the front of the
    // plinth.
    for (float sx : {-w + 4, w - 4}) addBox(hull, {sx - 3, d, 16}, {sx + 3, d + 2, h - 20});  // pilaster faces
    ModelMeshRecord books = makeMesh("Books", "Hull", kBookSpines);
    // The plinth's 14 and the cornice's 18 are taken off first. Rounding down keeps shelves at
    // least 62 apart: a height of 640 gives 9 shelves 67.6 apart, 330 gives 4 at 74.5. The minimum
    // of 3 takes over below a height of 218, and the shelves then come closer than 62.
    const int shelves = std::max(3, static_cast<int>((h - 32) / 62));
    const float span = (h - 32) / shelves;
    for (int s = 0; s < shelves; ++s) {
        const float z0 = 14 + s * span;
        if (s > 0) addBox(hull, {-w + 8, 0, z0 - 3}, {w - 8, d, z0});
        // Takes off the 3 of the board above and a gap of 4 over the books.
        const float top = z0 + span - 3 - 4;
        // Stepping by 3 modulo 4 visits all four rows before one returns: height 640 gives 0, 3,
        // 2, 1, 0 and height 330 starts at row 2. The height also enters the shift below, so the
        // two cases differ even on the same row.
        const int row = (s * 3 + static_cast<int>(h)) % 4;
        const float shift = 0.29f * s + 0.11f * (static_cast<int>(h) % 3);
        // v runs down the picture: row r is v in [r/4, (r+1)/4], its bottom edge at (r+1)/4
        const float vTop = row * 0.25f + 0.004f, vBottom = (row + 1) * 0.25f - 0.004f;
        addQuad(books, {-w + 8, d - 5, z0}, {w - 8, d - 5, z0}, {w - 8, d - 5, top}, {-w + 8, d - 5, top},
                {shift, vBottom, shift + 0.75f, vTop});
        addQuad(books, {-w + 8, d - 5, top}, {w - 8, d - 5, top}, {w - 8, 4, top}, {-w + 8, 4, top},
                {shift, vBottom - 0.06f, shift + 0.75f, vBottom - 0.058f});  // the books' colours, not the shadow above
    }
    return finish(name, PropMount::Wall, {std::move(hull), std::move(books)});
}

// A banker's lamp for a table: a brass foot and stem under a green glass shade.
PropModel tableLamp() {
    ModelMeshRecord hull = makeMesh("Hull", "Scene Root", kBrass);
    hull.reflectionTexture = kReflection;
    addLathe(hull, {0, 0, 0}, {{10, 0}, {10, 1.5f}, {7, 3}, {1.5f, 5}, {1.5f, 34}, {0, 34}}, 12);
    addRod(hull, {-14, 0, 33}, {14, 0, 33}, 1, 6);
    ModelMeshRecord shade = makeMesh("Shade", "Hull", kGreenShade);
    shade.illuminationTexture = kGreenShadeGlow;
    ModelMeshRecord half;
    // a half-cylinder of glass lying along x
    const int sides = 10;
    for (int i = 0; i < sides; ++i) {
        const float a0 = kPi * i / sides, a1 = kPi * (i + 1) / sides;
        // The angle runs from 0 to pi, so y goes from -11 to 11 while z rises from 30 to 39 and
        // returns; the section is slightly flattened. The strip is then drawn out 34 along x, from
        // -17 to 17.
        const Float3 p0{-17, -11 * std::cos(a0), 30 + 9 * std::sin(a0)}, p1{-17, -11 * std::cos(a1), 30 + 9 * std::sin(a1)};
        addQuad(shade, p0, p1, p1 + Float3{34, 0, 0}, p0 + Float3{34, 0, 0},
                {static_cast<float>(i) / sides, 0, static_cast<float>(i + 1) / sides, 1});
        // The same strip with its corners in the opposite order, for the inner face of the glass;
        // without it the shade would vanish when seen from below.
        addQuad(shade, p0 + Float3{34, 0, 0}, p1 + Float3{34, 0, 0}, p1, p0,
                {static_cast<float>(i) / sides, 0, static_cast<float>(i + 1) / sides, 1});
    }
    return finish("tablelamp", PropMount::Floor, {std::move(hull), std::move(shade)});
}

// A library ladder leaning on the shelves: rails from the floor 120 out from the wall
// up to hooks at 560.
PropModel ladder() {
    ModelMeshRecord hull = makeMesh("Hull", "Scene Root", kOak);
    // The head's y of 44 matches the front of the pilaster faces in bookcase (d + 2), so a change
    // of depth there should be carried over here.
    const Float3 foot{0, 120, 0}, head{0, 44, 560};
    for (float x : {-24.0f, 24.0f}) {
        addRod(hull, foot + Float3{x, 0, 0}, head + Float3{x, 0, 0}, 2.5f, 6);
        addRod(hull, head + Float3{x, 0, 0}, head + Float3{x, -8, 6}, 1.5f, 5);
    }
    ModelMeshRecord rungs = makeMesh("Rungs", "Hull", kBrass);
    // Seventeen rungs divide the rails into 18 equal parts, about 31 in height each. Parts 0 and
    // 18 are left out, as they would lie on the floor and at the hooks. The float divisor matters,
    // since i / 18 in integers would be 0 throughout.
    for (int i = 1; i < 18; ++i) {
        const Float3 p = lerp(foot, head, i / 18.0f);
        addRod(rungs, p + Float3{-24, 0, 0}, p + Float3{24, 0, 0}, 1.6f, 6);
    }
    for (float x : {-24.0f, 24.0f}) addLathe(rungs, foot + Float3{x, 0, 0}, {{4, 0}, {4, 3}, {0, 3}}, 8);
    return finish("ladder", PropMount::Wall, {std::move(hull), std::move(rungs)});
}

// A schoolroom cabinet: cupboard doors below, open shelves of books and boxes above.
PropModel cabinet() {
    const float w = 70, d = 44, h = 230;
    ModelMeshRecord hull = makeMesh("Hull", "Scene Root", kOak);
    addBox(hull, {-w, 0, 0}, {w, d, 8});
    addBox(hull, {-w, 0, 8}, {w, d, 96});
    addBox(hull, {-w - 3, 0, 96}, {w + 3, d + 3, 100});
    addBox(hull, {-w, 0, 100}, {-w + 5, d - 8, h - 8});
    addBox(hull, {w - 5, 0, 100}, {w, d - 8, h - 8});
    addBox(hull, {-w + 5, 0, 100}, {w - 5, 3, h - 8});
    addBox(hull, {-w - 4, 0, h - 8}, {w + 4, d - 4, h});
    addBox(hull, {-w + 5, 0, 163}, {w - 5, d - 8, 166});
    ModelMeshRecord doors = makeMesh("Doors", "Hull", kWalnut);
    // Each door is w - 6 = 64 wide, so they span -66 to -2 and 2 to 66 with a gap of 4 in the
    // middle. The raised panel is set in by 8 on each side, which leaves the knobs at x = -5 and 5
    // on the flat border.
    for (float x0 : {-w + 4, 2.0f}) {
        addBox(doors, {x0, d, 12}, {x0 + w - 6, d + 1.5f, 92});
        addBox(doors, {x0 + 8, d + 1.5f, 20}, {x0 + w - 14, d + 2.5f, 84});
    }
    ModelMeshRecord knobs = makeMesh("Knobs", "Hull", kBrass);
    for (float x : {-5.0f, 5.0f}) addBox(knobs, {x - 1.5f, d + 1.5f, 54}, {x + 1.5f, d + 4, 58}, 10);
    ModelMeshRecord books = makeMesh("Books", "Hull", kBookSpines);
    // The spine picture is read as in bookcase, with the larger v at the bottom: 0.75 to 0.56 lies
    // within row 2, and the shorter row above takes 0.5 to 0.32 from row 1.
    addQuad(books, {-w + 5, d - 14, 100}, {w - 5, d - 14, 100}, {w - 5, d - 14, 152}, {-w + 5, d - 14, 152}, {0.1f, 0.75f, 0.6f, 0.56f});
    // The books stop at x = 10 to leave the rest of this shelf to the boxes, which start at 16.
    addQuad(books, {-w + 5, d - 14, 166}, {10, d - 14, 166}, {10, d - 14, 214}, {-w + 5, d - 14, 214}, {0.5f, 0.5f, 0.78f, 0.32f});
    ModelMeshRecord boxes = makeMesh("Boxes", "Hull", "tex_cover.tga");
    addBoxMapped(boxes, {16, 8, 166}, {60, 36, 190}, {});
    addBoxMapped(boxes, {20, 10, 190}, {56, 34, 206}, {});
    return finish("cabinet", PropMount::Wall, {std::move(hull), std::move(doors), std::move(knobs), std::move(books), std::move(boxes)});
}

// A hall stand for coats: a turned pole on three feet, pegs at the top, a coat and a
// scarf hanging from them and a hat on the crown.
PropModel coatStand() {
    ModelMeshRecord hull = makeMesh("Hull", "Scene Root", kWalnut);
    addLathe(hull, {0, 0, 0}, {{3, 0}, {3, 170}, {4.5f, 174}, {3, 182}, {0, 184}}, 8, {0, 0, 0.3f, 2});
    for (int i = 0; i < 3; ++i) {
        const float a = 2 * kPi * i / 3 + 0.5f;
        addRod(hull, {0, 0, 30}, {std::cos(a) * 30, std::sin(a) * 30, 1.5f}, 2, 6);
    }
    for (int i = 0; i < 4; ++i) {
        const float a = 2 * kPi * i / 4 + 0.3f;
        addRod(hull, {0, 0, 166}, {std::cos(a) * 16, std::sin(a) * 16, 174}, 1.3f, 5);
    }
    ModelMeshRecord coat = makeMesh("Coat", "Hull", "tex_velvet.tga");
    // a long coat hung by its collar: a tapering slab, the shoulders rounded
    const float a = 0.3f;
    const Float3 hook{std::cos(a) * 15, std::sin(a) * 15, 172};
    const Float3 out = normalised(Float3{std::cos(a), std::sin(a), 0}), side{-out.y, out.x, 0};
    // Adds a front and a back face 3 apart, `depth` out from `at`, with no edges between them. The
    // top is 0.7 of the bottom's width. The back face lists its corners the other way round from
    // the front so that each faces outwards.
    auto slab = [&](Float3 at, float halfWidth, float depth, float z0, float z1) {
        const Float3 c0 = at + out * depth;
        addQuad(coat, c0 - side * halfWidth + Float3{0, 0, z0}, c0 + side * halfWidth + Float3{0, 0, z0},
                c0 + side * (halfWidth * 0.7f) + Float3{0, 0, z1}, c0 - side * (halfWidth * 0.7f) + Float3{0, 0, z1});
        addQuad(coat, c0 + side * halfWidth + Float3{0, 0, z0} + out * 3.0f, c0 - side * halfWidth + Float3{0, 0, z0} + out * 3.0f,
                c0 - side * (halfWidth * 0.7f) + Float3{0, 0, z1} + out * 3.0f, c0 + side * (halfWidth * 0.7f) + Float3{0, 0, z1} + out * 3.0f);
    };
    // The two slabs lie one on the other, the inner from 1 to 4 and the outer from 4 to 7 beyond
    // the hook. The inner is 2 wider on each side, so its border shows round the outer one.
    slab({hook.x, hook.y, 0}, 24, 4, 60, 168);
    slab({hook.x, hook.y, 0}, 26, 1, 60, 168);
    ModelMeshRecord hat = makeMesh("Hat", "Hull", kIron);
    addLathe(hat, {0, 0, 0}, {{16, 182}, {16, 183.5f}, {9, 184}, {9, 198}, {0, 198}}, 16);
    return finish("coatstand", PropMount::Floor, {std::move(hull), std::move(coat), std::move(hat)});
}

// An umbrella stand with two furled umbrellas and a walking stick.
PropModel umbrellaStand() {
    ModelMeshRecord hull = makeMesh("Hull", "Scene Root", kBrass);
    hull.reflectionTexture = kReflection;
    addLathe(hull, {0, 0, 0}, {{13, 0}, {14, 3}, {12, 10}, {12, 55}, {14, 60}, {13, 62}, {11, 60}, {0, 60}}, 14);
    ModelMeshRecord umbrellas = makeMesh("Umbrellas", "Hull", "tex_velvet.tga");
    // Each row is the x and y of the lower end and a lean. Over the height of 92 the top moves by
    // 60 times the lean in x and 20 times in y, so the first umbrella ends at (3.2, 5.4, 98).
    const float tips[2][3] = {{-4, 3, 0.12f}, {5, -2, -0.1f}};
    for (const auto& t : tips) {
        const Float3 base{t[0], t[1], 6};
        const Float3 top = base + Float3{t[2] * 60, t[2] * 20, 92};
        // the furled canopy: a long spindle round the shaft
        const Float3 dir = normalised(top - base);
        const int sides = 8;
        // Builds two axes at right angles to the shaft to carry the circles. For a shaft along z
        // the cross product is zero and gives no direction, hence the test for a short result;
        // both umbrellas in the table lean, so their product is not zero.
        Float3 ax = normalised(cross(dir, {0, 0, 1}));
        if (length(ax) < 0.5f) ax = {1, 0, 0};
        const Float3 ay = cross(dir, ax);
        const float radii[5] = {0.8f, 5.5f, 4.5f, 2.5f, 1.0f};
        const float along[5] = {0, 0.45f, 0.7f, 0.9f, 1.0f};
        for (int r = 0; r < 4; ++r)
            for (int i = 0; i < sides; ++i) {
                const float a0 = 2 * kPi * i / sides, a1 = 2 * kPi * (i + 1) / sides;
                auto p = [&](int rr, float a) {
                    // The centre slides along the shaft by along[rr] and the circle round it has
                    // radius radii[rr]. The two arrays go together, five entries for four bands;
                    // the widest point is 5.5 at 45 percent of the length.
                    return base + (top - base) * along[rr] + (ax * std::cos(a) + ay * std::sin(a)) * radii[rr];
                };
                addQuad(umbrellas, p(r, a0), p(r, a1), p(r + 1, a1), p(r + 1, a0));
            }
    }
    ModelMeshRecord handles = makeMesh("Handles", "Hull", kWalnut);
    // Repeats the first umbrella's figures by hand to start at its top, (3.2, 5.4, 98). Changing
    // that row of tips means changing this rod and the ring after it. The ring's centre is 5 to
    // the side, its own radius, so it passes over the rod's end.
    addRod(handles, {-4 + 0.12f * 60, 3 + 0.12f * 20, 98}, {-4 + 0.12f * 60, 3 + 0.12f * 20, 110}, 1.2f, 6);
    addTorus(handles, {-4 + 0.12f * 60 + 5, 3 + 0.12f * 20, 110}, 5, 1.2f, 10, 5);
    addRod(handles, {-2, -6, 4}, {-8, -9, 104}, 1.3f, 6);
    return finish("umbrellastand", PropMount::Floor, {std::move(hull), std::move(umbrellas), std::move(handles)});
}

// A pair of riding boots standing together.
PropModel boots() {
    ModelMeshRecord hull = makeMesh("Hull", "Scene Root", "tex_cover.tga");
    for (float x : {-8.0f, 8.0f}) {
        addBox(hull, {x - 5, -10, 0}, {x + 5, 16, 3}, 40);
        addLathe(hull, {x, 8, 0}, {{5.5f, 3}, {6, 10}, {4.5f, 16}, {0, 16}}, 10);  // the foot
        // The leg stands 12 behind the foot's centre, over the heel end of the sole, and the
        // profile turns in just below its upper edge to close the boot at 47.
        addLathe(hull, {x, -4, 0}, {{5.5f, 3}, {5, 12}, {5.5f, 30}, {6.5f, 46}, {6.5f, 48}, {5.8f, 47}, {0, 47}}, 12);
    }
    return finish("boots", PropMount::Floor, {std::move(hull)});
}

// A round side table with a vase of flowers on it.
PropModel vaseTable() {
    ModelMeshRecord hull = makeMesh("Hull", "Scene Root", kWalnut);
    addLathe(hull, {0, 0, 0}, {{22, 0}, {22, 3}, {8, 8}, {4, 14}, {3, 40}, {6, 48}, {3, 62}, {5, 66}, {0, 66}}, 12);
    addLathe(hull, {0, 0, 0}, {{32, 66}, {33, 68}, {32, 72}, {0, 72}}, 20, {0, 0, 1, 0.1f});
    ModelMeshRecord vase = makeMesh("Vase", "Hull", "tex_terracotta.tga");
    addLathe(vase, {0, 0, 72}, {{6, 0}, {11, 8}, {12, 16}, {7, 28}, {5, 32}, {7, 36}, {0, 34}}, 14);
    ModelMeshRecord leaves = makeMesh("Flowers", "Hull", "tex_foliage.tga", {0, 0, 120});
    // Positions are in model space, with the radius last. The vase's mouth is at 72 + 36 = 108 and
    // the lower clumps reach down to between 102 and 106, so the leaves begin inside the neck and
    // show no gap.
    const float blobs[6][4] = {{0, 0, 118, 14}, {10, 5, 112, 10}, {-9, 7, 114, 10}, {5, -10, 116, 10}, {-4, -4, 132, 9}, {6, 6, 128, 8}};
    for (const auto& b : blobs) addSphere(leaves, {b[0], b[1], b[2]}, b[3], 8, 5, {0, 0, 2, 1});
    ModelMeshRecord blooms = makeMesh("Blooms", "Hull", "tex_velvet.tga");
    const float heads[7][3] = {{0, 9, 130}, {9, -6, 126}, {-10, -2, 124}, {4, 2, 140}, {-6, 10, 122}, {12, 6, 118}, {-2, -12, 128}};
    for (const auto& h : heads) addSphere(blooms, {h[0], h[1], h[2]}, 4, 6, 4);
    return finish("vasetable", PropMount::Floor, {std::move(hull), std::move(vase), std::move(leaves), std::move(blooms)});
}

// A console table against a wall: a shallow top on tapered legs, a drawer, a stretcher.
PropModel console() {
    ModelMeshRecord hull = makeMesh("Hull", "Scene Root", kWalnut);
    addBox(hull, {-70, 0, 80}, {70, 40, 85});
    addBox(hull, {-64, 2, 68}, {64, 36, 80});
    for (float x : {-60.0f, 60.0f})
        for (float y : {5.0f, 32.0f}) addBox(hull, {x - 3, y - 3, 0}, {x + 3, y + 3, 68});
    addBox(hull, {-60, 16, 14}, {60, 22, 18});
    ModelMeshRecord brass = makeMesh("Pulls", "Hull", kBrass);
    addBox(brass, {-8, 36, 72}, {8, 38, 75}, 10);
    return finish("console", PropMount::Wall, {std::move(hull), std::move(brass)});
}

// A lantern on a wall bracket: a glazed iron cage round a candle.
PropModel lantern() {
    ModelMeshRecord hull = makeMesh("Hull", "Scene Root", kIron);
    addBox(hull, {-6, 0, 200}, {6, 2, 236}, 20);
    addRod(hull, {0, 1, 230}, {0, 26, 232}, 1.5f, 6);
    addRod(hull, {0, 26, 232}, {0, 26, 226}, 1, 5);
    // The centre of the lantern's floor; the cage, glass, candle and marker are placed from it.
    // The lid closes at 40 above, or 230, and the hanging rod ends inside it at 226, so moving
    // this point also means moving the bracket.
    const Float3 c{0, 26, 190};
    addLathe(hull, c, {{0, 0}, {9, 0}, {9, 3}, {0, 3}}, 8);
    addLathe(hull, c, {{10, 30}, {10, 32}, {4, 38}, {1.5f, 40}, {0, 40}}, 8);
    for (int i = 0; i < 4; ++i) {
        const float a = kPi / 4 + i * kPi / 2;
        // The bars stand at the four diagonals, just outside the glass of radius 7.8. They run
        // from 2 to 31, which sinks their ends into the base plate (0 to 3) and the lid's edge (30
        // to 32).
        addRod(hull, c + Float3{std::cos(a) * 8.5f, std::sin(a) * 8.5f, 2}, c + Float3{std::cos(a) * 8.5f, std::sin(a) * 8.5f, 31}, 0.9f, 4);
    }
    ModelMeshRecord glass = makeMesh("Glass", "Hull", "tex_lampshade.tga");
    glass.illuminationTexture = "tex_lampshade_i.tga";
    addLathe(glass, c, {{7.8f, 3}, {7.8f, 30}}, 8);
    // The glass again with its profile reversed, as for the shade in readingLamp, so that the far
    // side is seen through the open cage.
    addLathe(glass, c, {{7.8f, 30}, {7.8f, 3}}, 8);
    ModelMeshRecord candle = makeMesh("Candle", "Hull", "tex_wax.tga");
    addLathe(candle, c, {{2.4f, 3}, {2.4f, 14}, {1.6f, 15}, {0, 15}}, 8);
    return finish("lantern", PropMount::Wall, {std::move(hull), std::move(glass), std::move(candle)}, {marker(c + Float3{0, 0, 17}, "smcandleflame")});
}

}  // namespace

// Builds every model afresh on each call and returns them by value. A new builder has to be added
// here to be included. bookcase is called twice, since its name and height are arguments; a tall
// and a low case come from the same code with different shelf counts and spines.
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
    out.push_back(bookcase("bookcase", 640));
    out.push_back(bookcase("studycase", 330));
    out.push_back(tableLamp());
    out.push_back(ladder());
    out.push_back(cabinet());
    out.push_back(coatStand());
    out.push_back(umbrellaStand());
    out.push_back(boots());
    out.push_back(vaseTable());
    out.push_back(console());
    out.push_back(lantern());
    return out;
}

}  // namespace veldmoor::content::props
