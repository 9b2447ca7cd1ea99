// Scene update and visibility (no GL drawing) on chains of 10, 100 and 1,000 rooms whose
// doorways zig-zag, so that only a few rooms are visible from any one of them. Prints
// the cost per frame of the largest chain against the smallest, measured in one run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "scene/scene_graph.h"
#include "scene/visibility.h"

namespace veldmoor {
namespace {

constexpr float kRoomLength = 1000.0f;

// Room i spans x from 1000 i to 1000 (i + 1); its doorway to room i + 1 sits at the
// far wall, 200 units left or right of the axis in turn. Each room holds two meshes,
// two static instances, a levitating keyframed instance and an emitter.
std::unique_ptr<SceneFile> chainOfRooms(int rooms) {
    auto scene = std::make_unique<SceneFile>();
    auto add = [&](const std::string& name, const std::string& parent, Vec3 lo, Vec3 hi) -> SceneObject& {
        auto object = std::make_unique<SceneObject>();
        object->name = name;
        object->parentName = parent;
        object->isRoom = parent == "Scene Root";
        object->boundsMin = lo;
        object->boundsMax = hi;
        object->center = (lo + hi) * 0.5f;
        object->faceGroups.push_back(FaceGroup{});
        scene->objects.push_back(std::move(object));
        return *scene->objects.back();
    };
    for (int i = 0; i < rooms; ++i) {
        const float x0 = kRoomLength * static_cast<float>(i);
        const std::string room = "room" + std::to_string(i);
        add(room, "Scene Root", {x0, -500, -200}, {x0 + kRoomLength, 500, 200});
        add(room + " floor", room, {x0, -500, -200}, {x0 + kRoomLength, 500, -190});
        for (int k = 0; k < 3; ++k) {
            SceneObject& desk = add(room + " desk" + std::to_string(k), room, {}, {});
            desk.isStaticInstance = true;
            desk.radius = 1000.0f;
            desk.center = Vec3{x0 + 300.0f * static_cast<float>(k + 1), 0, 0};
            if (k == 2) {
                desk.hasKeys = true;
                desk.keyCount = 3;
                desk.keyPositions = {desk.center, desk.center + Vec3{0, 0, 50}, desk.center};
                desk.keyRotations.resize(3);
            }
        }
        auto node = std::make_unique<MarkerNode>();
        node->name = "emit fire";
        node->nameSuffix = "fire";
        node->parentName = room;
        node->type = 2;
        node->worldPosition = Vec3{x0 + 500, 0, 0};
        scene->nodes.push_back(std::move(node));
        if (i + 1 < rooms) {
            const float side = i % 2 == 0 ? 420.0f : -420.0f;
            for (int direction = 0; direction < 2; ++direction) {
                auto portal = std::make_unique<Portal>();
                portal->roomName = direction == 0 ? room : "room" + std::to_string(i + 1);
                portal->targetName = direction == 0 ? "room" + std::to_string(i + 1) : room;
                const Vec3 c{x0 + kRoomLength, side, 0};
                portal->points = {c + Vec3{0, -50, -100}, c + Vec3{0, 50, -100}, c + Vec3{0, 50, 100},
                                  c + Vec3{0, -50, 100}};
                portal->triangles = {{0, 1, 2}, {0, 2, 3}};
                portal->pointCount = 4;
                portal->triangleCount = 2;
                portal->centroid = c;
                portal->normal = direction == 0 ? Vec3{-1, 0, 0} : Vec3{1, 0, 0};
                scene->portals.push_back(std::move(portal));
            }
        }
    }
    linkScene(*scene, false);
    return scene;
}

// One frame of the scene without drawing: the reset, the keyframed objects (when
// withKeyframes) and the frustum visibility with the emitter pass.
void sceneFrame(benchmark::State& state, bool withKeyframes) {
    const int rooms = static_cast<int>(state.range(0));
    auto scene = chainOfRooms(rooms);
    // The camera stands in the middle of the chain looking down it.
    CameraPath camera;
    camera.position = Vec3{kRoomLength * static_cast<float>(rooms / 2) + 100.0f, 0, 0};
    camera.forward = Vec3{1, 0, 0};
    camera.up = Vec3{0, 0, 1};
    camera.fovY = 60.0f;
    int emitted = 0;
    const EmitFunction emit = [&emitted](const MarkerNode&) { ++emitted; };
    for (auto _ : state) {
        beginFrame(*scene);
        scene->counters = SceneCounters{};
        if (withKeyframes) {
            for (SceneObject* object : scene->keyframedObjects) updateKeyframes(*object, 1.0f);
        }
        frustumVisibility(*scene, camera, emit);
        benchmark::DoNotOptimize(scene->visibleObjects.data());
    }
    state.counters["visibleObjects"] = static_cast<double>(scene->visibleObjects.size());
    state.counters["portalsPassed"] = scene->counters.portalsPassed;
    state.counters["objects"] = static_cast<double>(scene->objects.size());
}
void visibility(benchmark::State& state) { sceneFrame(state, false); }
void updateAndVisibility(benchmark::State& state) { sceneFrame(state, true); }
BENCHMARK(visibility)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(updateAndVisibility)->Arg(10)->Arg(100)->Arg(1000);

// Keeps the console output and remembers the time per iteration of each run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) nanoseconds[run.benchmark_name()] = run.GetAdjustedCPUTime();
    }
    std::map<std::string, double> nanoseconds;
};

}  // namespace
}  // namespace veldmoor

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    veldmoor::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& ns = reporter.nanoseconds;
    for (const char* name : {"visibility", "updateAndVisibility"}) {
        const auto small = ns.find(std::string(name) + "/10");
        const auto large = ns.find(std::string(name) + "/1000");
        if (small == ns.end() || large == ns.end()) continue;
        std::printf("%s: ratio 1000 rooms / 10 rooms %.2f (%.0f ns vs %.0f ns per frame)\n", name,
                    large->second / small->second, large->second, small->second);
    }
    benchmark::Shutdown();
    return 0;
}
