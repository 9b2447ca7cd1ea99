// flight-cuts: the frames at which a run at a fixed delta cuts from one camera path to
// the next, worked out from the scene's camera keys with the saver's own frame clock and
// flight (no window, no GL), so captures can land on the last clear frame of each path.
//
//   flight-cuts --fixed-delta D [--paths N] SCENE.bss
//
// Prints one line per path flown, in the order of the run: the frame that shows the
// path's first key and the path's last clear frame (the one before the cut, whose view
// the cross-fade starts from). Frames count from 1, as --capture-frames does. N defaults
// to the number of cameras (one cycle). The order of the paths is the run's random choice,
// which the particles' draws also move; the frames do not depend on it as long as every
// path has the same number of keys, so scenes whose paths differ in length are refused.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "models/vertex_pool.h"
#include "platform/fake/fake_platform.h"
#include "scene/camera_flight.h"
#include "scene/frame_state.h"
#include "scene/render_scene.h"
#include "scene/scene_file.h"
#include "scene/scene_reader.h"
#include "shell/frame_timer.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: flight-cuts --fixed-delta D [--paths N] SCENE.bss\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace veldmoor;
    float fixedDelta = 0.0f;
    long paths = 0;
    std::string scenePath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--fixed-delta" && i + 1 < argc) {
            fixedDelta = std::strtof(argv[++i], nullptr);
        } else if (arg == "--paths" && i + 1 < argc) {
            paths = std::strtol(argv[++i], nullptr, 10);
        } else if (!arg.empty() && arg[0] != '-' && scenePath.empty()) {
            scenePath = arg;
        } else {
            return usage();
        }
    }
    if (fixedDelta <= 0.0f || scenePath.empty()) return usage();

    std::ifstream file(scenePath, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const SceneReadResult read = readSceneFile(bytes, scenePath);
    if (!read.ok || read.records.cameras.empty()) {
        std::fprintf(stderr, "flight-cuts: %s holds no camera path\n", scenePath.c_str());
        return 1;
    }
    SceneFile scene;
    for (const SceneCameraRecord& c : read.records.cameras) {
        if (c.positions.size() != read.records.cameras.front().positions.size()) {
            std::fprintf(stderr, "flight-cuts: the camera paths differ in length, so the cuts depend on their order\n");
            return 1;
        }
        scene.cameras.push_back(readCameraPath(c.positions, c.rotations, c.fovs));
    }
    if (paths <= 0) paths = static_cast<long>(scene.cameras.size());

    // The saver's virtual clock: a counter at 55 MHz advanced by D million counts on every
    // read, which the frame clock turns into a raw step of D ticks.
    FakePlatform platform;
    platform.frequency = 55'000'000;
    platform.counterStepPerQuery = static_cast<std::int64_t>(fixedDelta * 1'000'000.0);
    VertexPool pool;
    RandomGenerator random(1, 1);
    SceneFrameContext context{pool, random, platform, {}};
    chooseFirstCamera(scene, random, platform.milliseconds());

    // The frame loop's order: the clock, then the flight (renderFrame, renderScene).
    FrameTimer timer;
    startFrameTimer(timer);
    startFrameClock(timer, platform);
    FrameState frame;
    long long first = 1;
    long shown = 0;
    for (long long number = 1; shown < paths; ++number) {
        updateFrameTimer(timer, platform);
        frame.delta = timer.delta;
        const std::int32_t camera = scene.currentCamera;
        const std::int32_t keyBefore = scene.cameras[static_cast<std::size_t>(camera)].currentKey;
        advanceFlight(scene, frame, context);
        frame.captureRequested = false;
        // A cut starts the new path from key 0, so its key falls back (one path repeats itself).
        const bool cut = scene.currentCamera != camera ||
                         scene.cameras[static_cast<std::size_t>(camera)].currentKey < keyBefore;
        if (cut) {
            std::printf("%lld %lld\n", first, number - 1);
            first = number;
            ++shown;
        }
        if (number > 1'000'000'000LL) return 1;  // a delta too small to move the camera
    }
    return 0;
}
