// Procedural, tileable textures of the interior (wood, parquet, stone, plaster, marble,
// brick, carpet, tiles, glass, star sky and the rest) and the special pictures: the
// default texture, the additive light cone and the reflection map. Deterministic.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/content/picture.h"

namespace veldmoor::content {

struct NamedPicture {
    std::string fileName;  // inside "Textures/"
    Picture picture;
    // A surface picture whose exact pixels do not matter: the archive may carry it as a
    // JPEG under the same base name, which the texture manager falls back to.
    bool photographic = false;
};

// Every texture the rooms and models name, generated from the seed.
std::vector<NamedPicture> makeTextureLibrary(std::uint32_t seed);

}  // namespace veldmoor::content
