// Procedural textures of the props (woods, metals, fabrics, the clock's dial, planets,
// the plant, book spines, glowing maps) as Targa pictures for "Textures/". Every
// picture is a pure function of the seed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/content/picture.h"

namespace veldmoor::content::props {

struct PropTexture {
    std::string fileName;  // inside "Textures/"
    Picture picture;
};

// Every texture the prop models name. Rows run with v: row 0 is v = 0.
std::vector<PropTexture> makePropTextures(std::uint32_t seed);

// Regions of the shared atlases, in texture space.
namespace atlas {
// "tex_clock.tga": the dial (a disc) in the upper left, wood below, brass to the right.
inline constexpr float dialU0 = 0.0f, dialV0 = 0.5f, dialU1 = 0.5f, dialV1 = 1.0f;
inline constexpr float woodV1 = 0.5f;
inline constexpr float brassU0 = 0.5f;
// "tex_plant.tga": the pot in the left quarter, stems in the second, leaves in the right half.
inline constexpr float potU1 = 0.25f, stemU0 = 0.25f, stemU1 = 0.5f, leafU0 = 0.5f;
}  // namespace atlas

}  // namespace veldmoor::content::props
