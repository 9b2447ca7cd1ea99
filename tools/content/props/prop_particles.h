// The particle systems the props emit (fires, candle flames, steam, the orrery's sun,
// the sparks round levitating books, lamp glows) and the sprites they name.
#pragma once

#include <string>
#include <vector>

#include "tools/content/particle_writer.h"
#include "tools/content/picture.h"

namespace veldmoor::content::props {

struct PropParticleSystem {
    std::string name;  // "Particles/" + name + ".bin"
    std::vector<ParticleLayerRecord> layers;
};

struct PropSprite {
    std::string fileName;  // in "Sprites/"; layers may name it with ".bmp"
    Picture picture;       // RGBA; row 0 is v = 0, the bottom of a billboard, the back of a streak
};

// bluesteam, fire, flames, lift, smcandleflame, steam01, steam02, sun, whiteglow.
std::vector<PropParticleSystem> makePropParticleSystems();

// Every sprite the systems name, as ".tga" files.
std::vector<PropSprite> makePropSprites();

}  // namespace veldmoor::content::props
