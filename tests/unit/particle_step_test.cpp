/*
 * Checks how particle systems are emitted, stepped and turned into vertices, without real files or
 * a renderer. Each test builds layers, stores them in a rig under a name and emits a marker with
 * that name; the manager then loads the system through the rig's callbacks and adds bursts to one
 * bucket per texture. Stepping is driven either through updateParticles, which decides whether a
 * frame steps at all, or directly through stepAll. The results are read from the manager's
 * buckets, bursts and shared vertex array, and expected values are worked out by hand from the
 * layer fields.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "scene/particle_manager.h"
#include "tests/unit/particle_fixture.h"

namespace veldmoor {
namespace {

using test::LayerBytes;

// A manager over systems held in memory; texture k of the i-th distinct path is 100 + i.
struct ParticleRig {
    // Both stores are declared before the manager, so they exist before its callbacks can run and
    // outlive it. The callbacks hold this rig's address, so a rig must not be copied or moved.
    test::FakeParticleFiles files;
    std::vector<std::string> texturePaths;
    ParticleManager manager{[this](std::string_view path) { return files.open(path); },
                            [this](const std::string& path) {
                                // A path seen before gets its old id back, so layers with the same
                                // texture end up in one bucket. The first distinct path is 100,
                                // the next 101.
                                for (std::size_t i = 0; i < texturePaths.size(); ++i) {
                                    if (texturePaths[i] == path) return static_cast<TextureId>(100 + i);
                                }
                                texturePaths.push_back(path);
                                return static_cast<TextureId>(100 + texturePaths.size() - 1);
                            }};
    // A fixed seed makes every run draw the same numbers.
    RandomGenerator random{7};

    void add(const std::string& name, const std::vector<LayerBytes>& layers) {
        // The key must equal the path the manager builds from the marker's suffix, since the fake
        // source compares paths exactly.
        files.files["Particles/" + name + ".bin"] = test::systemFile(layers);
    }
    void emit(const std::string& name, Vec3 at = {}, Quat rotation = {}, Vec3 camera = {}) {
        MarkerNode marker;
        marker.nameSuffix = name;
        marker.worldPosition = at;
        marker.rotation = rotation;
        manager.emit(marker, camera, random);
    }
    // Counts bursts, not particles: one whose particles have all died still counts until a later
    // step deletes it.
    std::int32_t burstTotal() const {
        std::int32_t n = 0;
        for (const TextureBucket& b : manager.buckets) n += b.burstCount();
        return n;
    }
    const ParticleVertex& vertex(std::int32_t i) const { return manager.vertices[static_cast<std::size_t>(i)]; }
};

// The camera of an identity model-view: right +x, up +y, looking down -z.
void identityCamera(ParticleManager& manager) {
    // Tests that compare corner positions call this before stepping, because the corners are laid
    // out along these camera vectors.
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    manager.setCameraVectors(identity);
}

// A billboard that never fades out: alpha 0.5, rising by 0 per tick.
LayerBytes steadyBillboard() { return LayerBytes{}; }

TEST(ParticleRnd, TruncatesToAnIntegerRangeFirst) {
    RandomGenerator random(3);
    for (float v : {0.5f, -0.9f, 0.0f, 0.99f}) {
        // A copy of the generator in its current state. If rnd drew a number, the next values of
        // the two would no longer agree.
        RandomGenerator before = random;
        EXPECT_EQ(rnd(v, random), 0) << v;
        EXPECT_EQ(random.next(), before.next()) << "no value drawn for " << v;
    }
    // 3.7 truncates to 3 and -3.2 to -3, and both give 0, 1 or 2: the sign does not matter and the
    // upper bound is left out.
    for (float v : {3.7f, -3.2f}) {
        for (int i = 0; i < 200; ++i) {
            const int r = rnd(v, random);
            EXPECT_GE(r, 0);
            EXPECT_LT(r, 3);
        }
    }
    // Neither value can be converted to int directly, which would be undefined behaviour, so rnd
    // has to handle them before the conversion.
    EXPECT_GE(rnd(1e30f, random), 0);
    EXPECT_EQ(rnd(std::nanf(""), random), 0);
}

TEST(ParticleSchedule, StepsAndEmitsOnlyOnStepFrames) {
    struct Case {
        float delta;
        std::vector<int> stepFrames;
        float stepDelta;
    };
    // A delta of 0.5 steps on every fourth frame by 1.5, a delta of 1.5 on every second frame by
    // 1.5, and a delta of 2.0 on each frame by the delta itself.
    const Case cases[] = {
        {0.5f, {0, 4, 8}, 1.5f},
        {1.5f, {0, 2, 4, 6, 8, 10}, 1.5f},
        {2.0f, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 2.0f},
    };
    for (const Case& c : cases) {
        ParticleRig rig;
        rig.add("steady", {steadyBillboard()});
        std::vector<int> stepped;
        std::vector<int> emitted;
        for (int frame = 0; frame < 12; ++frame) {
            // Taken right before the emit, so the comparison sees only what this emit added. A
            // marker is offered on every frame, and the manager has to turn it down on frames that
            // will not step.
            const std::int32_t bursts = rig.burstTotal();
            rig.emit("steady");
            if (rig.burstTotal() > bursts) emitted.push_back(frame);
            // The counter cannot be negative after a step, so -1 still standing after
            // updateParticles means the frame was skipped.
            rig.manager.vertexCounter = -1;  // a step rewrites it
            rig.manager.stepDelta = 0.0f;
            rig.manager.updateParticles(c.delta);
            if (rig.manager.vertexCounter >= 0) {
                stepped.push_back(frame);
                EXPECT_EQ(rig.manager.stepDelta, c.stepDelta);
            }
        }
        EXPECT_EQ(stepped, c.stepFrames) << "delta " << c.delta;
        EXPECT_EQ(emitted, c.stepFrames) << "delta " << c.delta;
    }
}

TEST(ParticleStep, EmptyBurstIsDeletedAtTheNextStepAndItsBucketKept) {
    ParticleRig rig;
    LayerBytes empty = steadyBillboard();
    empty.particleCount = 0;
    LayerBytes other = steadyBillboard();
    other.texture = "other.bmp";
    // The first and third layers share white.bmp and so one bucket; the second gets its own. That
    // makes two buckets for three bursts.
    rig.add("mixed", {empty, other, steadyBillboard()});
    rig.emit("mixed");
    ASSERT_EQ(rig.manager.buckets.size(), 2u);  // one bucket per texture, in creation order
    EXPECT_EQ(rig.manager.buckets[0].texture, 100u);
    EXPECT_EQ(rig.manager.buckets[0].burstCount(), 2);
    EXPECT_EQ(rig.manager.buckets[1].texture, 101u);

    rig.manager.stepAll();
    ASSERT_EQ(rig.manager.buckets.size(), 2u);
    EXPECT_EQ(rig.manager.buckets[0].burstCount(), 1);
    // The survivor is the burst with one particle, so it was the empty one that was deleted.
    EXPECT_EQ(rig.manager.buckets[0].bursts[0]->particleCount, 1);
    EXPECT_EQ(rig.manager.buckets[0].vertexCount, 4);
    EXPECT_EQ(rig.manager.buckets[1].vertexCount, 4);
    // All buckets write into one vertex array. The first fills 0 to 3, so the second starts at 4
    // and the total is 8.
    EXPECT_EQ(rig.manager.buckets[1].bursts[0]->firstVertex, 4);  // buckets follow each other
    EXPECT_EQ(rig.manager.vertexCounter, 8);
}

TEST(ParticleStep, GrowingBillboardIsDrawnFromItsStateBeforeEachStepAndDiesBelowZeroAlpha) {
    ParticleRig rig;
    LayerBytes l = steadyBillboard();
    l.sizeBase[0] = 1;
    l.sizeRate[0] = -1;
    l.alphaBase = 100;  // starts at its peak, so it fades from the first step
    l.alphaPeak = 100;
    l.alphaRate = 50;
    rig.add("grow", {l});
    identityCamera(rig.manager);
    rig.emit("grow", {10, 20, 30});

    struct Expect {
        float drawnSize;
        float drawnAlpha;
        std::int32_t alive;
    };
    // A step lasts 1.5 ticks, so size grows by 1.5 and alpha falls by 0.5 x 1.5 = 0.75. Step 2
    // draws 0.25 and fades to -0.5 but still counts the particle as alive; step 3 draws it at -0.5
    // and only then drops it.
    const Expect steps[] = {{1.0f, 1.0f, 1}, {2.5f, 0.25f, 1}, {4.0f, -0.5f, 0}};
    for (const Expect& e : steps) {
        rig.manager.stepAll();
        ASSERT_EQ(rig.manager.buckets[0].burstCount(), 1);
        EXPECT_EQ(rig.manager.buckets[0].bursts[0]->aliveCount, e.alive);
        ASSERT_EQ(rig.manager.vertexCounter, 4);
        const float s = e.drawnSize;
        // The size is half the edge: the quad reaches s to each side of the centre. The order is
        // counter-clockwise from the lower left, and the texture coordinates below follow the same
        // order.
        const float corners[4][2] = {{10 - s, 20 - s}, {10 + s, 20 - s}, {10 + s, 20 + s}, {10 - s, 20 + s}};
        const float tex[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int i = 0; i < 4; ++i) {
            const ParticleVertex& v = rig.vertex(i);
            EXPECT_FLOAT_EQ(v.position[0], corners[i][0]);
            EXPECT_FLOAT_EQ(v.position[1], corners[i][1]);
            EXPECT_FLOAT_EQ(v.position[2], 30);
            EXPECT_FLOAT_EQ(v.colour[3], e.drawnAlpha);
            EXPECT_EQ(v.colour[0], 1.0f);
            EXPECT_EQ(v.texCoord[0], tex[i][0]);
            EXPECT_EQ(v.texCoord[1], tex[i][1]);
        }
    }
    rig.manager.stepAll();
    // The dead burst was still there after step 3 and goes at the start of the fourth. The bucket
    // remains, now without bursts or vertices.
    EXPECT_EQ(rig.manager.buckets[0].burstCount(), 0);
    EXPECT_EQ(rig.manager.buckets[0].vertexCount, 0);
}

TEST(ParticleStep, BillboardStartsTurnedByTheMarkerAndFallsWithGravity) {
    ParticleRig rig;
    LayerBytes l = steadyBillboard();
    l.velocityBase[0] = 100;  // one unit per tick along the marker's x
    l.spawnBox[1] = 0;
    l.gravity = 0.5f;
    l.viewerPull = 5;
    rig.add("turned", {l});
    const float half = std::sqrt(0.5f);
    // The quarter turn about z takes the layer's +x velocity to +y. The camera stands at z = 10,
    // so the pull of 5 starts the particle halfway to it.
    rig.emit("turned", {0, 0, 0}, Quat{0, 0, half, half}, Vec3{0, 0, 10});  // 90 degrees about z
    const Particle& p = rig.manager.buckets[0].bursts[0]->particles[0];
    EXPECT_NEAR(p.position.z, 5.0f, 1e-5f);  // pulled 5 towards the camera
    EXPECT_NEAR(p.velocity.x, 0.0f, 1e-5f);
    EXPECT_NEAR(p.velocity.y, 1.0f, 1e-5f);
    // Set by hand because stepAll is called directly, without updateParticles to choose the step
    // length.
    rig.manager.stepDelta = 2.0f;
    rig.manager.stepAll();
    EXPECT_NEAR(p.position.y, 2.0f, 1e-5f);
    EXPECT_NEAR(p.velocity.z, -1.0f, 1e-5f);
    // Had gravity been applied first, the velocity of -1 over 2 ticks would have taken z from 5
    // down to 3.
    EXPECT_NEAR(p.position.z, 5.0f, 1e-5f);  // gravity acts on the velocity after the move
}

TEST(ParticleStep, StreakDirectionSpeedAndCorners) {
    struct Case {
        const char* name;
        float velocityBase;     // speed in hundredths
        Vec3 velocityRandom;    // fixed direction
        std::uint8_t spread;
        std::uint8_t radial;
        Vec3 expectedMove;      // per step of 1.5
    };
    // For streaks velocityBase[0] is the speed and velocityRandom the direction: 200 hundredths
    // over 1.5 ticks moves 3 units. The candle has speed 0 but keeps its direction, so it is still
    // drawn at full length. In the radial case the direction comes from the spawn offset instead.
    const Case cases[] = {
        {"still candle", 0, {1, 0, 0}, 0, 0, {0, 0, 0}},
        {"fixed direction", 200, {1, 0, 0}, 0, 0, {3, 0, 0}},
        {"radial spread", 100, {0, 0, 1}, 1, 1, {-1.5f, 0, 0}},
    };
    for (const Case& c : cases) {
        ParticleRig rig;
        LayerBytes l = steadyBillboard();
        l.kind = 1;
        l.sizeBase[0] = 2;
        l.sizeBase[1] = 0.5f;
        l.sizeRate[0] = -1;
        l.velocityBase[0] = c.velocityBase;
        l.velocityRandom[0] = c.velocityRandom.x;
        l.velocityRandom[1] = c.velocityRandom.y;
        l.velocityRandom[2] = c.velocityRandom.z;
        l.spread = c.spread;
        l.radial = c.radial;
        l.gravity = 3;  // streaks ignore it
        if (c.radial) l.spawnBox[0] = 1;
        rig.add("streak", {l});
        identityCamera(rig.manager);
        rig.emit("streak", {1, 2, 3});
        const Particle& p = rig.manager.buckets[0].bursts[0]->particles[0];
        // Copied because p refers to the live particle, which the step below moves. The radial
        // case starts slightly off the emitter, so the start has to be read and not assumed.
        const Vec3 start = p.position;
        if (c.radial) {
            // spawnBox x of 1 gives the offset (rnd(1) - 0.5) / 100 = -0.005: the
            // direction points away from the emitter, normalised.
            EXPECT_NEAR(p.direction.x, -1.0f, 1e-5f) << c.name;
        }
        const Vec3 dir = p.direction;
        rig.manager.stepAll();
        const Vec3 move = p.position - start;
        const Vec3 expected = c.expectedMove;
        EXPECT_NEAR(move.x, expected.x, 1e-5f) << c.name;
        EXPECT_NEAR(move.y, expected.y, 1e-5f) << c.name;
        EXPECT_NEAR(move.z, expected.z, 1e-5f) << c.name;
        EXPECT_FLOAT_EQ(p.size, 3.5f) << c.name;  // grows by 1.5 per step
        // Corners: w = forward x direction scaled by the width, forward = (0, 0, -1).
        const Vec3 w = Vec3{0, -dir.x, 0} * 0.5f;
        // Drawn from the state before the step: the tail is the old position and the head lies the
        // old length of 2 ahead. For the fixed direction the tail corners are (1, 2.5, 3) and (1,
        // 1.5, 3), the head corners (3, 1.5, 3) and (3, 2.5, 3). The width vector above leaves out
        // the y part of the direction, which is 0 in each of these cases.
        const Vec3 tail = start;
        const Vec3 head = start + dir * 2.0f;
        const Vec3 corners[4] = {tail - w, tail + w, head + w, head - w};
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(rig.vertex(i).position[0], corners[i].x, 1e-5f) << c.name << " corner " << i;
            EXPECT_NEAR(rig.vertex(i).position[1], corners[i].y, 1e-5f) << c.name << " corner " << i;
            EXPECT_NEAR(rig.vertex(i).position[2], corners[i].z, 1e-5f) << c.name << " corner " << i;
        }
    }
}

TEST(ParticleLimits, FloodOfEmittersStaysWithinTheArrayAndTheEmissionLimit) {
    ParticleRig rig;
    LayerBytes l = steadyBillboard();
    l.particleCount = 1000;
    rig.add("crowd", {l});
    for (int frame = 0; frame < 10; ++frame) {
        // One burst takes 1000 x 4 = 4000 vertices, so 300 markers ask for 1.2 million in a single
        // frame.
        for (int marker = 0; marker < 300; ++marker) rig.emit("crowd", {float(marker), 0, 0});
        rig.manager.updateParticles(2.0f);
        // Leaves room for one more burst of 4000 vertices on top of the limit.
        EXPECT_LE(rig.manager.vertexCounter, ParticleManager::emissionLimit + 4000);
        EXPECT_EQ(rig.manager.vertices.size(), std::size_t(ParticleManager::vertexCapacity));
    }
    // These billboards never fade, so no burst goes away and the nine later frames cannot add any.
    EXPECT_EQ(rig.burstTotal(), 20);  // 20 x 4000 vertices reach the limit in the first frame
    EXPECT_EQ(rig.manager.vertexCounter, 80000);

    // A burst bigger than the whole array: capped, and a step writes only what fits.
    LayerBytes huge = steadyBillboard();
    // At four vertices each this would be 8 billion, more than 32 bits hold, so the count must be
    // capped before it is multiplied.
    huge.particleCount = 2000000000;
    ParticleRig big;
    big.add("huge", {huge});
    big.emit("huge");
    ASSERT_EQ(big.burstTotal(), 1);
    EXPECT_EQ(big.manager.buckets[0].bursts[0]->particleCount, ParticleBurst::maxParticles);
    auto second = std::make_unique<BillboardBurst>();
    ParticleLayer extra;
    extra.particleCount = 10;
    extra.alphaBase = 50;
    extra.alphaPeak = 100;
    second->spawn(extra, {}, big.random);
    // Put into the bucket directly, so that it is there whatever the emission limit says. The
    // bucket owns the burst from here on.
    big.manager.buckets[0].bursts.push_back(std::move(second));
    big.manager.stepAll();
    // The capped burst alone fills the array, which leaves no room for the 40 vertices of the
    // second.
    EXPECT_EQ(big.manager.vertexCounter, ParticleManager::vertexCapacity);
    EXPECT_EQ(big.manager.buckets[0].vertexCount, ParticleManager::vertexCapacity);
    EXPECT_EQ(big.manager.buckets[0].bursts[1]->vertexCount, 0);    // did not fit this step
    EXPECT_EQ(big.manager.buckets[0].bursts[1]->aliveCount, 10);    // but lives on
    // Live particles are counted whether or not they were drawn in this step.
    EXPECT_EQ(big.manager.liveParticles(), ParticleBurst::maxParticles + 10);
}

}  // namespace
}  // namespace veldmoor
