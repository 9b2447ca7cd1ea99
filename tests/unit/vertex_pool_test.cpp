/*
 * Appends runs of vertices to one pool and checks that append returns the old size as each run's
 * first index, while earlier vertices keep their values and new ones start zeroed.
 */
#include <gtest/gtest.h>

#include "models/vertex_pool.h"

namespace veldmoor {
namespace {

TEST(VertexPool, AppendHandsOutStableZeroedRanges) {
    VertexPool pool;
    EXPECT_EQ(pool.append(0), 0);
    EXPECT_EQ(pool.size(), 0);
    EXPECT_EQ(pool.append(3), 0);
    pool.vertices[1].position = {1, 2, 3};
    EXPECT_EQ(pool.append(2), 3);
    EXPECT_EQ(pool.append(0), 5);
    EXPECT_EQ(pool.size(), 5);
    EXPECT_EQ(pool.vertices[1].position, (Vec3{1, 2, 3}));
    const Vertex& fresh = pool.vertices[4];
    EXPECT_EQ(fresh.position, Vec3{});
    EXPECT_EQ(fresh.lightmapV, 0.0f);
}

}  // namespace
}  // namespace veldmoor
