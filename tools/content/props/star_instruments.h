// The instruments of the star chamber: a brass telescope on a walnut tripod, an
// armillary sphere on a turned stand, and a chart table with a star chart spread on it
// and a celestial globe.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/content/props/prop_textures.h"
#include "tools/content/props/props.h"

namespace veldmoor::content::props {

PropModel makeTelescope();
PropModel makeArmillarySphere();
PropModel makeChartTable();

// Their own textures (the star chart "tex_starchart.tga", also hung on the chamber's walls).
std::vector<PropTexture> makeStarInstrumentTextures(std::uint32_t seed);

}  // namespace veldmoor::content::props
