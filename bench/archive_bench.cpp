// Archive benchmarks: RAR 2.0 decoding against zlib inflate (deflate level 6) on the
// same media-like data, and the lookup of the last entry of a 150-entry stored archive
// against the first. Prints the ratios after the runs.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "assets/pak_archive.h"
#include "assets/rar20_unpacker.h"
#include "tools/assets/rar20_packer.h"
#include "tools/assets/rar_writer.h"

namespace veldmoor {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Textures (lit RGBA with grain), soft-edged glyphs and text: what the archives carry.
Bytes mediaLikeData() {
    std::mt19937 rng(5);
    Bytes b;
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x) {
            double shade = 0.5 + 0.5 * std::sin(x * 0.031) * std::cos(y * 0.047);
            int grain = int(rng() % 9) - 4;
            b.push_back(std::uint8_t(40 + 150 * shade + grain));
            b.push_back(std::uint8_t(30 + 120 * shade + grain));
            b.push_back(std::uint8_t(20 + 90 * shade + grain));
            b.push_back(255);
        }
    for (int g = 0; g < 16; ++g)
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                double r = std::hypot((x - 31.5) / (14.0 + g), (y - 31.5) / 28.0);
                double a = std::max(0.0, 1.0 - std::abs(r - 0.8) * 8.0);
                std::uint8_t alpha = std::uint8_t(255 * std::min(a, 1.0));
                b.insert(b.end(), {std::uint8_t(alpha ? 255 : 0), std::uint8_t(alpha ? 255 : 0),
                                   std::uint8_t(alpha ? 255 : 0), alpha});
            }
    static const char* words[] = {"the ", "orrery ", "turns ", "slowly ", "in ", "a ", "domed ", "chamber, ",
                                  "while ", "candles ", "flicker.\n", "Books ", "levitate ", "above ", "desks ",
                                  "0.125 ", "-3.5 ", "Textures/tex_", "wood", "stone", ".tga\n"};
    std::size_t textEnd = b.size() + (1 << 20);
    while (b.size() < textEnd) {
        const char* w = words[rng() % 21];
        b.insert(b.end(), w, w + std::strlen(w));
    }
    return b;
}

struct Fixture {
    Bytes data = mediaLikeData();
    Bytes rar = Rar20Packer().pack(data, false);
    Bytes deflated;
    Fixture() {
        z_stream z{};
        deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
        deflated.resize(deflateBound(&z, data.size()));
        z.next_in = data.data();
        z.avail_in = uInt(data.size());
        z.next_out = deflated.data();
        z.avail_out = uInt(deflated.size());
        deflate(&z, Z_FINISH);
        deflated.resize(z.total_out);
        deflateEnd(&z);
    }
};

const Fixture& fixture() {
    static const Fixture f;
    return f;
}

void BM_Rar20Decode(benchmark::State& state) {
    const Fixture& f = fixture();
    Bytes out(f.data.size());
    RarUnpacker unpacker;
    unpacker.allocate();
    for (auto _ : state) {
        RarSink sink{out.data(), std::uint32_t(out.size()), 0};
        unpacker.unpack(f.rar, std::uint32_t(out.size()), false, sink);
        benchmark::DoNotOptimize(out.data());
        if (sink.written != out.size() || out != f.data) state.SkipWithError("RAR 2.0 output differs");
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * f.data.size()));
}
BENCHMARK(BM_Rar20Decode)->Unit(benchmark::kMillisecond);

void BM_ZlibInflate(benchmark::State& state) {
    const Fixture& f = fixture();
    Bytes out(f.data.size());
    for (auto _ : state) {
        z_stream z{};
        inflateInit2(&z, -15);
        z.next_in = const_cast<Bytef*>(f.deflated.data());
        z.avail_in = uInt(f.deflated.size());
        z.next_out = out.data();
        z.avail_out = uInt(out.size());
        inflate(&z, Z_FINISH);
        inflateEnd(&z);
        benchmark::DoNotOptimize(out.data());
        if (z.total_out != out.size() || out != f.data) state.SkipWithError("inflate output differs");
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * f.data.size()));
}
BENCHMARK(BM_ZlibInflate)->Unit(benchmark::kMillisecond);

struct LookupFixture {
    Bytes archive;
    PakArchive pak;
    LookupFixture() {
        std::vector<RarSource> sources;
        std::mt19937 rng(3);
        for (int i = 0; i < 150; ++i) {
            Bytes bytes(4096 + rng() % 60000);
            for (auto& x : bytes) x = std::uint8_t(rng());
            sources.push_back({"Textures/tex_" + std::to_string(i) + ".tga", std::move(bytes)});
        }
        archive = writeRarArchive(sources);
        pak.bind(archive, {});
    }
};

const LookupFixture& lookupFixture() {
    static const LookupFixture f;
    return f;
}

void BM_LookupLastOf150(benchmark::State& state) {
    const PakArchive& pak = lookupFixture().pak;
    for (auto _ : state) {
        PakFile f = pak.openFile("textures/TEX_149.tga");
        benchmark::DoNotOptimize(f.data.get());
        if (!f) state.SkipWithError("not found");
    }
}
BENCHMARK(BM_LookupLastOf150)->Unit(benchmark::kMicrosecond);

void BM_LookupFirstOf150(benchmark::State& state) {
    const PakArchive& pak = lookupFixture().pak;
    for (auto _ : state) {
        PakFile f = pak.openFile("textures/TEX_0.tga");
        benchmark::DoNotOptimize(f.data.get());
        if (!f) state.SkipWithError("not found");
    }
}
BENCHMARK(BM_LookupFirstOf150)->Unit(benchmark::kMicrosecond);

// Keeps the seconds per iteration of each run to print the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (!r.error_occurred && r.run_type == Run::RT_Iteration)
                seconds[r.benchmark_name()] = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
    }
};

}  // namespace
}  // namespace veldmoor

int main(int argc, char** argv) {
    using namespace veldmoor;
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const Fixture& f = fixture();
    auto& s = reporter.seconds;
    if (s.count("BM_Rar20Decode") && s.count("BM_ZlibInflate")) {
        double mb = double(f.data.size()) / 1e6;
        double rar = mb / s["BM_Rar20Decode"], zlib = mb / s["BM_ZlibInflate"];
        std::printf("RAR 2.0 decode / zlib inflate throughput: %.2f (RAR 2.0 %.1f MB/s, zlib %.1f MB/s)\n",
                    rar / zlib, rar, zlib);
        std::printf("compressed size / original: RAR 2.0 %.3f, deflate level 6 %.3f (%zu bytes of data)\n",
                    double(f.rar.size()) / f.data.size(), double(f.deflated.size()) / f.data.size(), f.data.size());
    }
    if (s.count("BM_LookupLastOf150") && s.count("BM_LookupFirstOf150"))
        std::printf("lookup of the last of 150 stored entries / the first: %.2f (last %.2f us, first %.2f us)\n",
                    s["BM_LookupLastOf150"] / s["BM_LookupFirstOf150"], s["BM_LookupLastOf150"] * 1e6,
                    s["BM_LookupFirstOf150"] * 1e6);
    benchmark::Shutdown();
    return 0;
}
