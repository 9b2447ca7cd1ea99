// Masonry and mineral surfaces: ashlar and brick with a tone of their own per unit and
// recessed mortar joints lit from above, marble veined along the contours of a
// domain-warped noise field (veins that fork, wander and change width), the hall's
// chequered marble tiles, terracotta quarry tiles and garden soil.
#include <algorithm>
#include <cmath>

#include "tools/content/textures/textures.h"

namespace veldmoor::content::textures {

namespace {

// Light on the face of a unit near its joint: the top edge catches the light, the
// bottom edge sits in shadow; `top`, `bottom`, `side` are distances in pixels.
float jointLight(float top, float bottom, float side) {
    const float bevel = 2.5f;
    float light = 1.0f;
    light += 0.16f * (1 - smoothstep(0.0f, bevel, top));
    light -= 0.22f * (1 - smoothstep(0.0f, bevel, bottom));
    light -= 0.08f * (1 - smoothstep(0.0f, bevel, side));
    return light;
}

struct Units {
    int row, col;
    float lu, lv;  // 0..1 inside the unit
};
// Running bond: `cols` units across, `rows` courses, odd courses shifted half a unit.
Units runningBond(float u, float v, int cols, int rows) {
    const int row = std::min(rows - 1, static_cast<int>(v * rows));
    const float shifted = u * cols + (row & 1) * 0.5f;
    const int col = static_cast<int>(std::floor(shifted));
    return {row, wrap(col, cols), shifted - col, v * rows - row};
}

// The veins of marble: the zero line of a domain-warped fractal, sheared so that the
// veins run long and diagonal (the shear u + v keeps the field periodic). The distance
// to the line is measured in pixels from the field's gradient, so a vein keeps its width
// where the field is flat and only the width noise swells or thins it.
float marbleVeins(const Noise& n, float u, float v, float offset, float widthPx, int period, int size) {
    auto field = [&](float fu, float fv) {
        const float a = fu + fv, b = fv;
        const float qx = n.fbm(a + offset, b, 2, 2, 4, 0.5f) - 0.5f;
        const float qy = n.fbm(a, b + offset + 0.31f, 2, 2, 4, 0.5f) - 0.5f;
        return n.fbm(a + 1.1f * qx, b + 1.1f * qy + offset, period, period * 3, 6, 0.55f) - 0.5f;
    };
    const float step = 1.0f / size;
    const float g = field(u, v);
    const float gx = (field(u + step, v) - g), gy = (field(u, v + step) - g);
    const float slope = std::sqrt(gx * gx + gy * gy) + 1e-5f;
    const float distancePx = std::abs(g) / slope;
    const float swell = n.fbm(u + v + 0.7f, v + offset, 2, 4, 2);
    const float w = widthPx * (0.2f + 1.8f * swell * swell);
    // the vein's stain bleeds a little into the stone around it
    return clamp01((1 - smoothstep(w * 0.5f, w + 0.8f, distancePx)) + 0.22f * (1 - smoothstep(0.0f, 5 * w + 4, distancePx)));
}

}  // namespace

Picture ashlar(std::uint32_t seed, int size) {
    const Noise n(seed);
    constexpr int kCols = 2, kRows = 4;
    const float px = static_cast<float>(size);
    return paint(size, [&](float u, float v) {
        const Units b = runningBond(u, v, kCols, kRows);
        const float h = hash01(b.row, b.col, 0, seed);
        const float tone = 0.86f + 0.2f * h;
        const float warm = hash01(b.row, b.col, 1, seed) - 0.5f;
        const Colour base = Colour{0.70f, 0.66f, 0.58f} * Colour{1 + 0.08f * warm, 1, 1 - 0.10f * warm};
        const float grainLarge = n.fbm(u, v, 4, 4) - 0.5f;
        const float grainFine = n.fbm(u, v, 32, 2) - 0.5f;
        const float pits = smoothstep(0.78f, 0.9f, n.fbm(u, v, 48, 2));
        Colour c = base * (tone * (1 + 0.20f * grainLarge + 0.04f * grainFine - 0.06f * pits));
        const float wpx = px / kCols, hpx = px / kRows;
        const float top = b.lv * hpx, bottom = (1 - b.lv) * hpx, side = std::min(b.lu, 1 - b.lu) * wpx;
        c = c * jointLight(top - 2, bottom - 2, side - 2);
        const float joint = std::min({top, bottom, side});
        const float mortar = seam(joint, 2.0f);
        return mix(c, Colour{0.42f, 0.40f, 0.36f} * (0.9f + 0.2f * grainFine), mortar);
    });
}

// Four bricks across, twelve courses; the bricks vary in colour (some over-fired and
// dark), their arrises are worn, and the mortar joints are recessed.
Picture brickwork(std::uint32_t seed, int size) {
    const Noise n(seed);
    constexpr int kCols = 4, kRows = 12;
    const float px = static_cast<float>(size);
    return paint(size, [&](float u, float v) {
        const Units b = runningBond(u, v, kCols, kRows);
        const float h = hash01(b.row, b.col, 0, seed), h2 = hash01(b.row, b.col, 1, seed);
        Colour c = mix(Colour{0.60f, 0.27f, 0.17f}, Colour{0.70f, 0.40f, 0.24f}, h);
        if (h2 > 0.85f) c = mix(c, Colour{0.30f, 0.16f, 0.12f}, 0.6f);  // over-fired
        else if (h2 < 0.12f) c = mix(c, Colour{0.72f, 0.52f, 0.36f}, 0.35f);  // pale
        const float speck = n.fbm(u, v, 64, 2) - 0.5f;
        const float cloud = n.fbm(u + h, v, 8, 3) - 0.5f;
        c = c * (1 + 0.28f * cloud + 0.14f * speck);
        const float wpx = px / kCols, hpx = px / kRows;
        // worn edges: the joint line wanders by a pixel or two
        const float wear = 2.2f * n.fbm(u, v, 48, 2);
        const float top = b.lv * hpx - wear, bottom = (1 - b.lv) * hpx - wear;
        const float side = std::min(b.lu, 1 - b.lu) * wpx - wear;
        c = c * jointLight(top - 1.5f, bottom - 1.5f, side - 1.5f);
        const float joint = std::min({top, bottom, side});
        const float mortar = seam(joint, 1.6f);
        const Colour lime = Colour{0.66f, 0.63f, 0.56f} * (0.85f + 0.3f * n.fbm(u, v, 128, 1));
        return mix(c, lime * 0.82f, mortar);
    });
}

Picture veinedMarble(std::uint32_t seed, int size) {
    const Noise n(seed);
    return paint(size, [&](float u, float v) {
        const float cloud = n.fbm(u, v, 2, 5, 0.55f);
        Colour c = mix(Colour{0.95f, 0.94f, 0.91f}, Colour{0.80f, 0.79f, 0.77f}, smoothstep(0.3f, 0.75f, cloud));
        // the veins gather in drifts: a slow mask leaves broad areas of the stone clear
        const float drift = smoothstep(0.36f, 0.56f, n.fbm(u + v, v + 0.4f, 1, 2, 3));
        const float major = marbleVeins(n, u, v, 0.0f, 2.6f * size / 512, 1, size) * (0.2f + 0.8f * drift);
        const float minor = marbleVeins(n, u, v, 2.7f, 1.2f * size / 512, 2, size) * (0.5f + 0.5f * drift);
        c = mix(c, Colour{0.72f, 0.71f, 0.69f}, minor * 0.45f);
        c = mix(c, Colour{0.48f, 0.47f, 0.47f}, major * 0.7f);
        return c;
    });
}

// Two by two tiles, white Carrara and black veined marble in a chequer, each tile its
// own part of the stone, set with fine grout.
Picture marbleTiles(std::uint32_t seed, int size) {
    const Noise n(seed);
    const float px = static_cast<float>(size);
    return paint(size, [&](float u, float v) {
        const int cx = std::min(1, static_cast<int>(u * 2)), cy = std::min(1, static_cast<int>(v * 2));
        const bool dark = ((cx + cy) & 1) != 0;
        const float offset = hash01(cx, cy, 0, seed) * 5;
        const float su = u + hash01(cx, cy, 1, seed), sv = v + hash01(cx, cy, 2, seed);
        const float cloud = n.fbm(su, sv, 2, 4, 0.55f);
        Colour c;
        if (dark) {
            c = mix(Colour{0.10f, 0.10f, 0.11f}, Colour{0.19f, 0.18f, 0.19f}, cloud);
            c = mix(c, Colour{0.62f, 0.60f, 0.58f}, marbleVeins(n, su, sv, offset, 2.0f, 1, size) * 0.8f);
            c = mix(c, Colour{0.35f, 0.34f, 0.34f}, marbleVeins(n, su, sv, offset + 1.9f, 1.0f, 2, size) * 0.4f);
        } else {
            c = mix(Colour{0.94f, 0.93f, 0.90f}, Colour{0.84f, 0.83f, 0.81f}, smoothstep(0.35f, 0.75f, cloud));
            c = mix(c, Colour{0.74f, 0.73f, 0.72f}, marbleVeins(n, su, sv, offset + 1.9f, 1.2f, 2, size) * 0.4f);
            c = mix(c, Colour{0.50f, 0.49f, 0.49f}, marbleVeins(n, su, sv, offset, 3.5f, 1, size) * 0.7f);
        }
        const float lu = u * 2 - cx, lv = v * 2 - cy;
        const float edge = std::min({lu, 1 - lu, lv, 1 - lv}) * px / 2;
        c = c * (1 - 0.08f * (1 - smoothstep(0.0f, 3.0f, edge)));
        return mix(c, Colour{0.55f, 0.54f, 0.52f}, seam(edge, 1.0f));
    });
}

// The star chamber's floor: per tile, two by two slabs of grey-blue Bardiglio, each cut
// from its own part of the block, with wavy bands of darker stone and bold veins running
// across it, framed by strips of dark green verde antico with squares of red at their
// crossings.
Picture chamberMarble(std::uint32_t seed, int size) {
    const Noise n(seed);
    const float px = static_cast<float>(size);
    const float strip = 9.0f * size / 512;  // half the width of a green strip, pixels
    return paint(size, [&](float u, float v) {
        // distance in pixels to the nearest slab edge along u and along v
        const float du = std::abs(u * 2 - std::round(u * 2)) * px / 2, dv = std::abs(v * 2 - std::round(v * 2)) * px / 2;
        const float edge = std::min(du, dv);
        if (du < strip && dv < strip) {
            // rosso: a red square where the strips cross, a lighter square inside it
            const float d = std::max(du, dv);
            Colour c = mix(Colour{0.52f, 0.12f, 0.10f}, Colour{0.66f, 0.20f, 0.14f}, n.fbm(u, v, 16, 2));
            c = mix(c, Colour{0.78f, 0.62f, 0.34f}, seam(d - strip * 0.55f, 0.8f));
            return c * (1 - 0.25f * seam(strip - d, 0.8f));
        }
        if (edge < strip) {
            // verde antico: near-black green with pale green clouds and white veins
            Colour c = mix(Colour{0.06f, 0.16f, 0.11f}, Colour{0.20f, 0.36f, 0.26f}, smoothstep(0.4f, 0.75f, n.fbm(u, v, 8, 3)));
            c = mix(c, Colour{0.70f, 0.78f, 0.70f}, marbleVeins(n, u, v, 4.1f, 1.2f * size / 512, 4, size) * 0.7f);
            return c * (1 - 0.3f * seam(strip - edge, 0.8f));
        }
        const int cx = std::min(1, static_cast<int>(u * 2)), cy = std::min(1, static_cast<int>(v * 2));
        const float su = u + hash01(cx, cy, 1, seed), sv = v + hash01(cx, cy, 2, seed);
        const float offset = hash01(cx, cy, 0, seed) * 5;
        // wavy bands across the slab, broken by a slow cloud
        const float warp = n.fbm(su, sv, 2, 3, 0.55f);
        const float bands = 0.5f + 0.5f * std::sin((su * 2 + sv * 3 + 2.2f * warp) * kTau);
        const float cloud = n.fbm(su, sv, 4, 4, 0.55f);
        Colour c = mix(Colour{0.72f, 0.75f, 0.80f}, Colour{0.44f, 0.49f, 0.57f}, 0.55f * smoothstep(0.3f, 0.9f, bands) + 0.45f * cloud);
        c = mix(c, Colour{0.24f, 0.26f, 0.30f}, marbleVeins(n, su, sv, offset, 3.2f * size / 512, 1, size) * 0.85f);
        c = mix(c, Colour{0.90f, 0.91f, 0.92f}, marbleVeins(n, su, sv, offset + 2.3f, 1.6f * size / 512, 2, size) * 0.6f);
        return mix(c, Colour{0.30f, 0.30f, 0.30f}, seam(edge - strip, 0.7f));
    });
}

// The greenhouse's encaustic floor: four by four tiles in a chequer of two designs, a red
// quatrefoil on buff with black quarter circles in its corners (which meet as circles
// across four tiles), and a buff eight-pointed star with a red heart on sea green inside
// a buff border; each tile fired to its own shade, worn a little, set with grout.
Picture encausticTiles(std::uint32_t seed, int size) {
    const Noise n(seed);
    const float px = static_cast<float>(size);
    const Colour buff{0.80f, 0.70f, 0.52f}, red{0.56f, 0.20f, 0.12f}, black{0.13f, 0.12f, 0.11f}, green{0.15f, 0.34f, 0.31f};
    return paint(size, [&](float u, float v) {
        const int cx = std::min(3, static_cast<int>(u * 4)), cy = std::min(3, static_cast<int>(v * 4));
        const float x = (u * 4 - cx) * 2 - 1, y = (v * 4 - cy) * 2 - 1;  // -1..1 across the tile
        const float r = std::sqrt(x * x + y * y), angle = std::atan2(y, x);
        const float soft = 2.5f / (px / 8);  // about a pixel, in tile units
        auto inside = [&](float distanceOut) { return 1 - smoothstep(-soft, soft, distanceOut); };
        Colour c;
        if (((cx + cy) & 1) == 0) {
            c = buff;
            float petals = 1e9f;
            for (int k = 0; k < 4; ++k) {
                const float a = kPi * 0.5f * k;
                petals = std::min(petals, std::hypot(x - 0.34f * std::cos(a), y - 0.34f * std::sin(a)) - 0.27f);
            }
            c = mix(c, red, inside(petals));
            c = mix(c, buff, inside(r - 0.10f));
            const float corner = std::hypot(1 - std::abs(x), 1 - std::abs(y));
            c = mix(c, black, inside(corner - 0.42f));
            c = mix(c, red, inside(corner - 0.2f));
        } else {
            c = green;
            const float star = 0.62f * (0.45f + 0.55f * std::pow(std::abs(std::cos(4 * angle)), 3.0f));
            c = mix(c, buff, inside(r - star));
            c = mix(c, red, inside(r - 0.17f));
            const float border = std::max(std::abs(x), std::abs(y));
            c = mix(c, buff, inside(0.06f - std::abs(border - 0.86f)));
        }
        const float tone = 0.92f + 0.14f * hash01(cx, cy, 0, seed);
        const float wear = n.fbm(u, v, 8, 3) - 0.5f, fine = n.fbm(u, v, 64, 2) - 0.5f;
        c = c * (tone * (1 + 0.10f * wear + 0.05f * fine));
        const float edge = std::min({1 - std::abs(x), 1 - std::abs(y)}) * px / 8;
        c = c * (1 - 0.10f * (1 - smoothstep(0.0f, 3.0f, edge)));
        return mix(c, Colour{0.52f, 0.50f, 0.46f} * (0.9f + 0.2f * fine), seam(edge, 1.4f));
    });
}

// Four by four terracotta and cream quarry tiles, each fired to its own shade.
Picture quarryTiles(std::uint32_t seed, int size) {
    const Noise n(seed);
    const float px = static_cast<float>(size);
    return paint(size, [&](float u, float v) {
        const int cx = std::min(3, static_cast<int>(u * 4)), cy = std::min(3, static_cast<int>(v * 4));
        const bool dark = ((cx + cy) & 1) != 0;
        const float h = hash01(cx, cy, 0, seed);
        Colour c = dark ? mix(Colour{0.58f, 0.30f, 0.18f}, Colour{0.68f, 0.38f, 0.22f}, h)
                        : mix(Colour{0.82f, 0.74f, 0.58f}, Colour{0.88f, 0.81f, 0.66f}, h);
        const float cloud = n.fbm(u, v, 8, 3) - 0.5f, fine = n.fbm(u, v, 64, 2) - 0.5f;
        c = c * (1 + 0.16f * cloud + 0.06f * fine);
        const float lu = u * 4 - cx, lv = v * 4 - cy;
        const float edge = std::min({lu, 1 - lu, lv, 1 - lv}) * px / 4 - 1.2f * n.at(u, v, 64);
        c = c * (1 - 0.12f * (1 - smoothstep(0.0f, 3.0f, edge)));
        return mix(c, Colour{0.50f, 0.48f, 0.44f} * (0.9f + 0.2f * fine), seam(edge, 1.8f));
    });
}

// Dark, crumbly garden soil with clods, grit and a few pale stones.
Picture soil(std::uint32_t seed, int size) {
    const Noise n(seed);
    return paint(size, [&](float u, float v) {
        const float clods = n.fbm(u, v, 8, 4, 0.6f);
        const float crumbs = n.fbm(u, v, 32, 3, 0.6f);
        const float moist = n.fbm(u, v, 2, 2) - 0.5f;
        Colour c = mix(Colour{0.15f, 0.10f, 0.07f}, Colour{0.30f, 0.21f, 0.14f}, smoothstep(0.3f, 0.7f, clods));
        c = c * (0.88f + 0.24f * crumbs) * (1 + 0.2f * moist);
        // small stones: cells of a coarse lattice, a few of them holding a pebble
        const float gx = u * 24, gy = v * 24;
        const int ix = static_cast<int>(std::floor(gx)), iy = static_cast<int>(std::floor(gy));
        if (hash01(wrap(ix, 24), wrap(iy, 24), 0, seed) > 0.8f) {
            const float ox = 0.3f + 0.4f * hash01(wrap(ix, 24), wrap(iy, 24), 1, seed);
            const float oy = 0.3f + 0.4f * hash01(wrap(ix, 24), wrap(iy, 24), 2, seed);
            const float r = 0.16f + 0.14f * hash01(wrap(ix, 24), wrap(iy, 24), 3, seed);
            const float dx = gx - ix - ox, dy = gy - iy - oy;
            const float d = std::sqrt(dx * dx + dy * dy) / r * (0.8f + 0.4f * n.at(u, v, 96));
            if (d < 1) {
                const float shade = 0.85f + 0.2f * clamp01(0.5f - dy / r);
                const Colour pebble = mix(Colour{0.30f, 0.27f, 0.23f}, Colour{0.44f, 0.40f, 0.34f},
                                          hash01(wrap(ix, 24), wrap(iy, 24), 4, seed));
                c = mix(c, pebble * shade, smoothstep(1.0f, 0.8f, d));
            } else if (d < 1.4f && dy > 0) {
                c = c * 0.75f;  // its shadow
            }
        }
        return c;
    });
}

}  // namespace veldmoor::content::textures
