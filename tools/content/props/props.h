// The props of the interior as archive files: furniture, the orrery and the wall clock
// (".BSM"), the living plant (".BSA" and "_anim.BSA"), the particle systems (".bin")
// with their sprites, and the textures they name. Deterministic for a seed.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/content/content_math.h"
#include "tools/content/static_model_writer.h"

namespace veldmoor::content::props {

// One file of the archive.
struct ContentFile {
    std::string path;  // archive path, e.g. "Models/desk.BSM", "Sprites/Fire.tga"
    std::vector<std::uint8_t> bytes;
};

// Where a prop's origin sits and which way it faces. Every prop's front faces +Y.
enum class PropMount {
    Floor,    // origin on the floor at the centre of the footprint
    Wall,     // origin on the floor at the wall, the back on the plane y = 0
    Ceiling,  // origin at the ceiling point it hangs from, the prop below (z < 0)
    Hover,    // origin at the prop's centre (levitating books)
};

// A placeable prop: the name its scene node uses, its mount and its extent.
struct PropInfo {
    std::string name;  // "Models/" + name + ".BSM" (or ".BSA" when animated)
    PropMount mount = PropMount::Floor;
    Float3 min, max;   // bounds in model space, units
    bool animated = false;
    // The opaque triangles in model space (no collision box, nothing that glows), which
    // block light when the lightmaps are baked.
    std::vector<std::array<Float3, 3>> occluders;
    // Where it holds a candle flame or a lit lamp, in model space: small warm lights of the bake.
    std::vector<Float3> flames;
};

// A static model being generated, with its mount.
struct PropModel {
    std::string name;
    PropMount mount = PropMount::Floor;
    StaticModelRecord model;
};

// Every file of the props for the seed, each path once.
std::vector<ContentFile> makeProps(std::uint32_t seed);

// The placeable props with their bounds for the seed, in a fixed order.
std::vector<PropInfo> propCatalogue(std::uint32_t seed);

}  // namespace veldmoor::content::props
