// The tool kit of the procedural textures: colours, periodic noise (so a texture built
// from whole periods tiles without a seam), a stable hash for per-unit variation and the
// painter that fills a picture from a colour function. Everything is deterministic.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "tools/content/picture.h"

namespace veldmoor::content::textures {

constexpr float kPi = 3.14159265f;
constexpr float kTau = 6.2831853f;

struct Colour {
    float r, g, b;
};
inline Colour operator+(Colour a, Colour b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Colour operator*(Colour a, float s) { return {a.r * s, a.g * s, a.b * s}; }
inline Colour operator*(Colour a, Colour b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
inline Colour mix(Colour a, Colour b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

inline float clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }
inline float smoothstep(float e0, float e1, float x) {
    const float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
inline float fract(float x) { return x - std::floor(x); }
inline int wrap(int i, int period) { return ((i % period) + period) % period; }

// A hash of up to three integers and a salt, in [0, 1).
inline float hash01(int a, int b, int c, std::uint32_t salt) {
    std::uint32_t h = salt * 0x9E3779B9u ^ static_cast<std::uint32_t>(a) * 0x85EBCA6Bu;
    h ^= static_cast<std::uint32_t>(b) * 0xC2B2AE35u + (h << 6) + (h >> 2);
    h ^= static_cast<std::uint32_t>(c) * 0x27D4EB2Fu + (h << 6) + (h >> 2);
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return static_cast<float>(h >> 8) / 16777216.0f;
}

// Value noise on a lattice repeating every periodX by periodY cells.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : seed_(seed * 2654435761u + 0x51ED27u) {}

    // x, y in lattice cells.
    float cells(float x, float y, int periodX, int periodY) const {
        const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
        const float fx = fade(x - x0), fy = fade(y - y0);
        const float a = lattice(x0, y0, periodX, periodY), b = lattice(x0 + 1, y0, periodX, periodY);
        const float c = lattice(x0, y0 + 1, periodX, periodY), d = lattice(x0 + 1, y0 + 1, periodX, periodY);
        return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
    }
    // u, v over [0, 1) tiling once: `px` by `py` cells per side, in [0, 1].
    float at(float u, float v, int px, int py) const { return cells(u * px, v * py, px, py); }
    float at(float u, float v, int period) const { return at(u, v, period, period); }
    // Octaves from (px, py) upwards, each twice as fine; in [0, 1].
    float fbm(float u, float v, int px, int py, int octaves, float gain = 0.5f) const {
        float sum = 0, weight = 0, w = 1;
        for (int o = 0; o < octaves; ++o, px *= 2, py *= 2, w *= gain) {
            sum += w * at(u, v, px, py);
            weight += w;
        }
        return sum / weight;
    }
    float fbm(float u, float v, int period, int octaves, float gain = 0.5f) const {
        return fbm(u, v, period, period, octaves, gain);
    }
    // Sum of |signed noise| octaves (billows), in [0, 1] roughly.
    float turbulence(float u, float v, int period, int octaves, float gain = 0.5f) const {
        float sum = 0, weight = 0, w = 1;
        for (int o = 0; o < octaves; ++o, period *= 2, w *= gain) {
            sum += w * std::abs(at(u, v, period) * 2 - 1);
            weight += w;
        }
        return sum / weight;
    }

private:
    static float fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
    float lattice(int x, int y, int px, int py) const {
        return hash01(wrap(x, px), wrap(y, py), px * 131 + py, seed_);
    }
    std::uint32_t seed_;
};

// Fills a width x height picture; fn(u, v) with u, v at the pixel centres in [0, 1).
template <typename Fn>
Picture paint(int width, int height, Fn fn) {
    Picture p(width, height, 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Colour c = fn((x + 0.5f) / width, (y + 0.5f) / height);
            p.set(x, y, c.r, c.g, c.b);
        }
    return p;
}
template <typename Fn>
Picture paint(int size, Fn fn) {
    return paint(size, size, fn);
}

// How much of a 1-pixel-wide seam covers a point `distancePx` pixels from the seam's
// centre line, `halfWidthPx` wide on each side: 1 inside, fading over one pixel.
inline float seam(float distancePx, float halfWidthPx) {
    return 1 - smoothstep(halfWidthPx - 0.5f, halfWidthPx + 0.5f, distancePx);
}

}  // namespace veldmoor::content::textures
