// Loads each particle system once, on the first request for its exact name.
#include "scene/particle_system_cache.h"

namespace veldmoor {

std::string particleSystemPath(std::string_view name) { return "Particles/" + std::string(name) + ".bin"; }

const ParticleSystem& ParticleSystemCache::systemFor(const std::string& name, const ParticleFileSource& files,
                                                     const ParticleTextureSource& textures) {
    const auto found = systems.find(name);
    if (found != systems.end()) return found->second;
    const std::string path = particleSystemPath(name);
    PakFile file = files ? files(path) : PakFile{};
    ParticleSystem system = readParticleSystem(file.bytes(), path);
    // Textures are resolved before the system is stored, so a later hit returns layers with their
    // textures in place and does not ask the sources again.
    resolveTextures(system, textures);
    // A map node stays put on later inserts, so references handed out earlier remain usable.
    return systems.emplace(name, std::move(system)).first->second;
}

}  // namespace veldmoor
