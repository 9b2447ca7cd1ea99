// CPU skinning of an animated model the size of the greenhouse plants (359 vertices,
// 692 triangles, 40 bones in a chain, 300 frames), per vertex and frame, next to a
// reference: the same vertices and corners moved rigidly by one matrix.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>

#include "models/animated_model.h"
#include "tests/support/bsa_fixture.h"

namespace veldmoor {
namespace {

// Builds one synthetic skinned model in memory and times two loops over it: the model's own
// advance, and a hand-written pass that moves the same data by a single matrix. Both loops get
// their model from makePlant and report a counter named perVertex. The reporter stores that
// counter under the benchmark's function name while the runs execute, and main then looks both
// names up to print their ratio, so the names in main must match the functions.
constexpr int vertexCount = 359;
constexpr int faceCount = 692;
constexpr int uvCount = 587;
constexpr int boneCount = 40;
constexpr int frameCount = 300;

// Three rows of a rotation about z, then the translation (0, 0, rise). Angle 0 gives the identity
// rotation, which makePlant uses for the bones' rest pose.
std::array<float, 12> swayFrame(float angle, float rise) {
    const float c = std::cos(angle), s = std::sin(angle);
    return {c, s, 0, -s, c, 0, 0, 0, 1, 0, 0, rise};
}

AnimatedModel makePlant() {
    // The fixed seed gives both benchmarks the same geometry, so their times can be compared.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    test::BsaMesh m;
    for (int v = 0; v < vertexCount; ++v) {
        m.positions.insert(m.positions.end(), {unit(random) * 4 - 2, unit(random) * 4 - 2, unit(random) * 400});
        // The 0.1 added to the first weight keeps the sum of a vertex's three weights above zero,
        // whatever is drawn.
        m.weights.insert(m.weights.end(), {unit(random) + 0.1f, unit(random), unit(random)});
        for (int k = 0; k < 3; ++k) m.boneIndices.push_back(static_cast<float>(random() % boneCount));
    }
    for (int f = 0; f < faceCount; ++f) {
        for (int k = 0; k < 3; ++k) m.faces.push_back(static_cast<float>(random() % vertexCount));
        for (int k = 0; k < 3; ++k) m.uvFaces.push_back(static_cast<float>(random() % uvCount));
        // Normals are stored per face corner, not per vertex: 3 * 692 = 2076 of them, which the
        // rigid reference indexes by corner.
        for (int k = 0; k < 3; ++k) m.normals.insert(m.normals.end(), {0, 0, 1});
    }
    for (int t = 0; t < uvCount; ++t) m.uvs.insert(m.uvs.end(), {unit(random), unit(random), 0});
    std::vector<test::BsaTrack> tracks;
    // Each bone after the first names the one before it as its parent and sits 10 units along z
    // from it, so at rest bone 39 is 390 units from bone 0.
    for (int b = 0; b < boneCount; ++b) {
        m.bones.push_back({swayFrame(0, b == 0 ? 0 : 10), "Bone" + std::to_string(b),
                           b == 0 ? "Scene Root" : "Bone" + std::to_string(b - 1)});
        test::BsaTrack track{b, {}};
        for (int f = 0; f < frameCount; ++f) {
            // Every bone swings by at most 0.05 radians, 0.3 radians of phase ahead of its parent,
            // so the chain bends as a wave instead of turning stiffly.
            track.frames.push_back(swayFrame(0.05f * std::sin(f * 0.02f + b * 0.3f), b == 0 ? 0 : 10));
        }
        tracks.push_back(track);
    }
    const auto mesh = test::writeBsaMesh(m);
    const auto animation = test::writeBsaAnimation(frameCount, tracks);
    AnimatedModel model;
    // The callbacks serve the model from memory: the mesh for its exact path, the animation for
    // any other, and a constant texture id, so no files or GL textures are needed.
    model.load(
        "plant",
        [&](std::string_view path) { return test::pakFileOf(path == "Models/plant.BSA" ? mesh : animation); },
        [](const std::string&) { return TextureId{1}; });
    model.startPlayback();
    return model;
}

// One frame of playback, pose, skinning, normals and corners.
void BM_SkinningPerVertexFrame(benchmark::State& state) {
    AnimatedModel model = makePlant();
    for (auto _ : state) {
        model.advance(1.0f);
        benchmark::DoNotOptimize(model.drawCorners.data());
        benchmark::ClobberMemory();
    }
    // Rate and invert together turn the vertex total into seconds per vertex: 1000 iterations in
    // 3.59 ms are 359,000 vertices, so 10 ns each.
    state.counters["perVertex"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * vertexCount,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SkinningPerVertexFrame);

// Reference: every vertex through one rigid matrix, and the same corners built.
void BM_RigidReferencePerVertexFrame(benchmark::State& state) {
    AnimatedModel model = makePlant();
    Mat4 m;
    // A half angle of 0.1 makes this a turn of 0.2 radians about z.
    m.fromQuat({0, 0, std::sin(0.1f), std::cos(0.1f)});
    m[3] = 1;
    // The corner indices are converted to integers before the timed loop, so that cost stays out
    // of the reference. Corner i = 7 is corner 1 of face 2.
    std::vector<std::int32_t> cornerVertices(3 * faceCount), cornerUvs(3 * faceCount);
    for (std::size_t i = 0; i < cornerVertices.size(); ++i) {
        cornerVertices[i] = static_cast<std::int32_t>((&model.faces[i / 3].x)[i % 3]);
        cornerUvs[i] = static_cast<std::int32_t>((&model.uvFaces[i / 3].x)[i % 3]);
    }
    for (auto _ : state) {
        for (int v = 0; v < vertexCount; ++v) {
            const Vec3 p = model.positions[static_cast<std::size_t>(v)];
            model.skinnedPositions[static_cast<std::size_t>(v)] = {m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3],
                                                                    m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
                                                                    m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]};
        }
        // Corners copy the moved positions, so this loop must follow the one over the vertices.
        for (std::size_t i = 0; i < cornerVertices.size(); ++i) {
            const Vec3 n = model.normals[i];
            // Normals are directions, so the translation in m[3], m[7] and m[11] is left out.
            model.skinnedNormals[i] = {m[0] * n.x + m[1] * n.y + m[2] * n.z, m[4] * n.x + m[5] * n.y + m[6] * n.z,
                                       m[8] * n.x + m[9] * n.y + m[10] * n.z};
            model.drawCorners[i].position = model.skinnedPositions[static_cast<std::size_t>(cornerVertices[i])];
            const Vec3 uv = model.uvs[static_cast<std::size_t>(cornerUvs[i])];
            model.drawCorners[i].u = uv.x;
            model.drawCorners[i].v = uv.y;
        }
        benchmark::DoNotOptimize(model.drawCorners.data());
        benchmark::ClobberMemory();
    }
    state.counters["perVertex"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * vertexCount,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RigidReferencePerVertexFrame);

// Keeps the per-vertex figure of each run besides printing it as usual.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const auto found = run.counters.find("perVertex");
            // Aggregate rows such as mean or median are skipped; with repetitions, the last one
            // reported is kept.
            if (found != run.counters.end() && run.run_type == Run::RT_Iteration) {
                perVertex[run.run_name.function_name] = found->second.value;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> perVertex;  // seconds per vertex and frame
};

}  // namespace
}  // namespace veldmoor

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    veldmoor::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto skinned = reporter.perVertex.find("BM_SkinningPerVertexFrame");
    const auto rigid = reporter.perVertex.find("BM_RigidReferencePerVertexFrame");
    // A benchmark filter can leave either run out; then no ratio is printed.
    if (skinned != reporter.perVertex.end() && rigid != reporter.perVertex.end() && rigid->second > 0) {
        std::printf("skinning / rigid reference: %.2fx (%.1f ns vs %.1f ns per vertex and frame)\n",
                    skinned->second / rigid->second, skinned->second * 1e9, rigid->second * 1e9);
    }
    benchmark::Shutdown();
    return 0;
}
