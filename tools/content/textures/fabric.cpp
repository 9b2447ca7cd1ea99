// Textiles: a fitted carpet with a small trellis, knotted rugs (border of guard stripes
// and a main band of rosettes and vine, a field with its own design), velvet with the
// soft sheen of crushed pile, and a woven damask whose motif is drawn by the weave.
#include <algorithm>
#include <cmath>

#include "tools/content/textures/textures.h"

namespace veldmoor::content::textures {

namespace {

// Wool: the fine pile and the slow bands of dye lots (abrash) across the length.
float wool(const Noise& n, float u, float v) {
    const float pile = n.fbm(u, v, 96, 2) - 0.5f;
    const float abrash = n.fbm(u, v, 2, 8, 2) - 0.5f;
    return 1 + 0.10f * pile + 0.08f * abrash;
}

struct RugColours {
    Colour field, fieldMotif, border, borderMotif, guard, outline;
};

RugColours coloursOf(RugDesign design) {
    switch (design) {
        case RugDesign::Hall:
            return {{0.42f, 0.08f, 0.08f}, {0.30f, 0.07f, 0.09f}, {0.10f, 0.12f, 0.24f},
                    {0.72f, 0.60f, 0.38f}, {0.62f, 0.48f, 0.26f}, {0.76f, 0.68f, 0.50f}};
        case RugDesign::Study:
            return {{0.52f, 0.20f, 0.11f}, {0.12f, 0.14f, 0.28f}, {0.11f, 0.13f, 0.25f},
                    {0.74f, 0.64f, 0.44f}, {0.60f, 0.16f, 0.10f}, {0.80f, 0.72f, 0.54f}};
        case RugDesign::Library:
            break;
    }
    return {{0.10f, 0.15f, 0.30f}, {0.60f, 0.52f, 0.34f}, {0.42f, 0.10f, 0.08f},
            {0.72f, 0.60f, 0.36f}, {0.60f, 0.50f, 0.30f}, {0.74f, 0.66f, 0.48f}};
}

// Coverage of a shape given a signed distance in pixels (negative inside).
float inside(float distancePx) { return 1 - smoothstep(-0.6f, 0.6f, distancePx); }

// The field of a rug at (x, y) in units of its short side, centre (cx, cy).
float fieldMotif(RugDesign design, float x, float y, float cx, float cy, float px, Colour& accent, float& accentCover) {
    accentCover = 0;
    switch (design) {
        case RugDesign::Hall: {
            // a column of small lozenges down the runner, each with a pale outline
            const float step = 0.42f;
            const float ly = fract((y - cy) / step + 0.5f) - 0.5f;
            const float dist = std::abs(x - cx) / 0.22f + std::abs(ly) * step / 0.16f;
            const float ring = std::abs(dist - 0.8f) * 0.16f;
            accentCover = inside(ring * px - 1.2f);
            return inside((dist - 1) * 0.16f * px) * (1 - inside((dist - 0.45f) * 0.16f * px)) * 0.8f +
                   inside((dist - 0.2f) * 0.16f * px);
        }
        case RugDesign::Study: {
            // a central medallion with an outline, corner spandrels, small flowers between
            const float dx = (x - cx), dy = (y - cy);
            const float dist = std::abs(dx) / 0.34f + std::abs(dy) / 0.26f;
            const float ring = std::abs(dist - 0.75f) * 0.26f;
            accentCover = std::max(inside(ring * px - 1.5f), inside((dist - 0.18f) * 0.26f * px));
            float m = inside((dist - 1) * 0.26f * px);
            const float cornerX = std::min(x, 2 * cx - x), cornerY = std::min(y, 2 * cy - y);
            const float corner = (cornerX + cornerY) - 0.28f;
            m = std::max(m, inside(corner * px));
            const float fx = fract(x / 0.12f) - 0.5f, fy = fract(y / 0.12f) - 0.5f;
            const float flower = std::sqrt(fx * fx + fy * fy) * 0.12f - 0.014f;
            accentCover = std::max(accentCover, inside(flower * px) * 0.5f * (1 - m));
            return m;
        }
        case RugDesign::Library:
            break;
    }
    // an all-over trellis of thin diamonds with a rosette at each crossing
    const float fx = fract(x / 0.16f), fy = fract(y / 0.16f);
    const float diamond = std::abs(std::abs(fx - 0.5f) + std::abs(fy - 0.5f) - 0.5f) * 0.16f;
    const float cxr = std::min(fx, 1 - fx), cyr = std::min(fy, 1 - fy);
    const float rosette = std::sqrt(cxr * cxr + cyr * cyr) * 0.16f - 0.018f;
    accentCover = inside(rosette * px);
    return inside(diamond * px - 0.9f) * 0.7f;
}

}  // namespace

Picture fittedCarpet(std::uint32_t seed, int size) {
    const Noise n(seed);
    const float px = static_cast<float>(size) / 8;  // pixels per motif
    return paint(size, [&](float u, float v) {
        const float s = fract(u * 8), t = fract(v * 8);
        Colour c{0.40f, 0.08f, 0.08f};
        const float lattice = std::abs(std::abs(s - 0.5f) + std::abs(t - 0.5f) - 0.5f);
        c = mix(c, Colour{0.28f, 0.06f, 0.08f}, inside(lattice * px - 1.0f));
        const float ds = s - 0.5f, dt = t - 0.5f;
        const float r = std::sqrt(ds * ds + dt * dt), a = std::atan2(dt, ds);
        const float petal = r - (0.08f + 0.05f * std::abs(std::cos(2 * a)));
        c = mix(c, Colour{0.62f, 0.46f, 0.24f}, inside(petal * px) * 0.55f);
        return c * wool(n, u, v);
    });
}

Picture rug(RugDesign design, std::uint32_t seed, int width, int height) {
    const Noise n(seed);
    const RugColours k = coloursOf(design);
    const float shortSide = static_cast<float>(std::min(width, height));
    const float w = width / shortSide, h = height / shortSide;  // sides in short-side units
    return paint(width, height, [&](float u, float v) {
        const float x = u * w, y = v * h;
        const float toX = std::min(x, w - x), toY = std::min(y, h - y);
        const float d = std::min(toX, toY);
        // the bands from the edge inwards, in short-side units
        constexpr float kOuter = 0.025f, kGuard = 0.045f, kMain = 0.16f, kInner = 0.18f;
        Colour c;
        auto bandEdge = [&](float at) { return inside(std::abs(d - at) * shortSide - 0.8f); };
        if (d < kOuter) {
            c = k.border * 0.7f;
        } else if (d < kGuard) {
            const float dots = std::abs(fract((toX < toY ? y : x) / 0.03f) - 0.5f);
            c = mix(k.guard, k.border, inside((dots - 0.18f) * 0.03f * shortSide));
        } else if (d < kMain) {
            const float along = toX < toY ? y : x;
            const float across = (d - kGuard) / (kMain - kGuard);
            c = k.border;
            const float cell = 0.14f;
            const float s = fract(along / cell);
            // the vine meanders between the rosettes
            const float vine = std::abs(across - 0.5f - 0.28f * std::sin(s * kTau)) * (kMain - kGuard);
            c = mix(c, k.borderMotif * 0.8f, inside(vine * shortSide - 1.0f) * 0.8f);
            const float dx = (s - 0.5f) * cell, dy = (across - 0.5f) * (kMain - kGuard);
            const float r = std::sqrt(dx * dx + dy * dy), a = std::atan2(dy, dx);
            const float rosette = r - (0.030f + 0.010f * std::cos(6 * a));
            c = mix(c, k.borderMotif, inside(rosette * shortSide));
            c = mix(c, k.border, inside((r - 0.010f) * shortSide) * 0.8f);
        } else if (d < kInner) {
            c = k.guard;
        } else {
            Colour accent = k.outline;
            float accentCover = 0;
            const float m = fieldMotif(design, x, y, w / 2, h / 2, shortSide, accent, accentCover);
            c = mix(k.field, k.fieldMotif, clamp01(m));
            c = mix(c, accent, clamp01(accentCover) * 0.85f);
        }
        // thin pale lines between the bands
        const float lines = std::max({bandEdge(kGuard), bandEdge(kMain), bandEdge(kInner)});
        c = mix(c, k.outline, lines * 0.7f);
        return c * wool(n, u, v);
    });
}

Picture velvet(std::uint32_t seed, int size, Colour colour) {
    const Noise n(seed);
    return paint(size, [&](float u, float v) {
        // the pile lies in soft patches that catch the light differently
        const float crush = n.fbm(u, v, 4, 3, 0.5f);
        const float sheen = smoothstep(0.25f, 0.8f, crush);
        const float pile = n.fbm(u, v, 128, 1) - 0.5f;
        const Colour lit = mix(colour * 0.84f, colour * 1.10f + Colour{0.03f, 0.02f, 0.02f}, sheen);
        return lit * (1 + 0.04f * pile);
    });
}

// Damask: warp and weft of two greens; where the motif lies the weft floats on top
// (satin, bright), elsewhere the warp shows in a twill (darker).
Picture upholstery(std::uint32_t seed, int size) {
    const Noise n(seed);
    const int threads = size / 4;
    const Colour warp{0.13f, 0.25f, 0.15f}, weft{0.36f, 0.40f, 0.20f};
    return paint(size, [&](float u, float v) {
        const float tx = u * threads, ty = v * threads;
        const int ix = static_cast<int>(tx), iy = static_cast<int>(ty);
        const float fx = tx - ix, fy = ty - iy;
        // an ogee motif, four across and six down, with a small flower in each
        const float motif = std::sin(u * kTau * 4 + 0.9f * std::sin(v * kTau * 6)) * std::sin(v * kTau * 6) +
                            0.25f * std::cos(u * kTau * 8) * std::cos(v * kTau * 12);
        const bool figure = motif > 0.35f;
        const bool weftOnTop = figure ? ((ix + iy * 2) % 5 != 0) : ((ix + iy) % 4 == 0);
        const float across = weftOnTop ? fy : fx;  // the thread's section
        const float round = 0.84f + 0.2f * std::sin(across * kPi);
        const float slub = (weftOnTop ? n.fbm(u, v, 64, 16, 2) : n.fbm(u, v, 16, 64, 2)) - 0.5f;
        return (weftOnTop ? weft : warp) * (round * (1 + 0.12f * slub));
    });
}

}  // namespace veldmoor::content::textures
