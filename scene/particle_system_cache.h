// The particle systems loaded so far, keyed by the exact (case-sensitive) system name;
// each is read from "Particles/" + name + ".bin" on its first use and kept for the run.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "assets/pak_archive.h"
#include "scene/particle_system.h"

namespace veldmoor {

// Where system files come from: the archive's openFile, or a stand-in in tests.
using ParticleFileSource = std::function<PakFile(std::string_view path)>;

struct ParticleSystemCache {
    // Every system asked for, by exact name; a missing or unreadable file is kept as a
    // system without layers, so it is not looked up again.
    std::map<std::string, ParticleSystem> systems;

    // The system named name, reading it through files and resolving its textures
    // through textures on the first request. The reference stays valid for the cache's life.
    const ParticleSystem& systemFor(const std::string& name, const ParticleFileSource& files,
                                    const ParticleTextureSource& textures);
};

// The archive path of a system's file: "Particles/" + name + ".bin".
std::string particleSystemPath(std::string_view name);

}  // namespace veldmoor
