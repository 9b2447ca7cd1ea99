// Telescope, armillary sphere and chart table, each facing +y, standing on the floor; the
// star chart on parchment that lies on the table, hangs on the walls and wraps the globe.
#include "tools/content/props/star_instruments.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tools/content/content_math.h"

#include "tools/content/props/prop_mesh.h"
#include "tools/content/props/prop_textures.h"
#include "tools/content/textures/texture_kit.h"

namespace veldmoor::content::props {

namespace {

// Builds three floor-standing props from meshes and paints the star chart that the table and its
// globe show. Each maker sets its parts at fixed coordinates, with walnut, brass and pictured
// surfaces in separate meshes, then hands them to finish() for the mount and collision box. Meshes
// refer to textures by file name only, so the chart must be returned under the very name they use.
// Only the chart depends on a seed.
constexpr const char* kWalnut = "tex_walnut.tga";
constexpr const char* kBrass = "tex_brass.tga";
constexpr const char* kReflection = "tex_reflection.tga";

ModelMeshRecord brass(std::string name) {
    ModelMeshRecord m = makeMesh(std::move(name), "Scene Root", kBrass);
    m.reflectionTexture = kReflection;
    return m;
}

PropModel finish(std::string name, std::vector<ModelMeshRecord> meshes) {
    PropModel out{std::move(name), PropMount::Floor, {}};
    // The meshes go in before the collision box is added, because addCollisionBox is given nothing
    // but the model.
    out.model.meshes = std::move(meshes);
    addCollisionBox(out.model);
    return out;
}

// A star chart: a disc of deep blue on parchment, a grid of circles and spokes, stars
// joined into figures, a border.
Picture starChart(std::uint32_t seed) {
    const int size = 256;
    const textures::Noise n(seed * 23 + 5);  // the paper's grain
    Random random(seed * 29 + 3);
    Picture p(size, size, 3);
    // Colours gather here because later passes paint over earlier ones: figures over the grid,
    // then stars over the figures.
    std::vector<Float3> colour(static_cast<std::size_t>(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
            const float paper = 0.8f + 0.2f * n.fbm(u, v, 6, 4);
            Float3 c{0.86f * paper, 0.78f * paper, 0.60f * paper};
            const float dx = u - 0.5f, dy = v - 0.5f, r = std::sqrt(dx * dx + dy * dy);
            if (r < 0.42f) c = Float3{0.10f, 0.13f, 0.28f} * (0.85f + 0.3f * paper);
            // Distance to the nearest of three circles. The limit of 0.004 is about one texel
            // either side (0.004 * 256), so lines are some two texels wide.
            const float ring = std::min({std::abs(r - 0.42f), std::abs(r - 0.3f), std::abs(r - 0.18f)});
            const float spoke = std::abs(std::sin(std::atan2(dy, dx) * 6)) * r;
            if (ring < 0.004f || (r < 0.42f && spoke < 0.003f)) c = Float3{0.75f, 0.62f, 0.32f};
            // Distance to the nearest edge: a solid band of 8 texels, 2 of parchment, then a line
            // of 3. The outer circle stays at least 0.076 from the edge, so the border never cuts
            // into the disc.
            const float border = std::min({u, v, 1 - u, 1 - v});
            if (border < 0.03f || std::abs(border - 0.045f) < 0.004f) c = Float3{0.35f, 0.22f, 0.12f};
            colour[static_cast<std::size_t>(y * size + x)] = c;
        }
    std::vector<std::pair<float, float>> stars;
    for (int k = 0; k < 40; ++k) {
        // The square root spreads the stars evenly by area: a draw of 0.25 lands at half the
        // radius, which encloses a quarter of the disc. The factor 0.4 keeps them inside the
        // disc's 0.42.
        const float a = random.range(0, 2 * kPi), r = 0.4f * std::sqrt(random.unit());
        stars.push_back({0.5f + r * std::cos(a), 0.5f + r * std::sin(a)});
    }
    auto plot = [&](float u, float v, Float3 c) {
        const int x = std::clamp(static_cast<int>(u * size), 0, size - 1), y = std::clamp(static_cast<int>(v * size), 0, size - 1);
        colour[static_cast<std::size_t>(y * size + x)] = c;
    };
    for (std::size_t k = 0; k + 1 < stars.size(); ++k) {
        // Stars 0 to 4 are joined and the link from 4 to 5 is left out, so 40 stars make eight
        // separate figures.
        if (k % 5 == 4) continue;  // figures of five stars
        const auto [u0, v0] = stars[k];
        const auto [u1, v1] = stars[k + 1];
        for (float t = 0; t <= 1; t += 0.01f) plot(u0 + (u1 - u0) * t, v0 + (v1 - v0) * t, {0.55f, 0.6f, 0.8f});
    }
    // Stars go on last to cover the line ends, each a block of 3 by 3 texels. The 256 repeats the
    // chart's size and must change with it.
    for (const auto& [u, v] : stars)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) plot(u + dx / 256.0f, v + dy / 256.0f, {1, 0.95f, 0.75f});
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const Float3 c = colour[static_cast<std::size_t>(y * size + x)];
            p.set(x, y, c.x, c.y, c.z);
        }
    return p;
}

}  // namespace

PropModel makeTelescope() {
    ModelMeshRecord legs = makeMesh("Hull", "Scene Root", kWalnut);
    const Float3 apex{0, 0, 128};
    for (int k = 0; k < 3; ++k) {
        // The feet stand at 90, 210 and 330 degrees, so one leg points along +y, under the raised
        // end of the tube.
        const float a = 2 * kPi * k / 3 + kPi / 2;
        addRod(legs, apex, {std::cos(a) * 46, std::sin(a) * 46, 3}, 2.6f, 6);
    }
    addBox(legs, {-7, -7, 124}, {7, 7, 134});
    ModelMeshRecord tube = brass("Tube");
    // the tube points up and forward; a wider dew cap at the front, the eyepiece behind
    const Float3 back{0, -52, 118}, front{0, 66, 176};
    // Unit length, so the offsets below are plain distances: the cap starts 14 behind the front
    // end and runs 4 past it.
    const Float3 dir = normalised(front - back);
    addRod(tube, back, front, 6.5f, 12);
    addRod(tube, front - dir * 14.0f, front + dir * 4.0f, 8.5f, 12);
    addRod(tube, back - dir * 10.0f, back + dir * 2.0f, 2.5f, 8);
    // The joint follows the tube's slope: at y 4 the axis is at 118 + 58 * 56 / 118, about 145.5,
    // so a ball of radius 5 at 142 sinks into the tube. Move either end and this must move too.
    addRod(tube, {0, 0, 134}, {0, 4, 142}, 3, 6);
    addSphere(tube, {0, 4, 142}, 5, 8, 5);
    return finish("telescope", {std::move(legs), std::move(tube)});
}

PropModel makeArmillarySphere() {
    ModelMeshRecord stand = makeMesh("Hull", "Scene Root", kWalnut);
    // Pairs of radius and height, from the floor up. Radius 0 at both ends closes the solid.
    addLathe(stand, {0, 0, 0}, {{0, 0}, {30, 0}, {32, 5}, {24, 10}, {8, 16}, {6, 60}, {9, 66}, {5, 74}, {0, 76}}, 12);
    ModelMeshRecord rings = brass("Rings");
    const Float3 centre{0, 0, 118};
    // A pattern ring made round the origin, so that each copy turns about its own centre before it
    // is moved into place. It is not part of the model itself.
    ModelMeshRecord ring = brass("ring");
    addTorus(ring, {0, 0, 0}, 42, 1.6f, 28, 5);
    appendTransformed(rings, ring, Rotation{0, 0, 0, 1}, centre);                              // horizon
    appendTransformed(rings, ring, axisRotation({1, 0, 0}, kPi / 2), centre);                  // meridian
    appendTransformed(rings, ring, axisRotation({0, 1, 0}, kPi / 2), centre);                  // colure
    appendTransformed(rings, ring, axisRotation(normalised({1, 1, 0}), 0.41f), centre);         // ecliptic
    ModelMeshRecord small = brass("small");
    addTorus(small, {0, 0, 0}, 30, 1.2f, 22, 4);
    appendTransformed(rings, small, axisRotation({1, 0, 0}, kPi / 2 - 0.41f), centre);
    // The rings' lowest point, 118 - 42, meets the stand's top at 76. The axis starts 2 inside the
    // stand and ends 4 above the rings, at 164.
    addRod(rings, {0, 0, 74}, {0, 0, 76 + 2 * 42 + 4}, 1.5f, 6);  // the axis through the poles
    ModelMeshRecord earth = makeMesh("Earth", "Scene Root", "tex_planet2.tga");
    addSphere(earth, centre, 10, 12, 8);
    return finish("armillary", {std::move(stand), std::move(rings), std::move(earth)});
}

PropModel makeChartTable() {
    ModelMeshRecord hull = makeMesh("Hull", "Scene Root", kWalnut);
    addBox(hull, {-75, -48, 74}, {75, 48, 80});
    for (float x : {-66.0f, 62.0f})
        for (float y : {-40.0f, 36.0f}) addBox(hull, {x, y, 0}, {x + 4, y + 4, 74});
    addBox(hull, {-66, -38, 16}, {66, -34, 22});
    addBox(hull, {-66, 34, 16}, {66, 38, 22});
    // the chart on a thin board of its own, so that it stands clear of the table top
    ModelMeshRecord chart = makeMesh("Chart", "Scene Root", "tex_starchart.tga");
    // Lies 0.1 above the board so that the two surfaces do not coincide; the board shows 2 units
    // all round.
    addQuad(chart, {-52, -36, 81.5f}, {40, -36, 81.5f}, {40, 38, 81.5f}, {-52, 38, 81.5f});
    ModelMeshRecord board = makeMesh("Board", "Scene Root", kWalnut);
    addBox(board, {-54, -38, 80}, {42, 40, 81.4f});
    ModelMeshRecord globe = makeMesh("Globe", "Scene Root", "tex_starchart.tga");
    addSphere(globe, {58, 22, 112}, 15, 14, 9);
    ModelMeshRecord mount = brass("Mount");
    // The post rises 17 from the table top at 80 to 97, just where the globe's underside is (112 -
    // 15).
    addLathe(mount, {58, 22, 80}, {{0, 0}, {10, 0}, {10, 2}, {3, 5}, {2, 16}, {0, 17}}, 10);
    addTorus(mount, {58, 22, 112}, 17, 0.9f, 24, 4);  // the horizon ring
    ModelMeshRecord meridian = brass("Meridian");
    addTorus(meridian, {0, 0, 0}, 17, 0.9f, 24, 4);
    appendTransformed(mount, meridian, axisRotation({1, 0, 0}, kPi / 2), {58, 22, 112});
    return finish("charttable", {std::move(hull), std::move(board), std::move(chart), std::move(globe), std::move(mount)});
}

std::vector<PropTexture> makeStarInstrumentTextures(std::uint32_t seed) {
    return {{"tex_starchart.tga", starChart(seed)}};
}

}  // namespace veldmoor::content::props
