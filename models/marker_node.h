// A named point with a type and a rotation: the emitter markers of static model files
// and the nodes of the scene file are both read into this record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "models/maths.h"

namespace veldmoor {

struct MarkerNode {
    std::string name;
    std::string nameSuffix;  // the part of name after its first space, or all of name
    std::string parentName;  // the mesh or scene object it hangs from
    Vec3 position;           // as stored (model markers: relative to the mesh pivot once instanced)
    Vec3 worldPosition;      // computed by the owner every frame
    std::uint8_t visible = 0;
    std::int32_t type = 0;   // 2: particle emitter (3, 4: scene model instances)
    Quat rotation;           // identity until read
    std::vector<Quat> keyRotations;
    std::vector<Vec3> keyPositions;
    std::int32_t keyCount = 0;
    std::int32_t keyParam = 0;
};

// The part of name after its first space ("emit fire" gives "fire"), or the whole name
// when it has no space.
inline std::string markerNameSuffix(std::string_view name) {
    const auto space = name.find(' ');
    return std::string(space == std::string_view::npos ? name : name.substr(space + 1));
}

// Emitter type of a marker.
inline constexpr std::int32_t markerTypeEmitter = 2;

}  // namespace veldmoor
