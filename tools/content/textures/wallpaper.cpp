// Wall coverings and painted ceilings: a damask or flock paper (a pomegranate flower in an
// ogee trellis, in a half-drop repeat), a striped paper with a trail of sprigs, a stencilled
// trellis paper, and the painted panels and ceiling paper of the ceilings. Every design is
// drawn from shapes measured in pixels, so its edges stay crisp and it tiles exactly.
#include <algorithm>
#include <cmath>

#include "tools/content/textures/textures.h"

namespace veldmoor::content::textures {

namespace {

// Coverage of a shape given its signed distance in pixels (negative inside).
float cover(float distancePx) { return 1 - smoothstep(-0.7f, 0.7f, distancePx); }

// The paper itself: a faint fibre and a slow, cloudy unevenness of the ground colour.
float paperGrain(const Noise& n, float u, float v) {
    const float fibre = n.fbm(u, v, 64, 2) - 0.5f;
    const float cloud = n.fbm(u, v, 3, 3) - 0.5f;
    return 1 + 0.035f * fibre + 0.06f * cloud;
}

// Distance from p to the segment a-b.
float segmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    const float t = clamp01(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy));
    const float ex = px - ax - dx * t, ey = py - ay - dy * t;
    return std::sqrt(ex * ex + ey * ey);
}

// A pointed leaf from (ax, ay) to (bx, by), bowed to one side: its signed distance in the
// units of the points, `width` at its widest.
float leaf(float x, float y, float ax, float ay, float bx, float by, float width, float bow) {
    const float dx = bx - ax, dy = by - ay, length = std::sqrt(dx * dx + dy * dy);
    const float along = ((x - ax) * dx + (y - ay) * dy) / (length * length);
    const float t = clamp01(along);
    const float nx = -dy / length, ny = dx / length;
    const float side = (x - ax) * nx + (y - ay) * ny - bow * length * std::sin(kPi * t);
    const float half = width * 0.5f * std::sin(kPi * t);
    const float beyond = std::max(-along, along - 1) * length;  // negative between the ends
    return std::max(std::abs(side) - half, beyond);
}

// The damask's figure at local (x, y) of its diamond (|x| + |y| <= 1, y down, the motif
// upright and mirrored about x = 0), as coverage with antialiased edges; `unitPx` pixels
// per local unit. `counter` receives the lines cut into the figure (they show the ground).
float damaskFigure(float x, float y, float unitPx, float& counter) {
    const float ax = std::abs(x);
    float d = 1e9f;
    // the ogee trellis along the diamond's edges, a stem that sways between the motifs
    const float edge = 1 - (ax + std::abs(y));
    const float sway = 0.07f * std::sin(kTau * (ax - std::abs(y)));
    d = std::min(d, std::abs(edge - sway) - 0.022f);
    // four-petal rosettes where four diamonds meet
    for (const auto& [vx, vy] : {std::pair{1.0f, 0.0f}, std::pair{0.0f, 1.0f}, std::pair{0.0f, -1.0f}}) {
        const float rx = ax - vx, ry = y - vy, r = std::sqrt(rx * rx + ry * ry);
        const float a = std::atan2(ry, rx);
        d = std::min(d, r - (0.06f + 0.05f * std::abs(std::cos(2 * a))));
    }
    // the pomegranate: a scalloped body with a crown of three petals
    const float bx = ax / 0.27f, by = (y - 0.06f) / 0.36f;
    const float q = std::sqrt(bx * bx + by * by), theta = std::atan2(by, bx);
    const float body = (q - (1 + 0.07f * std::cos(9 * theta))) * 0.27f;
    d = std::min(d, body);
    {
        const float px = ax / 0.075f, py = (y + 0.43f) / 0.15f;
        d = std::min(d, (std::sqrt(px * px + py * py) - 1) * 0.075f);
        const float sx = (ax - 0.15f) / 0.065f, sy = (y + 0.34f) / 0.11f;
        d = std::min(d, (std::sqrt(sx * sx + sy * sy) - 1) * 0.065f);
    }
    // leaves sweeping up and out from the foot, a smaller pair hanging below, the stem
    d = std::min(d, leaf(ax, y, 0.06f, 0.44f, 0.58f, 0.04f, 0.16f, -0.12f));
    d = std::min(d, leaf(ax, y, 0.05f, 0.50f, 0.36f, 0.58f, 0.09f, 0.15f));
    d = std::min(d, segmentDistance(ax, y, 0, 0.38f, 0, 0.72f) - 0.02f);
    {
        const float tx = ax / 0.05f, ty = (y - 0.76f) / 0.07f;
        d = std::min(d, (std::sqrt(tx * tx + ty * ty) - 1) * 0.05f);
    }
    // inside the body: an inner outline and the seeds
    float c = 1e9f;
    c = std::min(c, std::abs(q - 0.72f) * 0.27f - 0.012f);
    if (q < 0.62f) {
        const float gx = fract(ax / 0.075f + 0.5f) - 0.5f, gy = fract(y / 0.075f) - 0.5f;
        c = std::min(c, (std::sqrt(gx * gx + gy * gy) - 0.22f) * 0.075f);
    }
    // the veins of the large leaves
    c = std::min(c, leaf(ax, y, 0.12f, 0.40f, 0.50f, 0.09f, 0.012f, -0.12f));
    counter = cover(c * unitPx) * cover(d * unitPx + 1.5f);
    return cover(d * unitPx);
}

// The damask's local coordinates: motifs at the centre and the corners of the tile (a
// half-drop repeat), each in a diamond whose diagonals span the tile.
void damaskCell(float u, float v, float& x, float& y) {
    const float cu = u - 0.5f, cv = v - 0.5f;
    const float ku = u - std::round(u), kv = v - std::round(v);
    if (std::abs(cu) + std::abs(cv) <= std::abs(ku) + std::abs(kv)) x = cu * 2, y = cv * 2;
    else x = ku * 2, y = kv * 2;
}

}  // namespace

Picture damaskPaper(std::uint32_t seed, int size, const DamaskColours& colours) {
    const Noise n(seed);
    const float unitPx = size * 0.5f;
    return paint(size, [&](float u, float v) {
        float x, y, counter;
        damaskCell(u, v, x, y);
        const float figure = damaskFigure(x, y, unitPx, counter);
        Colour c = mix(colours.ground, colours.figure, figure);
        c = mix(c, colours.ground, counter * 0.8f);
        if (colours.raised) {
            // flock stands off the paper: lit along its upper edges, shadowed below
            float xa, ya, ca;
            damaskCell(u, fract(v - 1.5f / size), xa, ya);
            const float above = damaskFigure(xa, ya, unitPx, ca);
            c = c * (1 + 0.22f * std::max(0.0f, figure - above) - 0.30f * std::max(0.0f, above - figure));
        }
        return c * paperGrain(n, u, v);
    });
}

// Stripes across u, `stripes` repeats per tile: a broad stripe, a pale pin, a narrow dark
// band, another pin and a lighter broad stripe carrying a trail of sprigs, `sprigs` down
// the tile.
Picture stripedPaper(std::uint32_t seed, int size, const StripeColours& colours, int stripes, int sprigs) {
    const Noise n(seed);
    const float px = static_cast<float>(size) / stripes;  // pixels per stripe repeat
    return paint(size, [&](float u, float v) {
        const float s = fract(u * stripes);
        Colour c;
        const float pinA = std::abs(s - 0.42f) * px, pinB = std::abs(s - 0.58f) * px;
        if (s < 0.42f || s > 0.58f) c = s < 0.42f ? colours.broad : colours.light;
        else c = colours.narrow;
        c = mix(c, colours.pin, std::max(cover(pinA - 1.2f), cover(pinB - 1.2f)));
        // the broad stripe is shaded towards its edges, as a printed stripe is
        if (s < 0.42f) c = c * (0.94f + 0.06f * std::sin(kPi * s / 0.42f));
        // the sprigs: a leaf pair on a short stem, alternating in direction down the trail
        if (s > 0.58f) {
            const float lx = (s - 0.79f) * px;  // pixels across from the trail's centre
            const float t = v * sprigs, step = std::floor(t);
            const float ly = (fract(t) - 0.5f) * size / sprigs;
            const float flip = static_cast<int>(step) % 2 == 0 ? 1.0f : -1.0f;
            const float unit = px * 0.21f;  // the sprig's half width
            const float x = lx * flip / unit, y = ly / unit;
            float d = leaf(x, y, 0, 0.8f, 0.75f, -0.55f, 0.42f, 0.18f);
            d = std::min(d, leaf(x, y, 0, 0.8f, -0.55f, -0.25f, 0.34f, -0.18f));
            d = std::min(d, segmentDistance(x, y, 0, 0.5f, 0.05f, 1.1f) - 0.06f);
            const float bx = x - 0.12f, by = y + 0.75f;
            d = std::min(d, std::sqrt(bx * bx + by * by) - 0.16f);
            c = mix(c, colours.sprig, cover(d * unit) * 0.9f);
        }
        return c * paperGrain(n, u, v);
    });
}

// A stencilled trellis on a distempered ground: lines on the diagonals, `cells` across the
// tile, each lozenge with a quatrefoil in it and a finer lozenge inside its lines, a
// four-leaved star where the lines cross.
Picture trellisPaper(std::uint32_t seed, int size, const TrellisColours& colours, int cells) {
    const Noise n(seed);
    const float px = static_cast<float>(size) / cells;
    return paint(size, [&](float u, float v) {
        const float s = fract(u * cells), t = fract(v * cells);
        // the ground: distemper brushed in broad, soft strokes
        const float brush = n.fbm(u, v * 0.25f, 6, 2, 2) - 0.5f;
        Colour c = colours.ground * (1 + 0.05f * brush);
        const float diagonal = std::abs(std::abs(s - 0.5f) + std::abs(t - 0.5f) - 0.5f) * px * 0.7071f;
        c = mix(c, colours.line, cover(diagonal - 0.012f * px));
        c = mix(c, colours.flower, cover(std::abs(diagonal - 0.06f * px) - 0.006f * px) * 0.7f);
        // quatrefoils in the lozenges (centred on the tile's corners and its middle)
        const float cs = s - std::round(s), ct = t - std::round(t);
        for (const auto& [fx, fy] : {std::pair{cs, ct}, std::pair{s - 0.5f, t - 0.5f}}) {
            const float r = std::sqrt(fx * fx + fy * fy), a = std::atan2(fy, fx);
            const float petal = r - (0.08f + 0.08f * std::abs(std::cos(2 * a)));
            c = mix(c, colours.flower, cover(petal * px));
            c = mix(c, colours.line, cover((std::abs(petal + 0.02f) - 0.006f) * px));
            c = mix(c, colours.centre, cover((r - 0.035f) * px));
        }
        // a star of four small leaves where the lines cross
        for (const auto& [fx, fy] : {std::pair{s - 0.5f, ct}, std::pair{cs, t - 0.5f}}) {
            const float r = std::sqrt(fx * fx + fy * fy), a = std::atan2(fy, fx);
            const float leaves = r - 0.085f * std::pow(std::abs(std::cos(2 * a)), 3.0f);
            c = mix(c, colours.line, cover(std::min(leaves, r - 0.022f) * px));
        }
        return c * paperGrain(n, u, v);
    });
}

// One painted panel spanning the tile (a bay between beams): a plain margin the beams
// hide, a coloured band between fine lines, quarter fans in the corners, a pale field
// with a garland ring and a rose in the middle.
Picture ceilingPanel(std::uint32_t seed, int size, const PanelColours& colours) {
    const Noise n(seed);
    const float px = static_cast<float>(size);
    return paint(size, [&](float u, float v) {
        const float e = std::min({u, 1 - u, v, 1 - v});  // distance to the tile's edge
        const float cloud = n.fbm(u, v, 3, 3) - 0.5f;
        Colour c = colours.field * (1 + 0.05f * cloud);
        constexpr float kMargin = 0.07f, kBand = 0.13f;
        if (e < kMargin) c = colours.margin * (1 + 0.05f * cloud);
        else if (e < kBand) c = colours.band * (1 + 0.05f * cloud);
        const float lines = std::max({cover(std::abs(e - kMargin) * px - 1.3f), cover(std::abs(e - kBand) * px - 1.3f),
                                      cover(std::abs(e - kBand - 0.025f) * px - 0.8f)});
        c = mix(c, colours.line, lines);
        // the band carries a running chain of small lozenges
        if (e > kMargin + 0.012f && e < kBand - 0.012f) {
            const bool alongU = std::min(v, 1 - v) < std::min(u, 1 - u);
            const float along = alongU ? u : v;
            const float across = (e - (kMargin + kBand) * 0.5f) / ((kBand - kMargin) * 0.5f);
            const float f = fract(along * 14) - 0.5f;
            const float lozenge = std::abs(f) / 0.32f + std::abs(across) / 0.55f - 1;
            c = mix(c, colours.line, cover(lozenge * 0.02f * px) * 0.85f);
        }
        // quarter fans in the field's corners
        const float fu = std::min(u, 1 - u) - kBand - 0.025f, fv = std::min(v, 1 - v) - kBand - 0.025f;
        if (fu > 0 && fv > 0) {
            const float r = std::sqrt(fu * fu + fv * fv), a = std::atan2(fv, fu);
            const float ribs = std::abs(fract(a / (kPi / 2) * 7) - 0.5f) * r * 1.6f;
            const float fan = std::max(r - 0.12f, -(ribs * px - 1.0f) / px);
            c = mix(c, colours.ornament, cover(fan * px) * 0.8f);
            c = mix(c, colours.line, cover(std::abs(r - 0.125f) * px - 1.0f));
        }
        // the garland ring and the rose in the middle
        const float dx = u - 0.5f, dy = v - 0.5f, r = std::sqrt(dx * dx + dy * dy), a = std::atan2(dy, dx);
        const float garland = std::abs(r - 0.22f) - (0.014f + 0.012f * std::abs(std::sin(a * 12)));
        c = mix(c, colours.ornament, cover(garland * px));
        const float petals = r - (0.07f + 0.03f * std::abs(std::cos(a * 4)) + 0.012f * std::cos(a * 16));
        c = mix(c, colours.ornament, cover(petals * px));
        c = mix(c, colours.line, cover(std::abs(r - 0.055f) * px - 1.0f));
        c = mix(c, colours.band, cover((r - 0.028f) * px));
        return c;
    });
}

// Ceiling paper: a pale ground embossed with a small repeating rosette and its linking
// rings, lit from one side so the relief shows in shading only.
Picture ceilingPaper(std::uint32_t seed, int size, Colour ground, int cells) {
    const Noise n(seed);
    const float px = static_cast<float>(size) / cells;
    auto height = [&](float u, float v) {
        const float s = fract(u * cells) - 0.5f, t = fract(v * cells) - 0.5f;
        const float r = std::sqrt(s * s + t * t), a = std::atan2(t, s);
        float h = cover((r - (0.16f + 0.06f * std::cos(6 * a))) * px);
        const float cs = fract(u * cells + 0.5f) - 0.5f, ct = fract(v * cells + 0.5f) - 0.5f;
        const float ring = std::abs(std::sqrt(cs * cs + ct * ct) - 0.2f) - 0.03f;
        h = std::max(h, cover(ring * px) * 0.8f);
        return h;
    };
    const float step = 1.5f / size;
    return paint(size, [&](float u, float v) {
        const float slope = height(u, v) - height(fract(u - step), fract(v - step));
        const float cloud = n.fbm(u, v, 3, 3) - 0.5f;
        return ground * ((1 + 0.16f * slope) * (1 + 0.04f * cloud) * (1 - 0.04f * height(u, v)));
    });
}

}  // namespace veldmoor::content::textures
