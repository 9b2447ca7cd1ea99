// Stencilled plaster: the star chamber's deep blue walls painted with a lattice of fine
// gold lines, an eight-pointed star in every diamond and a dot at every crossing, the
// paint a little worn and the plaster under it clouded as painted plaster is.
#include <algorithm>
#include <cmath>

#include "tools/content/textures/textures.h"

namespace veldmoor::content::textures {

Picture starStencil(std::uint32_t seed, int size) {
    const Noise n(seed);
    constexpr int kDiamonds = 4;  // across the picture, each way
    const float px = static_cast<float>(size);
    return paint(size, [&](float u, float v) {
        const float broad = n.fbm(u, v, 2, 3) - 0.5f, mottle = n.fbm(u, v, 8, 2) - 0.5f;
        // the blue of the painted plaster of the ceiling round the dome
        Colour c = Colour{0.26f, 0.32f, 0.54f} * (1 + 0.10f * broad + 0.04f * mottle);
        const Colour gold = Colour{0.80f, 0.64f, 0.32f} * (0.85f + 0.3f * n.fbm(u, v, 32, 2));
        // worn stencil: the paint is thinner where a slow noise is low
        const float paintCover = 0.75f + 0.25f * smoothstep(0.3f, 0.6f, n.fbm(u, v, 16, 2));
        // the lattice: lines along u + v and u - v
        const float a = (u + v) * kDiamonds, b = (u - v) * kDiamonds;
        const float da = std::abs(a - std::round(a)), db = std::abs(b - std::round(b));
        const float pitch = px / (kDiamonds * 1.41421356f);  // pixels between lines
        const float line = std::max(seam(da * pitch * 1.41421356f, 0.6f), seam(db * pitch * 1.41421356f, 0.6f));
        // the middle of the diamond this point is in, in diamond units
        const float ca = std::floor(a) + 0.5f, cb = std::floor(b) + 0.5f;
        const float mu = (ca + cb) / (2 * kDiamonds), mv = (ca - cb) / (2 * kDiamonds);
        const float x = (u - mu) * kDiamonds, y = (v - mv) * kDiamonds;  // -0.5..0.5 across the diamond
        const float r = std::sqrt(x * x + y * y), angle = std::atan2(y, x);
        const float star = 0.16f * (0.45f + 0.55f * std::pow(std::abs(std::cos(4 * angle)), 6.0f));
        const float starCover = 1 - smoothstep(star - 0.012f, star, r);
        // dots where the lines cross: the nearest crossing in u, v
        const float qu = std::round(u * kDiamonds * 2) / (kDiamonds * 2), qv = std::round(v * kDiamonds * 2) / (kDiamonds * 2);
        const bool crossing = (static_cast<int>(std::lround(qu * kDiamonds * 2 + qv * kDiamonds * 2)) & 1) == 0;
        const float dot = crossing ? 1 - smoothstep(0.012f, 0.018f, std::hypot(u - qu, v - qv)) : 0.0f;
        const float cover = std::max({line, starCover, dot}) * paintCover;
        // a paler heart to the star, as a stencil painted in two colours
        const Colour paintColour = mix(gold, Colour{0.92f, 0.80f, 0.48f}, 1 - smoothstep(0.0f, star * 0.5f, r));
        return mix(c, paintColour, cover);
    });
}

}  // namespace veldmoor::content::textures
