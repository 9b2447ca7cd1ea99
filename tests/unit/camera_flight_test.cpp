/*
 * Flies cameras along made-up key paths and checks how a flight advances, asks for a snapshot and
 * cuts to the next path. updateCamera moves one path by a delta and raises a capture flag at the
 * start of its last segment; once the path is finished, nextCamera picks another, and
 * advanceFlight joins both steps for a frame. The position within a segment (keyT) lives outside
 * the path and is passed by reference. From three keys up, a path of K keys has K - 2 segments of
 * 14 updates at delta 1, which gives the counts expected here.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/fake/fake_platform.h"
#include "scene/camera_flight.h"
#include "scene/render_scene.h"
#include "scene/scene_file.h"

namespace veldmoor {
namespace {

// Keys lie 10 apart on the x axis, so a position tells its key: x = 70 is key 7.
CameraPath straightPath(int keys) {
    std::vector<Vec3> positions;
    for (int i = 0; i < keys; ++i) positions.push_back(Vec3{static_cast<float>(i) * 10.0f, 0, 0});
    return readCameraPath(positions, std::vector<Quat>(static_cast<std::size_t>(keys)),
                          std::vector<float>(static_cast<std::size_t>(keys), 2.0f));
}

SceneFile sceneWithPaths(int paths, int keys) {
    SceneFile scene;
    for (int i = 0; i < paths; ++i) scene.cameras.push_back(straightPath(keys));
    return scene;
}

TEST(CameraFlight, ThirteenPathsCycleWithTheLastOneLastAndNoRepeats) {
    SceneFile scene = sceneWithPaths(13, 3);
    RandomGenerator random(7);
    FrameState frame;
    chooseFirstCamera(scene, random, 1234);
    std::vector<int> shown{scene.currentCamera};
    // The first choice is already shown, so 519 cuts complete 40 cycles of 13.
    for (int cut = 0; cut < 13 * 40 - 1; ++cut) {
        // Marked finished by hand, since the order of the paths matters here and not the flight.
        scene.cameras[static_cast<std::size_t>(scene.currentCamera)].finished = true;
        nextCamera(scene, frame, random, 99);
        shown.push_back(scene.currentCamera);
    }
    for (std::size_t cycle = 0; cycle < 40; ++cycle) {
        const std::vector<int> one(shown.begin() + static_cast<std::ptrdiff_t>(13 * cycle),
                                   shown.begin() + static_cast<std::ptrdiff_t>(13 * cycle + 13));
        EXPECT_EQ(std::set<int>(one.begin(), one.end()).size(), 13u) << "cycle " << cycle;
        EXPECT_NE(one.front(), 12) << "cycle " << cycle;
        EXPECT_EQ(one.back(), 12) << "cycle " << cycle;
    }
    for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_NE(shown[i], shown[i - 1]);
}

TEST(CameraFlight, OnePathRepeatsAndRequestsASnapshotEachTime) {
    SceneFile scene = sceneWithPaths(1, 4);
    RandomGenerator random(3);
    FrameState frame;
    chooseFirstCamera(scene, random, 1);
    int cuts = 0, captures = 0;
    for (int i = 0; i < 400; ++i) {
        CameraPath& path = scene.cameras[static_cast<std::size_t>(scene.currentCamera)];
        updateCamera(path, scene.cameraKeyT, 1.0f, frame.captureRequested);
        if (frame.captureRequested) {
            ++captures;
            // The flag is a request that the test clears in place of its consumer, so that the
            // next one can be counted.
            frame.captureRequested = false;
        }
        if (path.finished) {
            nextCamera(scene, frame, random, 5);
            ++cuts;
            EXPECT_EQ(scene.currentCamera, 0);
        }
    }
    // Four keys make two segments, 28 updates a flight, so 400 updates hold 14 whole flights.
    EXPECT_GT(cuts, 5);
    EXPECT_GE(captures, cuts);
}

TEST(CameraFlight, ThreeHundredKeysEndAfter298Segments) {
    CameraPath path = straightPath(300);
    float keyT = 0.0f;
    bool capture = false;
    int frames = 0, captures = 0, highestKey = 0;
    while (!path.finished) {
        updateCamera(path, keyT, 1.0f, capture);
        ++frames;
        if (capture) {
            ++captures;
            EXPECT_EQ(path.currentKey, 297);
            capture = false;
        }
        if (!path.finished) highestKey = std::max(highestKey, path.currentKey);
    }
    // 14 frames of delta 1 per segment (0.075 * 14 first passes 1).
    EXPECT_EQ(frames, 298 * 14);
    EXPECT_EQ(highestKey, 297);  // the last segment blends 297 into 298
    EXPECT_EQ(captures, 1);
    EXPECT_EQ(path.currentKey, 0);
    EXPECT_EQ(path.position, (Vec3{0, 0, 0}));

    // In ticks: with small steps a segment lasts 1 / 0.075 = 13.3 ticks.
    CameraPath fine = straightPath(300);
    float ticks = 0.0f;
    keyT = 0.0f;
    while (!fine.finished) {
        updateCamera(fine, keyT, 0.05f, capture);
        ticks += 0.05f;
    }
    // A step of 0.05 adds 0.00375 to keyT, so a segment takes 267 updates, or 13.35 ticks, and the
    // flight about 3978. The exact 298 / 0.075 is 3973, and the tolerance covers the rounding up
    // in each segment.
    EXPECT_NEAR(ticks, 3973.0f, 20.0f);
}

TEST(CameraFlight, AHugeDeltaAdvancesOneKeyAndDeltaZeroRepeatsTheCapture) {
    CameraPath path = straightPath(10);
    float keyT = 0.0f;
    bool capture = false;
    // Taken literally, 1000 ticks would cross 75 segments. One update crosses one at most and
    // starts the next at 0, dropping the excess.
    updateCamera(path, keyT, 1000.0f, capture);
    EXPECT_EQ(path.currentKey, 1);
    EXPECT_EQ(keyT, 0.0f);
    updateCamera(path, keyT, 1000.0f, capture);
    EXPECT_EQ(path.currentKey, 2);

    CameraPath still = straightPath(10);
    still.currentKey = 7;  // K - 3
    keyT = 0.0f;
    for (int i = 0; i < 3; ++i) {
        capture = false;
        // Delta 0 holds the flight at the start of its last segment and each update there asks
        // again, so one flight can yield several requests while time stands still.
        updateCamera(still, keyT, 0.0f, capture);
        EXPECT_TRUE(capture);
        EXPECT_EQ(still.position, (Vec3{70, 0, 0}));
    }
}

TEST(CameraFlight, ShortPathsFinishAfterTheirOnlySegmentOrAtOnce) {
    // Pairs of keys and expected updates. One or two keys leave no segment to blend, so the first
    // update finishes the path; three keys leave 3 - 2 = 1 segment of 14. The limit of 100 ends
    // the loop if a path does not finish.
    const std::pair<int, int> cases[] = {{1, 1}, {2, 1}, {3, 14}};
    for (const auto& [keys, updates] : cases) {
        CameraPath path = straightPath(keys);
        float keyT = 0.0f;
        bool capture = false;
        int count = 0;
        while (!path.finished && count < 100) {
            updateCamera(path, keyT, 1.0f, capture);
            ++count;
        }
        EXPECT_EQ(count, updates) << keys << " keys";
    }
}

TEST(CameraFlight, ViewFollowsTheConjugatedRotationAndFieldOfView) {
    // A stored rotation of 90 degrees about Z, conjugated on reading.
    const float h = 0.70710678f;
    CameraPath path = readCameraPath({Vec3{0, 0, 0}, Vec3{0, 0, 0}, Vec3{0, 0, 0}},
                                     {Quat{0, 0, h, h}, Quat{0, 0, h, h}, Quat{0, 0, h, h}}, {1.0f, 3.0f, 1.0f});
    EXPECT_EQ(path.keyRotations[0], (Quat{0, 0, -h, h}));
    float keyT = 0.5f;
    bool capture = false;
    // Delta 0 leaves keyT at 0.5, halfway from field of view 1 to 3, hence the 2 expected.
    updateCamera(path, keyT, 0.0f, capture);
    EXPECT_FLOAT_EQ(path.fovY, 2.0f * kFovToDegrees);
    // forward (0, 0, -1) stays; up (0, 1, 0) turns by -90 degrees about Z to (1, 0, 0).
    EXPECT_NEAR(path.forward.z, -1.0f, 1e-5f);
    EXPECT_NEAR(path.up.x, 1.0f, 1e-5f);
    EXPECT_NEAR(path.up.y, 0.0f, 1e-5f);
}

TEST(CameraFlight, TheFrameStepRequestsTheSnapshotThenCutsAndAPinnedSeedRepeatsTheFlight) {
    auto fly = [](std::uint32_t timerStart) {
        SceneFile scene = sceneWithPaths(5, 4);
        FakePlatform platform;
        platform.millisecondTimer = timerStart;
        VertexPool pool;
        // The 42 pins the seed, so the timer value passed to chooseFirstCamera must not change the
        // order.
        RandomGenerator random(0, 42u);
        SceneFrameContext context{pool, random, platform, {}};
        chooseFirstCamera(scene, random, platform.milliseconds());
        std::vector<int> order{scene.currentCamera};
        FrameState frame;
        int captures = 0;
        // Each path lasts 2 segments of 14 frames, so this covers 12 whole flights: 12 snapshots
        // and 12 cuts, which with the first camera make the 13 entries checked below.
        for (int i = 0; i < 28 * 12; ++i) {
            const int before = scene.currentCamera;
            advanceFlight(scene, frame, context);
            if (frame.captureRequested) {
                ++captures;
                frame.captureRequested = false;
                EXPECT_EQ(scene.currentCamera, before) << "the snapshot comes before the cut";
            }
            if (scene.currentCamera != before) order.push_back(scene.currentCamera);
        }
        EXPECT_EQ(captures, 12);
        return order;
    };
    const std::vector<int> first = fly(1000);
    EXPECT_EQ(first.size(), 13u);
    EXPECT_EQ(fly(987654), first) << "with a pinned seed the timer does not matter";
}

}  // namespace
}  // namespace veldmoor
