// The particle systems the interior emits (lamp glows, the hearth fire, the orrery's
// sun) and their sprites: soft glows and flame tongues with alpha.
#pragma once

#include <string>
#include <vector>

#include "tools/content/particle_writer.h"
#include "tools/content/picture.h"

namespace veldmoor::content {

struct NamedParticleSystem {
    std::string name;  // file "Particles/" + name + ".bin"
    std::vector<ParticleLayerRecord> layers;
};

struct NamedSprite {
    std::string fileName;  // in "Sprites/"
    Picture picture;
};

std::vector<NamedParticleSystem> makeParticleSystems();
std::vector<NamedSprite> makeSprites();

}  // namespace veldmoor::content
