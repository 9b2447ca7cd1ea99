// Feeds arbitrary bytes to the particle-system reader: at most five layers, never a read
// outside the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "scene/particle_system.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const veldmoor::ParticleSystem system = veldmoor::readParticleSystem({data, size}, "fuzz.bin");
    if (system.layers.size() > 5) std::abort();
    return 0;
}
