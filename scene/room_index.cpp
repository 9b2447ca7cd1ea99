/*
 * Files rooms in a flat x/y grid, so that a lookup tests only the rooms of one cell. build must
 * run first, and again after rooms change, because the cells hold positions in its copied list of
 * pointers; the rooms must outlive the index. roomsContaining finds the cell from the origin and
 * cell sizes that build stored, and leaves the exact test, z included, to cameraInside.
 */
#include "scene/room_index.h"

#include <algorithm>
#include <cmath>

#include "scene/scene_file.h"
#include "scene/visibility.h"

namespace veldmoor {
namespace {

// Non-finite x or y would spoil the cell sizes; z only has to be ordered, as the grid ignores it.
bool usableBox(const SceneObject& room) {
    const Vec3& lo = room.boundsMin;
    const Vec3& hi = room.boundsMax;
    return std::isfinite(lo.x) && std::isfinite(lo.y) && std::isfinite(hi.x) && std::isfinite(hi.y) && lo.x < hi.x &&
           lo.y < hi.y && lo.z < hi.z;
}

}  // namespace

void RoomIndex::build(const std::vector<SceneObject*>& rooms) {
    rooms_ = rooms;
    cells_.clear();
    columns_ = rows_ = 0;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool any = false;
    for (const SceneObject* room : rooms_) {
        if (!usableBox(*room)) continue;
        // Seeding from the first usable box keeps the zeros above out of the extent.
        if (!any) {
            minX = room->boundsMin.x, minY = room->boundsMin.y, maxX = room->boundsMax.x, maxY = room->boundsMax.y;
            any = true;
        }
        minX = std::min(minX, room->boundsMin.x);
        minY = std::min(minY, room->boundsMin.y);
        maxX = std::max(maxX, room->boundsMax.x);
        maxY = std::max(maxY, room->boundsMax.y);
    }
    if (!any) return;
    // About four cells per room, shaped after the extent of the whole interior.
    const double width = std::max(1.0, static_cast<double>(maxX) - minX);
    const double depth = std::max(1.0, static_cast<double>(maxY) - minY);
    const double cells = 4.0 * static_cast<double>(rooms_.size());
    // Ten rooms over 200 by 50 ask for 40 cells: the root of 160 is 12.6, so 12 columns and 3
    // rows. The clamp holds a long thin strip to a single row.
    const double columns = std::clamp(std::sqrt(cells * width / depth), 1.0, cells);
    columns_ = static_cast<std::int32_t>(columns);
    rows_ = std::max<std::int32_t>(1, static_cast<std::int32_t>(cells / columns));
    originX_ = minX;
    originY_ = minY;
    cellWidth_ = static_cast<float>(width / columns_);
    cellDepth_ = static_cast<float>(depth / rows_);
    cells_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), {});
    auto column = [&](float x) {
        return std::clamp(static_cast<std::int32_t>((x - originX_) / cellWidth_), 0, columns_ - 1);
    };
    auto row = [&](float y) { return std::clamp(static_cast<std::int32_t>((y - originY_) / cellDepth_), 0, rows_ - 1); };
    for (std::size_t i = 0; i < rooms_.size(); ++i) {
        const SceneObject& room = *rooms_[i];
        if (!usableBox(room)) continue;
        // A room goes into each cell its box touches; as i rises, each cell's list stays in the
        // given order.
        for (std::int32_t r = row(room.boundsMin.y); r <= row(room.boundsMax.y); ++r) {
            for (std::int32_t c = column(room.boundsMin.x); c <= column(room.boundsMax.x); ++c) {
                cells_[static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(c)]
                    .push_back(static_cast<std::int32_t>(i));
            }
        }
    }
}

void RoomIndex::roomsContaining(const Vec3& point, std::vector<SceneObject*>& out) const {
    if (cells_.empty() || !std::isfinite(point.x) || !std::isfinite(point.y)) return;
    const float cx = (point.x - originX_) / cellWidth_;
    const float cy = (point.y - originY_) / cellDepth_;
    // Must precede the casts, which are undefined for values too large for an int. The extra cell
    // of slack admits a point on the far edge, which the min below puts in the last cell.
    if (cx < 0.0f || cy < 0.0f || cx >= static_cast<float>(columns_ + 1) || cy >= static_cast<float>(rows_ + 1)) return;
    const std::int32_t c = std::min(static_cast<std::int32_t>(cx), columns_ - 1);
    const std::int32_t r = std::min(static_cast<std::int32_t>(cy), rows_ - 1);
    for (std::int32_t i : cells_[static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(c)]) {
        SceneObject* room = rooms_[static_cast<std::size_t>(i)];
        if (cameraInside(*room, point)) out.push_back(room);
    }
}

}  // namespace veldmoor
