// The still plants of the palm house and their atlas. Leaves are strips of two or three
// rows folded along the midrib, their outline cut out of the atlas by its alpha (the
// saver's alpha test keeps texels above 0.6); flowers are cupped cards. Sizes are at room
// scale: a bed is 48 high, the trellis reaches 430.
#include "tools/content/props/greenhouse_plants.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "tools/content/content_math.h"
#include "tools/content/props/prop_mesh.h"
#include "tools/content/textures/texture_kit.h"

namespace veldmoor::content::props {

namespace {

constexpr const char* kAtlas = "tex_greenery.tga";

// The atlas, 512 x 256: four cells across, two down. Top row: ivy leaf, broad leaf,
// striped strap leaf, four flowers (2 x 2); bottom row: painted trellis wood, wicker,
// vine bark, terracotta.
UvRect cell(int column, int row) { return {column * 0.25f, row * 0.5f, (column + 1) * 0.25f, (row + 1) * 0.5f}; }
const UvRect kIvy = cell(0, 0), kBroad = cell(1, 0), kStrap = cell(2, 0);
const UvRect kTrellis = cell(0, 1), kWicker = cell(1, 1), kBark = cell(2, 1), kTerracotta = cell(3, 1);
enum Flower { kGeranium = 0, kRose = 1, kDaisy = 2, kClematis = 3 };
UvRect flowerCell(int flower) {
    const float u0 = 0.75f + (flower % 2) * 0.125f, v0 = (flower / 2) * 0.25f;
    return {u0, v0, u0 + 0.125f, v0 + 0.25f};
}

struct Mesher {
    ModelMeshRecord& m;
    int vertex(Float3 p, float u, float v) {
        m.positions.push_back(p);
        m.uvs.push_back({u, v, 0});
        return static_cast<int>(m.positions.size()) - 1;
    }
    // A triangle with a flat normal on the side of `facing`.
    void triangle(int a, int b, int c, Float3 facing) {
        const auto at = [&](int i) { return m.positions[static_cast<std::size_t>(i)]; };
        Float3 n = cross(at(b) - at(a), at(c) - at(a));
        if (length(n) < 1e-6f) return;
        n = normalised(n);
        if (dot(n, facing) < 0) n = -n;
        m.faces.push_back({a, b, c});
        m.uvFaces.push_back({a, b, c});
        for (int i = 0; i < 3; ++i) m.normals.push_back(n);
    }
};

// The across and upper-face directions of a leaf along the unit `dir` facing `facing`.
std::pair<Float3, Float3> leafAxes(Float3 dir, Float3 facing) {
    Float3 side = cross(dir, facing);
    if (content::length(side) < 1e-3f) side = cross(dir, Float3{1, 0, 0});
    side = normalised(side);
    return {side, cross(side, dir)};
}

// A leaf from `base` along `dir`, its upper face towards `facing`: `rows` rows folded
// along the midrib (the edges `fold` times the half width below it), the tip drooping by
// `droop`. The atlas cell spans it, u across and v from base to tip.
void addLeaf(Mesher& mesher, Float3 base, Float3 dir, Float3 facing, float length, float width, float fold,
             float droop, UvRect uv, int rows = 2) {
    dir = normalised(dir);
    const auto [side, up] = leafAxes(dir, facing);
    std::vector<int> left, mid, right;
    for (int i = 0; i <= rows; ++i) {
        const float t = static_cast<float>(i) / rows;
        const Float3 p = base + dir * (length * t) - up * (droop * t * t);
        const Float3 edge = up * (-fold * width * 0.5f);
        const float v = uv.v0 + (uv.v1 - uv.v0) * t;
        left.push_back(mesher.vertex(p - side * (width * 0.5f) + edge, uv.u0, v));
        mid.push_back(mesher.vertex(p, (uv.u0 + uv.u1) * 0.5f, v));
        right.push_back(mesher.vertex(p + side * (width * 0.5f) + edge, uv.u1, v));
    }
    for (std::size_t i = 0; i + 1 < mid.size(); ++i) {
        mesher.triangle(mid[i], left[i], left[i + 1], up);
        mesher.triangle(mid[i], left[i + 1], mid[i + 1], up);
        mesher.triangle(mid[i], mid[i + 1], right[i + 1], up);
        mesher.triangle(mid[i], right[i + 1], right[i], up);
    }
}

// The direction a flower head facing the unit `facing` is laid along, turned by `turn`
// about its face.
Float3 flowerDirection(Float3 facing, float turn) {
    const Float3 across = normalised(cross(facing, std::abs(facing.z) < 0.9f ? Float3{0, 0, 1} : Float3{1, 0, 0}));
    const Float3 other = cross(facing, across);
    return across * std::cos(turn) + other * std::sin(turn);
}

// A flower head `size` across centred on `centre`, cupped, its face towards `facing`.
void addFlower(Mesher& mesher, Float3 centre, Float3 facing, float size, int flower, float turn) {
    facing = normalised(facing);
    const Float3 dir = flowerDirection(facing, turn);
    // No droop: one row gives the same surface as more.
    addLeaf(mesher, centre - dir * (size * 0.5f), dir, facing, size, size, -0.35f, 0, flowerCell(flower), 1);
}

PropModel finish(std::string name, PropMount mount, ModelMeshRecord hull) {
    PropModel out{std::move(name), mount, {}};
    out.model.meshes.push_back(std::move(hull));
    addCollisionBox(out.model);
    return out;
}

// The ivy of a climber, as pieces to be painted onto its cards: a leaf or a flower is
// the parallelogram with corners base, base + across, base + along + across and
// base + along (its atlas cell spanning across with u, along with v); a stem is the
// segment from base to base + along.
struct IvyPiece {
    enum Kind { Leaf, Flower, Stem } kind;
    Float3 base, along, across;
    UvRect cell;
    float shade;  // light on the piece's own face, 1 for one facing up and out
};

constexpr const char* kIvyCard = "tex_ivycard.tga";
constexpr float kCardDepth = 10;  // how far the card stands in front of the wall
constexpr int kCardTexels = 512;  // the card's picture, square
constexpr int kCardCells = 8;     // the card is drawn as up to 8 x 8 trimmed cells

float faceShade(Float3 face) {
    const Float3 light = normalised(Float3{-0.25f, 0.75f, 0.6f});
    return 0.72f + 0.48f * std::max(0.0f, dot(normalised(face), light));
}

// Ten vines up a trellis 340 wide from 40 to 430 high, each a stem of nodes 11 apart with
// a pair of ivy leaves at every node and more on its side shoots, clematis and roses
// among them; the leaves stand out from 6 to about 25 from the wall.
std::vector<IvyPiece> ivyPieces() {
    std::vector<IvyPiece> pieces;
    Random random(71);
    const float half = 170, bottom = 40, top = 430;
    const int vines = 10;
    for (int i = 0; i < vines; ++i) {
        float x = -half + 2 * half * (i + 0.5f) / vines + random.range(-10, 10);
        const float reach = random.range(300, top - 5);
        Float3 at{x, 7, bottom - 30}, stem = at;
        for (int step = 0; at.z < reach; ++step) {
            x = std::clamp(x + random.range(-5, 5), -half + 6, half - 6);
            at = {x, 6 + random.range(0, 4), at.z + 11};
            // the stem in pieces of two nodes each
            if (step % 2 == 1) {
                pieces.push_back({IvyPiece::Stem, stem, at - stem, {}, kBark, 1.0f});
                stem = at;
            }
            const int leaves = step % 4 == 2 ? 5 : 2;
            for (int l = 0; l < leaves; ++l) {
                const float right = (l % 2 == 0) ? 1.0f : -1.0f;
                const float spread = l < 2 ? random.range(0, 5) : random.range(8, 24);
                const Float3 base = at + Float3{right * spread, random.range(0, 4), random.range(-4, 4)};
                const float a = random.range(-1.3f, 0.4f);
                const Float3 dir = normalised(Float3{right * std::cos(a), random.range(0.3f, 0.7f), std::sin(a)});
                const float size = random.range(15, 21), width = size * 0.95f;
                const auto [side, up] = leafAxes(dir, Float3{0, 1, 0});
                const Float3 along = dir * size - up * 1.5f;  // the tip droops a little
                pieces.push_back({IvyPiece::Leaf, base - side * (width * 0.5f), along, side * width, kIvy, faceShade(up)});
            }
            if (random.unit() < 0.12f) {
                const Float3 centre = at + Float3{random.range(-12, 12), random.range(10, 14), random.range(-5, 5)};
                const Float3 facing = normalised(Float3{random.range(-0.4f, 0.4f), 1, random.range(-0.2f, 0.5f)});
                const float size = random.range(11, 15);
                const int kind = random.unit() < 0.6f ? kClematis : kRose;
                const Float3 dir = flowerDirection(facing, random.range(0, 6.3f));
                const auto [side, up] = leafAxes(dir, facing);
                const Float3 base = centre - dir * (size * 0.5f) - side * (size * 0.5f);
                pieces.push_back({IvyPiece::Flower, base, dir * size, side * size, flowerCell(kind), faceShade(up)});
            }
        }
    }
    return pieces;
}

// Where the card lies on the wall: every piece seen from the front, with a clear margin.
// Texel x runs with the wall's x, texel y down from the card's top.
struct CardArea {
    float x0, x1, z0, z1;

    float texelX(float x) const { return (x - x0) * kCardTexels / (x1 - x0); }
    float texelY(float z) const { return (z1 - z) * kCardTexels / (z1 - z0); }
    float wallX(float tx) const { return x0 + tx * (x1 - x0) / kCardTexels; }
    float wallZ(float ty) const { return z1 - ty * (z1 - z0) / kCardTexels; }
};

// The corners of a piece as the front sees it: base, base + along, base + across and
// base + along + across.
std::array<Float3, 4> corners(const IvyPiece& p) {
    return {p.base, p.base + p.along, p.base + p.across, p.base + p.along + p.across};
}

// The box of a piece's corners in the card's texels.
struct TexelBox {
    float x0, x1, y0, y1;
};

TexelBox texelBox(const IvyPiece& p, const CardArea& area) {
    TexelBox b{1e9f, -1e9f, 1e9f, -1e9f};
    for (const Float3 q : corners(p)) {
        b.x0 = std::min(b.x0, area.texelX(q.x)), b.x1 = std::max(b.x1, area.texelX(q.x));
        b.y0 = std::min(b.y0, area.texelY(q.z)), b.y1 = std::max(b.y1, area.texelY(q.z));
    }
    return b;
}

CardArea cardArea(const std::vector<IvyPiece>& pieces) {
    CardArea a{1e9f, -1e9f, 1e9f, -1e9f};
    for (const IvyPiece& p : pieces) {
        for (const Float3 q : corners(p)) {
            a.x0 = std::min(a.x0, q.x), a.x1 = std::max(a.x1, q.x);
            a.z0 = std::min(a.z0, q.z), a.z1 = std::max(a.z1, q.z);
        }
    }
    const float margin = 6;
    return {a.x0 - margin, a.x1 + margin, a.z0 - margin, a.z1 + margin};
}

// A rectangle of whole texels, x0 <= x < x1 and y0 <= y < y1.
struct TexelRect {
    int x0, y0, x1, y1;
};

// The parts of the card that hold ivy: the card cut into a grid of cells, each trimmed to
// the texels its pieces' outlines reach (a texel of padding round each piece, so nothing
// of a leaf or its filtered edge is cut off); cells without ivy are left out. The alpha
// test would shade every texel drawn, clear or not.
std::vector<TexelRect> cardCells(const std::vector<IvyPiece>& pieces, const CardArea& area) {
    const int n = kCardTexels, cell = n / kCardCells;
    std::vector<TexelRect> trim(kCardCells * kCardCells, TexelRect{n, n, 0, 0});
    for (const IvyPiece& p : pieces) {
        const TexelBox b = texelBox(p, area);
        const float pad = p.kind == IvyPiece::Stem ? 3 : 1;
        const int tx0 = std::max(0, static_cast<int>(b.x0 - pad)), tx1 = std::min(n, static_cast<int>(b.x1 + pad) + 1);
        const int ty0 = std::max(0, static_cast<int>(b.y0 - pad)), ty1 = std::min(n, static_cast<int>(b.y1 + pad) + 1);
        for (int y = ty0; y < ty1; ++y)
            for (int x = tx0; x < tx1; ++x) {
                TexelRect& r = trim[static_cast<std::size_t>(y / cell * kCardCells + x / cell)];
                r = {std::min(r.x0, x), std::min(r.y0, y), std::max(r.x1, x + 1), std::max(r.y1, y + 1)};
            }
    }
    std::vector<TexelRect> cells;
    for (const TexelRect& r : trim) {
        if (r.x0 < r.x1) cells.push_back(r);
    }
    return cells;
}

// Ivy and clematis on a painted trellis 340 wide from 40 to 430 high, its back on the
// wall (y = 0). The trellis is modelled; the vines are painted onto a card just in front
// of it as the room sees them: a few dozen triangles in place of thousands of small
// overlapping leaves, each of which the alpha test would shade whole.
PropModel climber() {
    ModelMeshRecord hull = makeMesh("Hull", "Scene Root", kAtlas);
    const float half = 170, bottom = 40, top = 430;
    for (int i = 0; i <= 10; ++i) {
        const float x = -half + 34.0f * i;
        addBoxMapped(hull, {x - 1.5f, 1, bottom}, {x + 1.5f, 3.5f, top}, kTrellis);
    }
    for (float z = bottom + 10; z < top; z += 35) addBoxMapped(hull, {-half - 2, 3.5f, z - 1.5f}, {half + 2, 5.5f, z + 1.5f}, kTrellis);
    ModelMeshRecord ivy = makeMesh("Ivy", "Hull", kIvyCard);
    const std::vector<IvyPiece> pieces = ivyPieces();
    const CardArea area = cardArea(pieces);
    const float y = kCardDepth, n = kCardTexels;
    for (const TexelRect& r : cardCells(pieces, area)) {
        const float left = area.wallX(r.x0), right = area.wallX(r.x1);
        const float high = area.wallZ(r.y0), low = area.wallZ(r.y1);
        // Seen from the room (+y); texel rows run down the wall.
        addQuad(ivy, {right, y, low}, {left, y, low}, {left, y, high}, {right, y, high},
                {r.x1 / n, r.y1 / n, r.x0 / n, r.y0 / n});
    }
    PropModel out{"climber", PropMount::Wall, {}};
    out.model.meshes.push_back(std::move(hull));
    out.model.meshes.push_back(std::move(ivy));
    addCollisionBox(out.model);
    return out;
}

// A clump for a bed: striped strap leaves and broad leaves arching out of the middle,
// flower stalks rising through them with a head of flowers each.
struct Clump {
    int straps, broads, stalks;
    int flowers[2];
    float scale;
    std::uint32_t seed;
};

// One ring of `count` leaves round a clump's middle, each arching out at its own heading.
struct LeafRing {
    int count;
    float phase;                        // of the first heading, in steps of the ring
    float riseMin, riseMax;             // above the ground, radians
    float lengthMin, lengthMax;
    float widthMin, widthMax;
    float footOut, footUp;              // where the leaves leave the middle
    float fold, droop;                  // droop as a share of the length
    UvRect cell;
};

void addLeafRing(Mesher& mesher, Random& random, const LeafRing& r, Float3 centre, float s) {
    const Float3 up{0, 0, 1};
    for (int i = 0; i < r.count; ++i) {
        const float heading = kPi * 2 * (i + r.phase + random.range(-0.3f, 0.3f)) / r.count;
        const float rise = random.range(r.riseMin, r.riseMax);
        const Float3 dir{std::cos(heading) * std::cos(rise), std::sin(heading) * std::cos(rise), std::sin(rise)};
        const float length = random.range(r.lengthMin, r.lengthMax) * s;
        addLeaf(mesher, centre + Float3{std::cos(heading) * r.footOut, std::sin(heading) * r.footOut, r.footUp}, dir, up,
                length, random.range(r.widthMin, r.widthMax) * s, r.fold, length * r.droop, r.cell, 3);
    }
}

void addClump(Mesher& mesher, ModelMeshRecord& hull, const Clump& c, Float3 centre) {
    Random random(c.seed);
    const float s = c.scale;
    addLeafRing(mesher, random, {c.straps, 0, 0.75f, 1.25f, 42, 60, 9, 12, 3, 1, 0.35f, 0.3f, kStrap}, centre, s);
    addLeafRing(mesher, random, {c.broads, 0.5f, 0.35f, 0.85f, 28, 40, 19, 25, 5, 2, 0.3f, 0.25f, kBroad}, centre, s);
    for (int i = 0; i < c.stalks; ++i) {
        const float heading = random.range(0, kPi * 2), lean = random.range(4, 16) * s;
        const Float3 foot = centre + Float3{std::cos(heading) * 4, std::sin(heading) * 4, 0};
        const Float3 head = centre + Float3{std::cos(heading) * lean, std::sin(heading) * lean, random.range(52, 78) * s};
        addRod(hull, foot, head, 0.9f, 3, kBark);
        const int flower = c.flowers[i % 2];
        for (int k = 0; k < 4; ++k) {
            const float a = kPi * 0.5f * k + random.range(0, 1);
            const Float3 offset{std::cos(a) * 4 * s, std::sin(a) * 4 * s, random.range(-3, 3) * s};
            const Float3 facing{std::cos(a) * 0.6f + std::cos(heading) * 0.3f, std::sin(a) * 0.6f + std::sin(heading) * 0.3f, 1};
            addFlower(mesher, head + offset, facing, random.range(10, 13) * s, flower, random.range(0, 6.3f));
        }
    }
}

PropModel bedClump(const std::string& name, const Clump& c) {
    ModelMeshRecord hull = makeMesh("Hull", "Scene Root", kAtlas);
    Mesher mesher{hull};
    addClump(mesher, hull, c, {0, 0, 2});  // the drooping tips stay above the ground
    return finish(name, PropMount::Floor, std::move(hull));
}

// A wicker basket on three chains from the hook (the origin) with ivy trailing from its
// rim and flowers on top; 175 deep.
PropModel hangingBasket() {
    ModelMeshRecord hull = makeMesh("Hull", "Scene Root", kAtlas);
    Mesher mesher{hull};
    Random random(83);
    const float rim = 26, rimZ = -70;
    for (int i = 0; i < 3; ++i) {
        const float a = kPi * 2 * i / 3;
        addRod(hull, {0, 0, -1}, {std::cos(a) * rim, std::sin(a) * rim, rimZ}, 0.6f, 3, kBark);
    }
    addLathe(hull, {0, 0, 0}, {{0, -100}, {12, -98}, {21, -90}, {25, -80}, {rim, rimZ}}, 12, kWicker);
    const Float3 up{0, 0, 1};
    for (int i = 0; i < 18; ++i) {
        const float a = kPi * 2 * (i + random.range(-0.3f, 0.3f)) / 18, r = random.range(4, 22);
        const Float3 base{std::cos(a) * r, std::sin(a) * r, rimZ + 2};
        const Float3 dir{std::cos(a), std::sin(a), random.range(0.2f, 0.9f)};
        const float size = random.range(13, 17);
        addLeaf(mesher, base, dir, up, size, size * 0.95f, 0.3f, 2, kIvy, 1);
    }
    const int strands = 14;
    for (int i = 0; i < strands; ++i) {
        const float a = kPi * 2 * (i + random.range(-0.3f, 0.3f)) / strands;
        const Float3 outward{std::cos(a), std::sin(a), 0};
        Float3 at = outward * (rim - 1) + Float3{0, 0, rimZ + 1};
        const float end = rimZ - random.range(45, 100);
        float drift = random.range(0.15f, 0.45f);
        while (at.z > end) {
            const Float3 next = at + outward * (8 * drift) + Float3{0, 0, -8};
            addRod(hull, at, next, 0.6f, 3, kBark);
            at = next;
            drift *= 0.8f;
            for (float side : {-1.0f, 1.0f}) {
                const Float3 across = cross(outward, up) * side;
                const Float3 dir = normalised(across * 0.8f + outward * 0.3f + Float3{0, 0, random.range(-0.9f, -0.2f)});
                const float size = random.range(10, 14);
                addLeaf(mesher, at, dir, outward, size, size * 0.95f, 0.3f, 1.5f, kIvy, 1);
            }
        }
    }
    for (int i = 0; i < 9; ++i) {
        const float a = random.range(0, kPi * 2), r = random.range(4, 24);
        const Float3 centre{std::cos(a) * r, std::sin(a) * r, rimZ + random.range(4, 12)};
        const Float3 facing{std::cos(a) * 0.7f, std::sin(a) * 0.7f, 1};
        const int kinds[3] = {kRose, kClematis, kGeranium};
        addFlower(mesher, centre, facing, random.range(11, 14), kinds[i % 3], random.range(0, 6.3f));
    }
    return finish("hangingbasket", PropMount::Ceiling, std::move(hull));
}

// A terracotta pot of scarlet geraniums: round leaves round the rim, five flower heads
// on stalks above them; about 50 high.
PropModel geraniumPot() {
    ModelMeshRecord hull = makeMesh("Hull", "Scene Root", kAtlas);
    Mesher mesher{hull};
    Random random(97);
    addLathe(hull, {0, 0, 0}, {{9, 0}, {12, 20}, {14, 21}, {14, 25}, {12, 25}, {11, 23}, {0, 23}}, 12, kTerracotta);
    const Float3 up{0, 0, 1};
    for (int i = 0; i < 13; ++i) {
        const float a = kPi * 2 * (i + random.range(-0.3f, 0.3f)) / 13, rise = random.range(0.15f, 0.7f);
        const Float3 dir{std::cos(a) * std::cos(rise), std::sin(a) * std::cos(rise), std::sin(rise)};
        const float size = random.range(12, 16);
        addLeaf(mesher, Float3{std::cos(a) * 3, std::sin(a) * 3, 24}, dir, up, size, size, 0.25f, 2, kBroad);
    }
    for (int i = 0; i < 5; ++i) {
        const float a = kPi * 2 * i / 5 + random.range(-0.4f, 0.4f), r = i == 0 ? 0 : random.range(5, 10);
        const Float3 head{std::cos(a) * r, std::sin(a) * r, random.range(40, 50)};
        addRod(hull, {std::cos(a) * 2, std::sin(a) * 2, 23}, head, 0.7f, 3, kBark);
        for (int k = 0; k < 3; ++k) {
            const float b = kPi * 2 * k / 3 + a;
            addFlower(mesher, head + Float3{std::cos(b) * 3, std::sin(b) * 3, random.range(-1, 2)},
                      {std::cos(b) * 0.5f, std::sin(b) * 0.5f, 1}, random.range(8, 10), kGeranium, random.range(0, 6.3f));
        }
    }
    return finish("geraniumpot", PropMount::Floor, std::move(hull));
}

// ---- the atlas ----

using textures::Colour;
using textures::clamp01;
using textures::mix;
using textures::smoothstep;

// Distance from p to the segment a-b.
float segmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    const float t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(px - ax - dx * t, py - ay - dy * t);
}

// Cover of an ellipse at (cx, cy) with radii rx, ry, sharp within `soft`.
float ellipse(float x, float y, float cx, float cy, float rx, float ry, float soft = 0.06f) {
    const float d = std::sqrt((x - cx) * (x - cx) / (rx * rx) + (y - cy) * (y - cy) / (ry * ry));
    return clamp01((1 - d) / soft);
}

// A leaf cell: x across from -1 to 1, y from the base (0) to the tip (1).
Colour ivyLeaf(const textures::Noise& n, float x, float y, float u, float v, float& alpha) {
    alpha = std::max({ellipse(x, y, 0, 0.55f, 0.52f, 0.42f), ellipse(x, y, -0.45f, 0.36f, 0.45f, 0.27f),
                      ellipse(x, y, 0.45f, 0.36f, 0.45f, 0.27f), ellipse(x, y, 0, 0.2f, 0.25f, 0.16f)});
    Colour c = mix(Colour{0.12f, 0.36f, 0.08f}, Colour{0.24f, 0.52f, 0.12f}, n.fbm(u, v, 8, 3));
    const float vein = std::min({segmentDistance(x, y, 0, 0.14f, 0, 0.95f), segmentDistance(x, y, 0, 0.14f, -0.82f, 0.42f),
                                 segmentDistance(x, y, 0, 0.14f, 0.82f, 0.42f)});
    c = mix(c, Colour{0.52f, 0.68f, 0.30f}, 1 - smoothstep(0.015f, 0.04f, vein));
    return c;
}

Colour broadLeaf(const textures::Noise& n, float x, float y, float u, float v, float& alpha) {
    const float along = std::clamp((y - 0.03f) / 0.94f, 0.0f, 1.0f);
    // the sine reaches a hair under 0 at the tip, where a fractional power has no value
    const float half = 0.9f * std::pow(std::max(0.0f, std::sin(kPi * std::pow(along, 0.8f))), 0.75f);
    alpha = clamp01((half - std::abs(x)) / 0.05f) * (y > 0.02f && y < 0.98f ? 1.0f : 0.0f);
    const float edge = std::abs(x) / std::max(half, 0.05f);
    Colour c = mix(Colour{0.18f, 0.50f, 0.10f}, Colour{0.38f, 0.66f, 0.16f}, 0.5f * edge + 0.5f * n.fbm(u, v, 8, 3));
    const float rib = 1 - smoothstep(0.025f, 0.05f, std::abs(x));
    const float veins = 1 - smoothstep(0.04f, 0.1f, std::abs(textures::fract((y - std::abs(x) * 0.55f) * 7) - 0.5f));
    c = mix(c, Colour{0.38f, 0.58f, 0.22f}, 0.35f * veins);
    return mix(c, Colour{0.55f, 0.70f, 0.32f}, rib);
}

Colour strapLeaf(const textures::Noise& n, float x, float y, float u, float v, float& alpha) {
    const float half = 0.62f * std::pow(std::max(0.0f, std::sin(kPi * std::clamp(y * 1.02f, 0.0f, 1.0f))), 0.45f);
    alpha = clamp01((half - std::abs(x)) / 0.05f);
    const float across = std::abs(x) / std::max(half, 0.05f);
    Colour c = mix(Colour{0.12f, 0.42f, 0.12f}, Colour{0.22f, 0.54f, 0.16f}, n.fbm(u, v, 16, 2));
    // a cream-yellow stripe down each margin and a pale one down the middle
    c = mix(c, Colour{0.80f, 0.80f, 0.40f}, smoothstep(0.62f, 0.72f, across) * (1 - smoothstep(0.9f, 0.97f, across)));
    return mix(c, Colour{0.50f, 0.66f, 0.30f}, 1 - smoothstep(0.06f, 0.12f, across));
}

// A flower in a cell: x, y from -1 to 1 about its centre.
Colour flower(int kind, const textures::Noise& n, float x, float y, float u, float v, float& alpha) {
    const float r = std::sqrt(x * x + y * y), a = std::atan2(y, x);
    const float grain = n.fbm(u, v, 16, 2);
    switch (kind) {
        case kGeranium: {
            // an umbel of small five-petalled florets
            alpha = 0;
            Colour c{0.80f, 0.10f, 0.08f};
            for (int k = 0; k < 7; ++k) {
                const float ka = kPi * 2 * k / 6, kr = k == 0 ? 0 : 0.52f;
                const float fx = x - std::cos(ka) * kr, fy = y - std::sin(ka) * kr;
                const float fr = std::sqrt(fx * fx + fy * fy), fa = std::atan2(fy, fx) + k;
                const float edge = 0.36f * (0.75f + 0.25f * std::cos(5 * fa));
                const float cover = clamp01((edge - fr) / 0.04f);
                if (cover > alpha) {
                    alpha = cover;
                    c = mix(Colour{0.92f, 0.16f, 0.12f}, Colour{0.62f, 0.05f, 0.06f}, smoothstep(0.2f, 0.0f, fr) * 0.6f + 0.3f * grain);
                }
            }
            return c;
        }
        case kRose: {
            const float edge = 0.88f * (0.86f + 0.14f * std::cos(5 * a));
            alpha = clamp01((edge - r) / 0.05f);
            const float fold = 0.5f + 0.5f * std::sin(r * 16 + a * 2);
            return mix(Colour{0.96f, 0.52f, 0.66f}, Colour{0.78f, 0.22f, 0.42f}, 0.55f * fold + 0.3f * (1 - r));
        }
        case kDaisy: {
            const float edge = 0.92f * (0.5f + 0.5f * std::pow(std::abs(std::cos(6 * a)), 0.6f));
            alpha = std::max(clamp01((edge - r) / 0.05f), clamp01((0.3f - r) / 0.05f));
            if (r < 0.26f) return mix(Colour{0.62f, 0.34f, 0.04f}, Colour{0.40f, 0.20f, 0.03f}, grain);
            return mix(Colour{0.99f, 0.84f, 0.16f}, Colour{0.94f, 0.64f, 0.08f}, 0.4f * r + 0.3f * grain);
        }
        default: {
            const float edge = 0.94f * (0.3f + 0.7f * std::pow(std::abs(std::cos(3 * a)), 0.8f));
            alpha = clamp01((edge - r) / 0.05f);
            if (r < 0.16f) return Colour{0.92f, 0.90f, 0.66f};
            const float bar = 1 - smoothstep(0.0f, 0.35f, std::abs(std::sin(3 * a)) * r * 2);
            return mix(Colour{0.46f, 0.20f, 0.68f}, Colour{0.72f, 0.52f, 0.86f}, 0.5f * bar + 0.2f * grain);
        }
    }
}

Picture greeneryAtlas(std::uint32_t seed) {
    const textures::Noise n(seed * 61 + 7);
    const int width = 512, height = 256;
    Picture p(width, height, 4);
    for (int py = 0; py < height; ++py)
        for (int px = 0; px < width; ++px) {
            const float u = (px + 0.5f) / width, v = (py + 0.5f) / height;
            const int column = std::min(3, static_cast<int>(u * 4)), row = std::min(1, static_cast<int>(v * 2));
            const float lu = u * 4 - column, lv = v * 2 - row;
            float alpha = 1;
            Colour c;
            if (row == 0 && column < 3) {
                const float x = lu * 2 - 1, y = lv;
                c = column == 0 ? ivyLeaf(n, x, y, u, v, alpha)
                    : column == 1 ? broadLeaf(n, x, y, u, v, alpha)
                                  : strapLeaf(n, x, y, u, v, alpha);
            } else if (row == 0) {
                const int fx = lu < 0.5f ? 0 : 1, fy = lv < 0.5f ? 0 : 1;
                const float x = (lu * 2 - fx) * 2 - 1, y = (lv * 2 - fy) * 2 - 1;
                c = flower(fy * 2 + fx, n, x, y, u, v, alpha);
            } else if (column == 0) {
                // sage-green paint over the grain of the slats
                const float grain = n.fbm(u * 0.25f, v, 4, 16, 3);
                c = mix(Colour{0.56f, 0.64f, 0.52f}, Colour{0.70f, 0.76f, 0.64f}, grain);
            } else if (column == 1) {
                // wicker: strands over and under, a check of two directions
                const int wx = static_cast<int>(lu * 16), wy = static_cast<int>(lv * 16);
                const bool acrossStrand = ((wx + wy) & 1) != 0;
                const float f = acrossStrand ? textures::fract(lv * 16) : textures::fract(lu * 16);
                const float round = std::sin(f * kPi);
                c = mix(Colour{0.30f, 0.20f, 0.10f}, Colour{0.66f, 0.50f, 0.28f}, round * (0.8f + 0.2f * n.fbm(u, v, 32, 2)));
            } else if (column == 2) {
                c = mix(Colour{0.26f, 0.22f, 0.12f}, Colour{0.40f, 0.36f, 0.18f}, n.fbm(u * 0.5f, v, 8, 32, 2));
            } else {
                const float band = std::abs(lv - 0.88f) < 0.02f ? 0.8f : 1.0f;
                c = mix(Colour{0.70f, 0.36f, 0.21f}, Colour{0.54f, 0.26f, 0.14f}, n.fbm(u, v, 8, 3)) * band;
            }
            p.set(px, py, c.r, c.g, c.b, alpha);
        }
    return p;
}

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

// The picture at (u, v), both 0..1 across the whole picture, filtered between its four
// nearest texels; rows run with v.
Rgba sample(const Picture& p, float u, float v) {
    const float x = std::clamp(u * p.width - 0.5f, 0.0f, p.width - 1.0f);
    const float y = std::clamp(v * p.height - 0.5f, 0.0f, p.height - 1.0f);
    const int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
    const int x1 = std::min(x0 + 1, p.width - 1), y1 = std::min(y0 + 1, p.height - 1);
    const float fx = x - x0, fy = y - y0;
    Rgba out;
    const auto add = [&](int px, int py, float w) {
        const std::uint8_t* t = p.at(px, py);
        out.r += w * t[0], out.g += w * t[1], out.b += w * t[2], out.a += w * t[3];
    };
    add(x0, y0, (1 - fx) * (1 - fy));
    add(x1, y0, fx * (1 - fy));
    add(x0, y1, (1 - fx) * fy);
    add(x1, y1, fx * fy);
    const float k = 1.0f / 255;
    return {out.r * k, out.g * k, out.b * k, out.a * k};
}

// The ivy card: every piece of the climber painted from the atlas as the room sees it
// (projected straight onto the wall), the pieces farther from the viewer first, each leaf
// and flower shaded by the light on its own face; four samples a texel.
Picture ivyCard(const Picture& atlas) {
    std::vector<IvyPiece> pieces = ivyPieces();
    const CardArea area = cardArea(pieces);
    const int w = kCardTexels, h = kCardTexels;
    const float perUnitX = w / (area.x1 - area.x0);
    std::stable_sort(pieces.begin(), pieces.end(), [](const IvyPiece& a, const IvyPiece& b) {
        const auto depth = [](const IvyPiece& p) {
            return p.kind == IvyPiece::Stem ? -1.0f : p.base.y + 0.5f * (p.along.y + p.across.y);
        };
        return depth(a) < depth(b);
    });
    std::vector<Rgba> card(static_cast<std::size_t>(w) * h);  // colour times coverage
    struct Point {
        float x, y;
    };
    const auto texel = [&area](Float3 q) { return Point{area.texelX(q.x), area.texelY(q.z)}; };
    constexpr float kOffsets[4][2] = {{0.25f, 0.25f}, {0.75f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}};
    for (const IvyPiece& piece : pieces) {
        const Point a = texel(piece.base), along = texel(piece.base + piece.along);
        const Point across = texel(piece.base + piece.across);
        const Point e1{across.x - a.x, across.y - a.y}, e2{along.x - a.x, along.y - a.y};
        const float det = e1.x * e2.y - e1.y * e2.x;
        const bool stem = piece.kind == IvyPiece::Stem;
        if (!stem && std::abs(det) < 0.5f) continue;  // edge-on from the front: nothing shows
        const float stemHalf = 1.2f * perUnitX;
        const float pad = stem ? stemHalf + 1 : 1;
        const TexelBox box = texelBox(piece, area);
        const int bx0 = std::max(0, static_cast<int>(std::floor(box.x0 - pad)));
        const int bx1 = std::min(w - 1, static_cast<int>(std::ceil(box.x1 + pad)));
        const int by0 = std::max(0, static_cast<int>(std::floor(box.y0 - pad)));
        const int by1 = std::min(h - 1, static_cast<int>(std::ceil(box.y1 + pad)));
        const float segment = e2.x * e2.x + e2.y * e2.y;
        const UvRect& cell = piece.cell;
        for (int py = by0; py <= by1; ++py)
            for (int px = bx0; px <= bx1; ++px) {
                Rgba src;
                for (const auto& o : kOffsets) {
                    const float dx = px + o[0] - a.x, dy = py + o[1] - a.y;
                    Rgba t;
                    if (stem) {
                        // a round stem: bark, darker towards its sides
                        const float along01 = segment > 0 ? std::clamp((dx * e2.x + dy * e2.y) / segment, 0.0f, 1.0f) : 0;
                        const float ox = dx - e2.x * along01, oy = dy - e2.y * along01;
                        const float off = std::sqrt(ox * ox + oy * oy) / stemHalf;
                        if (off >= 1) continue;
                        t = sample(atlas, cell.u0 + (cell.u1 - cell.u0) * (0.3f + 0.4f * along01),
                                   cell.v0 + (cell.v1 - cell.v0) * (0.5f + 0.4f * off));
                        const float round = 1 - 0.45f * off * off;
                        t = {t.r * round, t.g * round, t.b * round, 1};
                    } else {
                        const float s = (dx * e2.y - dy * e2.x) / det, u = (e1.x * dy - e1.y * dx) / det;
                        if (s < 0 || s > 1 || u < 0 || u > 1) continue;
                        t = sample(atlas, cell.u0 + (cell.u1 - cell.u0) * s, cell.v0 + (cell.v1 - cell.v0) * u);
                        t.r *= piece.shade, t.g *= piece.shade, t.b *= piece.shade;
                    }
                    src.r += 0.25f * t.r * t.a, src.g += 0.25f * t.g * t.a, src.b += 0.25f * t.b * t.a;
                    src.a += 0.25f * t.a;
                }
                if (src.a <= 0) continue;
                Rgba& d = card[static_cast<std::size_t>(py) * w + px];
                const float keep = 1 - src.a;
                d = {src.r + d.r * keep, src.g + d.g * keep, src.b + d.b * keep, src.a + d.a * keep};
            }
    }
    Picture out(w, h, 4);
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px) {
            const Rgba& d = card[static_cast<std::size_t>(py) * w + px];
            // Clear texels take a leaf green, so filtering at a leaf's edge stays green.
            if (d.a <= 1e-4f) {
                out.set(px, py, 0.16f, 0.40f, 0.10f, 0);
            } else {
                out.set(px, py, d.r / d.a, d.g / d.a, d.b / d.a, d.a);
            }
        }
    return out;
}

}  // namespace

std::vector<PropModel> makeGreenhousePlantModels() {
    std::vector<PropModel> out;
    out.push_back(climber());
    out.push_back(bedClump("bedplants", {12, 12, 4, {kGeranium, kGeranium}, 1.0f, 101}));
    out.push_back(bedClump("flowerbed", {7, 9, 7, {kDaisy, kRose}, 0.8f, 103}));
    out.push_back(hangingBasket());
    out.push_back(geraniumPot());
    return out;
}

std::vector<PropTexture> makeGreenhousePlantTextures(std::uint32_t seed) {
    std::vector<PropTexture> out;
    Picture atlas = greeneryAtlas(seed);
    out.push_back({kIvyCard, ivyCard(atlas)});
    out.push_back({kAtlas, std::move(atlas)});
    return out;
}

}  // namespace veldmoor::content::props
