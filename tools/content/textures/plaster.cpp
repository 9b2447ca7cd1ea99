// Painted plaster: a few per cent of slow, cloudy variation and broad trowel sweeps; no
// fine grain, which at viewing distance reads as noise rather than as a wall. And the
// painted plaster of a cornice, whose profile is shown by its shading.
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

// A painted plaster moulding: the profile of a cornice run across v, four times down the
// tile (a bead over a fillet, a cove, a flat), lit from above, in the paint's colour.
Picture plasterMoulding(std::uint32_t seed, int size, Colour colour) {
    const Noise n(seed);
    return paint(size, [&](float u, float v) {
        const float t = fract(v * 4);
        float light;
        if (t < 0.30f) light = 0.92f + 0.24f * std::cos((t / 0.30f) * kPi * 0.9f);  // the bead
        else if (t < 0.38f) light = 0.62f;                                          // its shadow
        else if (t < 0.46f) light = 1.02f;                                          // the fillet
        else if (t < 0.82f) light = 0.70f + 0.36f * smoothstep(0.46f, 0.82f, t);    // the cove
        else light = 0.96f;
        const float paint = n.fbm(u, v, 4, 2) - 0.5f;
        return colour * (light * (1 + 0.04f * paint));
    });
}

}  // namespace veldmoor::content::textures
