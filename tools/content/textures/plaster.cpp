// Painted plaster: a few per cent of slow, cloudy variation and broad trowel sweeps; no
// fine grain, which at viewing distance reads as noise rather than as a wall.
#include <cmath>

#include "tools/content/textures/textures.h"

namespace veldmoor::content::textures {

Picture plaster(std::uint32_t seed, int size, Colour colour) {
    const Noise n(seed);
    return paint(size, [&](float u, float v) {
        const float broad = n.fbm(u, v, 2, 3, 0.5f) - 0.5f;
        // trowel sweeps: long, soft patches leaning across the wall
        const float sweep = n.fbm(u + v, v, 3, 6, 2, 0.5f) - 0.5f;
        const float mottle = n.fbm(u, v, 8, 2, 0.5f) - 0.5f;
        const float shade = 1 + 0.085f * broad + 0.035f * sweep + 0.018f * mottle;
        // damp-warm patches shift the hue a little, not the brightness
        const float warm = n.fbm(u + 0.5f, v + 0.25f, 2, 2) - 0.5f;
        return colour * Colour{shade * (1 + 0.025f * warm), shade, shade * (1 - 0.035f * warm)};
    });
}

}  // namespace veldmoor::content::textures
