/*
 * Compares RoomIndex with a plain loop over 300 random boxes. For each query point,
 * roomsContaining must return the same pointers that cameraInside picks out one room at a time.
 * The vectors are compared whole, so rooms must also come back in the order handed to build.
 */
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "scene/room_index.h"
#include "scene/scene_file.h"
#include "scene/visibility.h"

namespace veldmoor {
namespace {

TEST(RoomIndex, FindsExactlyTheRoomsABruteForceTestFinds) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> coordinate(-5000.0f, 5000.0f);
    std::uniform_real_distribution<float> extent(1.0f, 1500.0f);
    std::vector<std::unique_ptr<SceneObject>> owned;
    std::vector<SceneObject*> rooms;
    for (int i = 0; i < 300; ++i) {
        auto room = std::make_unique<SceneObject>();
        room->boundsMin = Vec3{coordinate(rng), coordinate(rng), coordinate(rng) * 0.1f};
        room->boundsMax = room->boundsMin + Vec3{extent(rng), extent(rng), extent(rng)};
        if (i % 50 == 0) room->boundsMax = room->boundsMin;  // flat: holds nothing
        if (i % 50 == 1) {                                   // never filled: min above max
            room->boundsMin = Vec3{999999, 999999, 999999};
            room->boundsMax = Vec3{-999999, -999999, -999999};
        }
        rooms.push_back(room.get());
        owned.push_back(std::move(room));
    }
    RoomIndex index;
    index.build(rooms);
    std::vector<Vec3> points;
    for (int i = 0; i < 3000; ++i) points.push_back(Vec3{coordinate(rng) * 1.2f, coordinate(rng) * 1.2f, coordinate(rng) * 0.12f});
    // Points on a room's faces and corners are outside (the test is strict).
    points.push_back(rooms[2]->boundsMin);
    // Only x lies on a face here: y is midway, and z is 0.5 above the minimum, which is inside
    // because each extent is at least 1.
    points.push_back(Vec3{rooms[3]->boundsMax.x, (rooms[3]->boundsMin.y + rooms[3]->boundsMax.y) / 2, rooms[3]->boundsMin.z + 0.5f});
    int hits = 0;
    for (const Vec3& p : points) {
        std::vector<SceneObject*> expected;
        for (SceneObject* room : rooms) {
            if (cameraInside(*room, p)) expected.push_back(room);
        }
        std::vector<SceneObject*> found;
        index.roomsContaining(p, found);
        ASSERT_EQ(found, expected) << p.x << " " << p.y << " " << p.z;
        hits += static_cast<int>(found.size());
    }
    // Without this, a run where hardly a point hit a room would pass by comparing empty lists.
    EXPECT_GT(hits, 100);
}

}  // namespace
}  // namespace veldmoor
