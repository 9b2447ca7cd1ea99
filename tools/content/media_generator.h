// The whole media set: textures, world, baked lightmaps, scene file and models, and the
// stored RAR archive that holds them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/assets/rar_writer.h"

namespace veldmoor::content {

struct GeneratorOptions {
    std::uint32_t seed = 1;
    int wings = 0;
    int threads = 2;
    std::vector<RarSource> extraFiles;  // made elsewhere (the music track), stored as given
};

struct GeneratedMedia {
    std::vector<RarSource> files;       // archive paths ("Models/test.bss", "Textures/...")
    std::vector<std::uint8_t> archive;  // the stored archive of `files`
    std::vector<std::string> problems;  // camera path faults; empty when all is well
};

// Generates everything for the options; byte-identical for equal options.
GeneratedMedia generateMedia(const GeneratorOptions& options);

}  // namespace veldmoor::content
