// A uniform grid over the boxes of the rooms, so that finding the rooms that hold the
// camera costs the same in a scene of ten rooms as in one of a thousand.
#pragma once

#include <cstdint>
#include <vector>

#include "models/maths.h"

namespace veldmoor {

struct SceneObject;

class RoomIndex {
public:
    // Indexes the rooms (in the given order, which the queries keep).
    void build(const std::vector<SceneObject*>& rooms);
    // Appends to out every room whose box holds the point strictly inside on all three
    // axes, in the order the rooms were given.
    void roomsContaining(const Vec3& point, std::vector<SceneObject*>& out) const;

private:
    std::vector<SceneObject*> rooms_;
    float originX_ = 0.0f, originY_ = 0.0f;
    float cellWidth_ = 1.0f, cellDepth_ = 1.0f;
    std::int32_t columns_ = 0, rows_ = 0;
    std::vector<std::vector<std::int32_t>> cells_;  // room positions in rooms_, ascending
};

}  // namespace veldmoor
