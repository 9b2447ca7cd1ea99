// Particle stepping cost: one step per live particle (billboards and streaks) against a
// loop that only writes the same quads, and the cost of a frame once the emission limit
// holds the vertex array at 80,000 vertices (step, refused emissions, and the draw when
// a display is there). Prints the ratios after the table.
#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "scene/particle_manager.h"
#include "tests/support/gl_test_context.h"

namespace veldmoor {
namespace {

// A layer that neither fades nor shrinks, so its particles live for the whole run.
ParticleLayer steadyLayer(std::int32_t kind, std::int32_t count) {
    ParticleLayer layer;
    layer.kind = kind;
    layer.particleCount = count;
    layer.textureName = "white.bmp";
    layer.spawnBox = {200, 200, 200};
    layer.velocityBase = {0, 0, 1};
    layer.velocityRandom = kind == particleKindStreak ? Vec3{0, 0, 1} : Vec3{50, 50, 50};
    layer.sizeBase = {2, 0.5f, 0};
    layer.alphaBase = 50;
    layer.alphaPeak = 100;
    layer.srcBlend = GL_SRC_ALPHA;
    layer.dstBlend = GL_ONE;
    return layer;
}

// A manager whose only system, "steady", holds one layer of the given kind and count.
std::unique_ptr<ParticleManager> steadyManager(std::int32_t kind, std::int32_t count, TextureId texture = 1) {
    auto manager = std::make_unique<ParticleManager>(ParticleFileSource{}, ParticleTextureSource{});
    ParticleSystem system;
    system.layers.push_back(steadyLayer(kind, count));
    system.layers[0].texture = texture;
    manager->cache.systems["steady"] = system;
    const float lookAlongY[16] = {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1};  // Z up
    manager->setCameraVectors(lookAlongY);
    return manager;
}

// Emits bursts of 100 particles at spread-out markers until the step reaches the
// emission limit.
void fillToLimit(ParticleManager& manager, RandomGenerator& random) {
    MarkerNode marker;
    marker.nameSuffix = "steady";
    for (int i = 0; manager.vertexCounter < ParticleManager::emissionLimit; ++i) {
        marker.worldPosition = {float(i % 40) * 10, 500, float(i / 40) * 10};
        manager.emit(marker, {}, random);
        manager.updateParticles(2.0f);
    }
}

void stepPerParticle(benchmark::State& state, std::int32_t kind) {
    const auto live = static_cast<std::int32_t>(state.range(0));
    auto manager = steadyManager(kind, 100);
    RandomGenerator random(5);
    MarkerNode marker;
    marker.nameSuffix = "steady";
    for (std::int32_t i = 0; i < live / 100; ++i) manager->emit(marker, {}, random);
    manager->stepDelta = 1.5f;
    manager->stepAll();
    for (auto _ : state) {
        manager->stepAll();
        benchmark::DoNotOptimize(manager->vertices.data());
    }
    state.SetItemsProcessed(state.iterations() * manager->liveParticles());
    state.counters["live"] = manager->liveParticles();
}

void BM_StepBillboards(benchmark::State& state) { stepPerParticle(state, particleKindBillboard); }
void BM_StepStreaks(benchmark::State& state) { stepPerParticle(state, particleKindStreak); }

// The reference: the same number of quads written from flat positions, no physics.
void BM_WriteQuadsOnly(benchmark::State& state) {
    const auto live = static_cast<std::size_t>(state.range(0));
    std::vector<Vec3> positions(live, Vec3{1, 2, 3});
    std::vector<ParticleVertex> vertices(ParticleManager::vertexCapacity);
    const Vec3 sum{1, 0, 1};
    const Vec3 diff{1, 0, -1};
    for (auto _ : state) {
        ParticleVertex* v = vertices.data();
        for (const Vec3& p : positions) {
            const Vec3 c[4] = {p - sum, p + diff, p + sum, p - diff};
            for (int i = 0; i < 4; ++i, ++v) {
                v->position[0] = c[i].x;
                v->position[1] = c[i].y;
                v->position[2] = c[i].z;
                v->colour[3] = 0.5f;
                v->texCoord[0] = float(i & 1);
                v->texCoord[1] = float(i >> 1);
            }
        }
        benchmark::DoNotOptimize(vertices.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(live));
}

// One frame at the limit with delta 2.0: every frame steps; 40 emitters are refused.
void BM_FrameAtEmissionLimit(benchmark::State& state) {
    auto manager = steadyManager(particleKindBillboard, 100);
    RandomGenerator random(5);
    fillToLimit(*manager, random);
    MarkerNode marker;
    marker.nameSuffix = "steady";
    for (auto _ : state) {
        for (int i = 0; i < 40; ++i) manager->emit(marker, {}, random);
        manager->updateParticles(2.0f);
    }
    state.counters["vertices"] = manager->vertexCounter;
}

// The same frame plus the draw, on a GL context when a display is there.
void BM_FrameAtEmissionLimitWithDraw(benchmark::State& state) {
    test::GlTestContext gl(640, 480);
    if (!gl.ok()) {
        state.SkipWithError("no GL context");
        return;
    }
    const std::uint8_t texel[4] = {255, 255, 255, 255};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-1, 1, -0.75, 0.75, 1, 2000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(-90, 1, 0, 0);  // Z up, looking along +y
    glTranslatef(-200, 0, -200);
    auto manager = steadyManager(particleKindBillboard, 100, texture);
    RandomGenerator random(5);
    fillToLimit(*manager, random);
    for (auto _ : state) {
        manager->updateParticles(2.0f);
        manager->drawParticles();
        glFinish();
    }
    state.counters["vertices"] = manager->vertexCounter;
    glDeleteTextures(1, &texture);
}

BENCHMARK(BM_StepBillboards)->Arg(2000)->Arg(20000);
BENCHMARK(BM_StepStreaks)->Arg(2000)->Arg(20000);
BENCHMARK(BM_WriteQuadsOnly)->Arg(2000)->Arg(20000);
BENCHMARK(BM_FrameAtEmissionLimit);
BENCHMARK(BM_FrameAtEmissionLimitWithDraw)->Unit(benchmark::kMillisecond);

// Keeps the real time per iteration of every run, for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (!run.error_occurred) times[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
    }
    std::map<std::string, double> times;
};

}  // namespace
}  // namespace veldmoor

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    veldmoor::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& t = reporter.times;
    for (const char* live : {"2000", "20000"}) {
        const std::string reference = std::string("BM_WriteQuadsOnly/") + live;
        for (const char* kind : {"BM_StepBillboards/", "BM_StepStreaks/"}) {
            const std::string step = kind + std::string(live);
            if (t.count(step) && t.count(reference)) {
                std::printf("ratio %s / %s: %.2f\n", step.c_str(), reference.c_str(), t[step] / t[reference]);
            }
        }
    }
    benchmark::Shutdown();
    return 0;
}
