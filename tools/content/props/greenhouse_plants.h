// The still plants of the palm house, drawn from one leaf-and-flower atlas with cut-out
// leaf shapes: ivy and clematis climbing a painted trellis on the wall, clumps of broad
// and strap leaves with flower stalks for the beds, hanging baskets of trailing ivy and
// flowers, and potted geraniums. Every leaf is folded along its midrib (or cupped, for a
// flower), so none turns into a sliver when seen edge-on.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/content/props/prop_textures.h"
#include "tools/content/props/props.h"

namespace veldmoor::content::props {

// "climber" (wall), "bedplants" and "flowerbed" (floor), "hangingbasket" (ceiling),
// "geraniumpot" (floor).
std::vector<PropModel> makeGreenhousePlantModels();

// "tex_greenery.tga": the atlas the models above are painted from.
std::vector<PropTexture> makeGreenhousePlantTextures(std::uint32_t seed);

}  // namespace veldmoor::content::props
