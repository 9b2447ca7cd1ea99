// Woods: flat-sawn boards of several species, a planked floor, herringbone parquet, raised
// and bevelled panelling, and a moulding strip. The grain is built from growth rings that
// wander slowly along the board, with a sharp latewood edge and fine pores stretched along
// the grain; each plank, block and panel part takes its own slice of the log.
#include <algorithm>
#include <cmath>

#include "tools/content/textures/textures.h"

namespace veldmoor::content::textures {

WoodSpecies oak() { return {{0.70f, 0.52f, 0.32f}, {0.50f, 0.34f, 0.18f}, 14, 5.0f, 0.10f, 0.50f}; }
WoodSpecies walnut() { return {{0.36f, 0.23f, 0.14f}, {0.21f, 0.12f, 0.07f}, 12, 6.0f, 0.06f, 0.55f}; }
WoodSpecies mahogany() { return {{0.52f, 0.24f, 0.14f}, {0.38f, 0.15f, 0.08f}, 20, 3.0f, 0.07f, 0.40f}; }
WoodSpecies cherry() { return {{0.66f, 0.40f, 0.24f}, {0.52f, 0.28f, 0.15f}, 16, 4.0f, 0.05f, 0.40f}; }
WoodSpecies pine() { return {{0.80f, 0.64f, 0.43f}, {0.66f, 0.46f, 0.26f}, 12, 3.0f, 0.03f, 0.55f}; }
WoodSpecies stainedOak() { return {{0.46f, 0.29f, 0.16f}, {0.31f, 0.18f, 0.09f}, 14, 5.0f, 0.09f, 0.50f}; }

namespace {

// The wood at (u, v) of a tiling board, grain along u; `slice` shifts the cut through the
// log (a different plank), `tone` scales the colour.
Colour grain(const Noise& n, const WoodSpecies& s, float u, float v, float slice, float tone = 1) {
    // rings run nearly straight along the board and bow gently where the saw cut across
    // them (few noise cells along u, more across); a second, finer wander wobbles them
    const float bow = n.fbm(u, v + slice * 0.37f, 1, 2, 2) - 0.5f;
    const float wobble = n.fbm(u + slice * 0.21f, v, 3, 8, 2) - 0.5f;
    const float ring = v * s.rings + s.wander * bow + 0.6f * wobble + slice * 3.1f;
    const float f = fract(ring);
    // early wood grows pale and soft, late wood darkens and ends in a sharp edge
    const float late = smoothstep(0.55f, 0.92f, f) * (1 - smoothstep(0.95f, 1.0f, f));
    const float pores = n.fbm(u + slice, v, 4, 256, 2) - 0.5f;
    const float streaks = n.fbm(u + slice * 0.5f, v, 2, 48, 2) - 0.5f;
    const float cloud = n.fbm(u, v + slice, 2, 2, 2) - 0.5f;
    const float t = clamp01(late * s.contrast + 0.45f * streaks + s.pores * 5 * pores + 0.2f);
    Colour c = mix(s.early, s.late, t);
    return c * (tone * (1 + 0.14f * cloud));
}

}  // namespace

Picture woodBoard(const WoodSpecies& species, std::uint32_t seed, int size) {
    const Noise n(seed);
    return paint(size, [&](float u, float v) { return grain(n, species, u, v, 0); });
}

// Boards of a pale pine running along u, ten across the tile; each row is cut into two
// lengths at its own place, so the board ends are staggered.
Picture plankFloor(std::uint32_t seed, int size) {
    const Noise n(seed);
    const WoodSpecies s = pine();
    constexpr int kRows = 10;
    const float px = static_cast<float>(size);
    return paint(size, [&](float u, float v) {
        const int row = std::min(kRows - 1, static_cast<int>(v * kRows));
        const float across = v * kRows - row;  // 0..1 across the board
        const float cut = hash01(row, 0, 0, seed);
        const float along = fract(u - cut);
        const float end = 0.5f + 0.3f * (hash01(row, 1, 0, seed) - 0.5f);  // where the second board starts
        const int piece = along < end ? 0 : 1;
        const float h = hash01(row, piece, 2, seed);
        const float tone = 0.86f + 0.24f * h;
        Colour c = grain(n, s, u, v, h * 7.3f + row, tone);
        // warm or grey cast per board
        const float cast = hash01(row, piece, 3, seed) - 0.5f;
        c = c * Colour{1 + 0.06f * cast, 1, 1 - 0.08f * cast};
        // seams between rows: a dark gap with the board edges eased into it
        const float seamPx = std::min(across, 1 - across) * px / kRows;
        const float endPx = std::min({along, std::abs(along - end), 1 - along}) * px;
        const float ease = 1 - 0.12f * (1 - smoothstep(0.0f, 3.0f, std::min(seamPx, endPx)));
        c = c * ease;
        const float gap = std::max(seam(seamPx, 0.9f), seam(endPx, 0.8f));
        return mix(c, Colour{0.14f, 0.09f, 0.05f}, gap * 0.85f);
    });
}

// Herringbone: blocks one unit wide and four long, a lying block and a standing one per
// step of the stair; the pattern repeats every 16 units across the tile.
Picture herringboneParquet(std::uint32_t seed, int size) {
    const Noise n(seed);
    const WoodSpecies s = oak();
    constexpr int kLength = 4;
    constexpr float kPeriod = 16;
    const float pxPerUnit = size / kPeriod;
    return paint(size, [&](float u, float v) {
        const float x = u * kPeriod, y = v * kPeriod;
        // the pairs sit on the lattice i (1, 1) + j (n, -n)
        const float alpha = (x + y) / 2, beta = (x - y) / (2 * kLength);
        const int i0 = static_cast<int>(std::floor(alpha)), j0 = static_cast<int>(std::floor(beta));
        float along = 0, across = 0;
        int kind = -1, bi = 0, bj = 0;
        for (int di = -kLength - 1; di <= 1 && kind < 0; ++di)
            for (int dj = -1; dj <= 1 && kind < 0; ++dj) {
                const int i = i0 + di, j = j0 + dj;
                const float ox = static_cast<float>(i + j * kLength), oy = static_cast<float>(i - j * kLength);
                const float lx = x - ox, ly = y - oy;
                if (lx >= 0 && lx < kLength && ly >= 0 && ly < 1) {
                    kind = 0, along = lx, across = ly, bi = i, bj = j;
                } else if (lx >= 0 && lx < 1 && ly >= 1 && ly < 1 + kLength) {
                    kind = 1, along = ly - 1, across = lx, bi = i, bj = j;
                }
            }
        if (kind < 0) return Colour{0.2f, 0.13f, 0.07f};
        // the block's corner, wrapped into the tile, names it
        const int cx = wrap(bi + bj * kLength, static_cast<int>(kPeriod));
        const int cy = wrap(bi - bj * kLength, static_cast<int>(kPeriod));
        const float h = hash01(cx, cy, kind, seed);
        const float tone = 0.74f + 0.42f * h;
        Colour c = grain(n, s, along / kLength * 0.5f + h, across * 0.18f + hash01(cx, cy, 7, seed), h * 5, tone);
        const float cast = hash01(cx, cy, 9, seed) - 0.5f;
        c = c * Colour{1 + 0.07f * cast, 1, 1 - 0.10f * cast};
        const float edgePx = std::min({along, kLength - along, across, 1 - across}) * pxPerUnit;
        c = c * (1 - 0.10f * (1 - smoothstep(0.0f, 2.5f, edgePx)));
        return mix(c, Colour{0.12f, 0.08f, 0.05f}, seam(edgePx, 0.7f) * 0.8f);
    });
}

// Raised-panel wainscot, floor to cap rail in one tile height (row 0 is the top): a
// moulded cap, the top rail, two raised panels between stiles with bevels lit from the
// upper left, the bottom rail and a dark skirting board.
Picture panelledWainscot(std::uint32_t seed, int size) {
    const Noise n(seed);
    // stained oak with its figure drawn out: pale early wood and near-black late wood round
    // the same mean, so the rings still read where the panelling stands in shadow
    const WoodSpecies s = {{0.56f, 0.36f, 0.20f}, {0.22f, 0.12f, 0.05f}, 10, 6.0f, 0.09f, 0.75f};
    const float px = static_cast<float>(size);
    constexpr float kCap = 0.07f, kTop = 0.17f, kBottom = 0.80f, kSkirt = 0.89f;
    constexpr float kStile = 0.055f;  // half width of a stile
    constexpr float kBevel = 0.045f;
    return paint(size, [&](float u, float v) {
        // cap rail: a rounded nosing, bright on top, shadowed underneath
        if (v < kCap) {
            const float t = v / kCap;
            const float profile = 0.75f + 0.45f * std::sin(t * kPi * 1.6f + 0.3f) - 0.35f * smoothstep(0.8f, 1.0f, t);
            return grain(n, s, u, v * 0.3f, 1.3f, profile);
        }
        if (v >= kSkirt) {
            const float t = (v - kSkirt) / (1 - kSkirt);
            const float profile = t < 0.18f ? 0.7f + 0.6f * t / 0.18f : 0.78f - 0.12f * t;
            return grain(n, s, u, v * 0.3f, 2.9f, profile * 0.72f);
        }
        // the frame: stiles at u = 0 and u = 0.5, rails across
        const float su = std::min(std::abs(u - 0.5f), std::min(u, 1 - u));  // distance to a stile centre
        const bool stile = su < kStile;
        const bool rail = v < kTop || v > kBottom;
        if (stile || rail) {
            Colour c = rail ? grain(n, s, u, v * 0.5f, 0.7f + (v > kBottom ? 1.0f : 0.0f))
                            : grain(n, s, v, u * 0.5f, 4.2f + (u > 0.25f && u < 0.75f ? 1.0f : 0.0f));
            // the rail ends against the stile: a hairline joint
            if (rail && stile) c = c * 0.97f;
            // shadow line under the top rail's edge and above the bottom rail
            const float inner = std::min(std::abs(v - kTop), std::abs(v - kBottom));
            if (rail && !stile) c = c * (1 - 0.25f * seam(inner * px, 1.2f));
            // the line where the skirting meets the bottom rail
            c = c * (1 - 0.35f * seam((kSkirt - v) * px, 1.0f));
            // a shadow under the cap
            c = c * (1 - 0.3f * (1 - smoothstep(0.0f, 0.02f, v - kCap)));
            return c;
        }
        // the panel: local coordinates from its frame opening
        const float pu0 = u < 0.5f ? kStile : 0.5f + kStile, pu1 = u < 0.5f ? 0.5f - kStile : 1 - kStile;
        const float du0 = u - pu0, du1 = pu1 - u, dv0 = v - kTop, dv1 = kBottom - v;
        const float d = std::min({du0, du1, dv0, dv1});
        float light = 1.0f;
        if (d < kBevel) {
            // the bevel face: which edge of the field it belongs to decides its light
            if (d == dv0) light = 1.45f;        // top bevel faces up, towards the light
            else if (d == du0) light = 1.22f;   // left
            else if (d == du1) light = 0.66f;   // right
            else light = 0.48f;                 // bottom bevel faces down
            // the edge between bevel and field catches a highlight
            light *= 1 + 0.35f * seam((kBevel - d) * px, 1.0f);
        } else {
            light = 1.02f;
        }
        // the frame casts a thin shadow onto the top and left of the opening
        const float shadow = 1 - 0.55f * seam(std::min(dv0, du0) * px, 1.8f);
        const int panel = u < 0.5f ? 0 : 1;
        Colour c = grain(n, s, v * 0.6f, u, 6.1f + panel * 2.3f, light * shadow);
        return c;
    });
}

// A moulding strip: grain along u, beads and coves across v lit from above.
Picture moulding(std::uint32_t seed, int size) {
    const Noise n(seed);
    const WoodSpecies s = stainedOak();
    return paint(size, [&](float u, float v) {
        const float t = fract(v * 4);
        // a bead (bright top, dark underside) and a cove below it
        float light = 1.0f;
        if (t < 0.35f) light = 0.85f + 0.45f * std::cos((t / 0.35f) * kPi * 0.5f + 0.2f);
        else if (t < 0.45f) light = 0.6f;
        else if (t < 0.8f) light = 0.75f + 0.3f * ((t - 0.45f) / 0.35f);
        else light = 1.0f;
        return grain(n, s, u, v, 0.5f, light);
    });
}

}  // namespace veldmoor::content::textures
