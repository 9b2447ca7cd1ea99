// Archive benchmarks: RAR 2.0 decoding against zlib inflate (deflate level 6) on the
// same media-like data, and the lookup of the last entry of a 150-entry stored archive
// against the first. Prints the ratios after the runs.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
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

// A Targa-like picture: 18-byte header, RGBA pixels, 26-byte footer.
Bytes picture(int w, int h, const std::function<void(int, int, std::uint8_t*)>& pixel) {
    // Header fields not set below stay zero, so the picture has no id field and no colour map, and
    // its pixels start right at byte 18.
    Bytes b(18, 0);
    b[2] = 2;
    // Both sides are stored low byte first: a width of 512 becomes the bytes 0 and 2.
    b[12] = std::uint8_t(w), b[13] = std::uint8_t(w >> 8), b[14] = std::uint8_t(h), b[15] = std::uint8_t(h >> 8);
    b[16] = 32;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Not initialised, so the callback must set all four bytes of each pixel.
            std::uint8_t px[4];
            pixel(x, y, px);
            b.insert(b.end(), px, px + 4);
        }
    // Eight zero bytes, the 16 characters of the signature and the full stop make 25; the
    // literal's own terminating zero is the 26th byte, which the insert below counts on.
    const char footer[] = "\0\0\0\0\0\0\0\0TRUEVISION-XFILE.";
    b.insert(b.end(), footer, footer + 26);
    return b;
}

// The clock-glyph archive's kind of content: 16 soft-edged 64 x 64 glyphs (16,428
// bytes each) and a 120 x 120 thumbnail picture (57,644 bytes), one entry each.
std::vector<Bytes> glyphArchiveSet() {
    std::vector<Bytes> set;
    for (int g = 0; g < 16; ++g)
        set.push_back(picture(64, 64, [g](int x, int y, std::uint8_t* px) {
            // Distance from the centre scaled to an ellipse: r is 1 on its edge. The half axes run
            // from 12 to 20 and from 22 to 28 with g, so glyph 7 has 16 by 25.
            double r = std::hypot((x - 31.5) / (12.0 + g % 5 * 2), (y - 31.5) / (22.0 + g % 3 * 3));
            double bar = std::abs(x - 20 - g) < 3 && y > 10 && y < 54 ? 1.0 : 0.0;
            // The ring is full at r = 0.8 and fades to nothing 1/6 to either side: r = 0.85 gives
            // 0.7, an alpha of 178. The upright bar, five columns centred on 20 + g, overrides it
            // wherever it is stronger.
            double a = std::clamp(std::max(1.0 - std::abs(r - 0.8) * 6.0, bar), 0.0, 1.0);
            std::uint8_t alpha = std::uint8_t(255 * a);
            // Fully transparent pixels become four zero bytes, which leaves long equal runs
            // between the strokes.
            px[0] = px[1] = px[2] = alpha ? 255 : 0;
            px[3] = alpha;
        }));
    set.push_back(picture(120, 120, [](int x, int y, std::uint8_t* px) {
        double shade = 0.5 + 0.5 * std::sin(x * 0.05) * std::cos(y * 0.04);
        bool window = (x / 20 + y / 30) % 3 == 0;
        px[0] = std::uint8_t(window ? 220 : 60 + 120 * shade);
        px[1] = std::uint8_t(window ? 200 : 40 + 90 * shade);
        px[2] = std::uint8_t(window ? 150 : 30 + 60 * shade);
        px[3] = 255;
    }));
    return set;
}

// Lit RGBA texture with grain: our encoder codes it in audio blocks.
std::vector<Bytes> textureSet() {
    // The fixed seed gives the same picture in each run, so sizes and timings can be compared. The
    // lambda takes the generator by reference because its state has to advance from pixel to
    // pixel.
    std::mt19937 rng(5);
    return {picture(512, 512, [&rng](int x, int y, std::uint8_t* px) {
        double shade = 0.5 + 0.5 * std::sin(x * 0.031) * std::cos(y * 0.047);
        // One grain value from -4 to 4 is shared by the three colours. The sums stay between 16
        // and 194, so none wraps in the cast to a byte.
        int grain = int(rng() % 9) - 4;
        px[0] = std::uint8_t(40 + 150 * shade + grain);
        px[1] = std::uint8_t(30 + 120 * shade + grain);
        px[2] = std::uint8_t(20 + 90 * shade + grain);
        px[3] = 255;
    })};
}

// One megabyte of 8-bit mono sound (two tones and a little noise): our encoder codes
// it in one-channel audio blocks, where each byte waits on the one before.
std::vector<Bytes> waveformSet() {
    std::mt19937 rng(4);
    Bytes b(1 << 20);
    // The tones swing by at most 70 + 30 and the noise by 3 around 128, so samples stay within 25
    // to 231 and never wrap.
    for (std::size_t i = 0; i < b.size(); ++i)
        b[i] = std::uint8_t(128 + 70 * std::sin(double(i) * 0.013) + 30 * std::sin(double(i) * 0.0021) +
                            int(rng() % 7) - 3);
    return {b};
}

// Strings words picked at random from a small fixed list until there is at least 1 MiB of text.
// The size is tested before each append and the longest word has 13 characters, so the result is
// at most 12 bytes over.
std::vector<Bytes> textSet() {
    static const char* words[] = {"the ", "orrery ", "turns ", "slowly ", "in ", "a ", "domed ", "chamber, ",
                                  "while ", "candles ", "flicker.\n", "Books ", "levitate ", "above ", "desks ",
                                  "0.125 ", "-3.5 ", "Textures/tex_", "wood", "stone", ".tga\n"};
    std::mt19937 rng(6);
    Bytes b;
    while (b.size() < (1u << 20)) {
        // 21 is the length of the list above and has to change with it.
        const char* w = words[rng() % 21];
        b.insert(b.end(), w, w + std::strlen(w));
    }
    return {b};
}

// One data set, each file compressed on its own both ways, checked once before timing.
struct DataSet {
    std::string name;
    // Parallel lists: rar[i] and deflated[i] are the packed forms of files[i].
    std::vector<Bytes> files, rar, deflated;
    std::size_t bytes = 0, rarBytes = 0, deflatedBytes = 0;

    // Packs each file both ways and adds up the sizes for the final report, then decodes every
    // stream once. A mismatch is only reported on stderr; the benchmarks still run.
    DataSet(std::string n, std::vector<Bytes> f) : name(std::move(n)), files(std::move(f)) {
        for (const Bytes& file : files) {
            rar.push_back(Rar20Packer().pack(file, false));
            z_stream z{};
            // The negative window bits select raw deflate with a 32 KiB window and no zlib header
            // or checksum. inflateOne has to pass the same -15.
            deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
            // deflateBound is the worst case for these settings, so the single Z_FINISH call below
            // can complete the stream. The buffer is cut to the real length afterwards.
            Bytes out(deflateBound(&z, uLong(file.size())));
            z.next_in = const_cast<Bytef*>(file.data());
            z.avail_in = uInt(file.size());
            z.next_out = out.data();
            z.avail_out = uInt(out.size());
            deflate(&z, Z_FINISH);
            out.resize(z.total_out);
            deflateEnd(&z);
            deflated.push_back(std::move(out));
            bytes += file.size();
            rarBytes += rar.back().size();
            deflatedBytes += deflated.back().size();
        }
        for (std::size_t i = 0; i < files.size(); ++i) {
            Bytes out(files[i].size());
            RarUnpacker unpacker;
            unpacker.allocate();
            if (!decodeRar(unpacker, i, out) || out != files[i])
                std::fprintf(stderr, "%s: RAR 2.0 stream %zu does not decode to its file\n", name.c_str(), i);
            if (!inflateOne(i, out) || out != files[i])
                std::fprintf(stderr, "%s: deflate stream %zu does not inflate to its file\n", name.c_str(), i);
        }
    }
    // Each file as the archive reader decodes it: a non-solid entry into its buffer.
    bool decodeRar(RarUnpacker& unpacker, std::size_t i, Bytes& out) const {
        RarSink sink{out.data(), std::uint32_t(out.size()), 0};
        unpacker.unpack(rar[i], std::uint32_t(out.size()), false, sink);
        // Checks only the length, which keeps the timed loop cheap; the constructor compares the
        // contents.
        return sink.written == out.size();
    }
    // The size of out is the expected unpacked size, so the caller must size it beforehand. Since
    // the whole output fits, one Z_FINISH call is enough.
    bool inflateOne(std::size_t i, Bytes& out) const {
        z_stream z{};
        inflateInit2(&z, -15);
        z.next_in = const_cast<Bytef*>(deflated[i].data());
        z.avail_in = uInt(deflated[i].size());
        z.next_out = out.data();
        z.avail_out = uInt(out.size());
        inflate(&z, Z_FINISH);
        inflateEnd(&z);
        return z.total_out == out.size();
    }
};

// The files of the clock-glyph archive the build generated, when it is there.
std::vector<Bytes> generatedGlyphArchive() {
    std::ifstream in(std::string(VELDMOOR_MEDIA_DIR) + "/glyphs.rar", std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration. If the file cannot be opened, archive is simply empty.
    Bytes archive((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ArchiveImage image{archive.data(), std::uint32_t(archive.size())};
    PakIndex index = indexArchive(image);
    std::vector<Bytes> files;
    for (std::size_t i = 0; i < index.entries.size(); ++i)
        if (PakFile f = extractEntry(image, index, i); f && f.size > 0) files.emplace_back(f.bytes().begin(), f.bytes().end());
    return files;
}

// Built on the first call, when main registers the benchmarks, so packing and checking stay out of
// the timings. The sets then live until exit, which the pointers handed to the benchmarks rely on.
const std::vector<DataSet>& dataSets() {
    static const std::vector<DataSet> sets = [] {
        std::vector<DataSet> s;
        if (std::vector<Bytes> generated = generatedGlyphArchive(); !generated.empty())
            s.emplace_back("glyphs.rar", std::move(generated));
        s.emplace_back("glyphs", glyphArchiveSet());
        s.emplace_back("textures", textureSet());
        s.emplace_back("waveform", waveformSet());
        s.emplace_back("text", textSet());
        return s;
    }();
    return sets;
}

void decodeRarSet(benchmark::State& state, const DataSet* set) {
    std::vector<Bytes> out;
    for (const Bytes& f : set->files) out.emplace_back(f.size());
    // One unpacker serves all files and iterations: each entry is decoded as non-solid, so nothing
    // carries over from the one before.
    RarUnpacker unpacker;
    unpacker.allocate();
    for (auto _ : state) {
        for (std::size_t i = 0; i < out.size(); ++i)
            if (!set->decodeRar(unpacker, i, out[i])) state.SkipWithError("RAR 2.0 output short");
        // Makes the output count as used, so that the compiler cannot drop the decoding.
        benchmark::DoNotOptimize(out.data());
    }
    // Counts unpacked bytes, as inflateSet does, so the two rates compare directly whatever the
    // packed sizes are.
    state.SetBytesProcessed(std::int64_t(state.iterations() * set->bytes));
}

void inflateSet(benchmark::State& state, const DataSet* set) {
    std::vector<Bytes> out;
    for (const Bytes& f : set->files) out.emplace_back(f.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < out.size(); ++i)
            if (!set->inflateOne(i, out[i])) state.SkipWithError("inflate output short");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * set->bytes));
}

struct LookupFixture {
    // Declared before pak, which is bound to these bytes, so it is also destroyed after it.
    Bytes archive;
    PakArchive pak;
    LookupFixture() {
        std::vector<RarSource> sources;
        std::mt19937 rng(3);
        for (int i = 0; i < 150; ++i) {
            Bytes bytes(16384);  // equal sizes: the two lookups differ only in position
            for (auto& x : bytes) x = std::uint8_t(rng());
            sources.push_back({"Textures/tex_" + std::to_string(i) + ".tga", std::move(bytes)});
        }
        archive = writeRarArchive(sources);
        pak.bind(archive, {});
    }
};

// Callers fetch the fixture before their timed loop, so building the archive is not measured.
const LookupFixture& lookupFixture() {
    static const LookupFixture f;
    return f;
}

void BM_LookupLastOf150(benchmark::State& state) {
    const PakArchive& pak = lookupFixture().pak;
    for (auto _ : state) {
        // The case differs from the stored "Textures/tex_149.tga" on purpose of the lookup: a
        // match that minded case would end in the "not found" error.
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

// Keeps the processor seconds per iteration of each run to print the ratios at the end,
// the median over repetitions (--benchmark_repetitions). Processor time leaves out the
// time the process waits for a core, which real time adds on a busy machine.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Keyed by the registered name, such as "BM_ZlibInflate/text", with one value per repetition.
    std::map<std::string, std::vector<double>> runs;
    void ReportRuns(const std::vector<Run>& reported) override {
        ConsoleReporter::ReportRuns(reported);
        // Failed runs and the library's own aggregates are left out. The adjusted time is in the
        // run's display unit, so the division brings it back to seconds: 5 ms / 1000 = 0.005.
        for (const Run& r : reported)
            if (!r.error_occurred && r.run_type == Run::RT_Iteration)
                runs[r.run_name.function_name].push_back(r.GetAdjustedCPUTime() /
                                                         benchmark::GetTimeUnitMultiplier(r.time_unit));
    }
    std::map<std::string, double> medians() {
        std::map<std::string, double> m;
        for (auto& [name, v] : runs) {
            std::sort(v.begin(), v.end());
            // With an even count the two middle values are averaged: 1, 2, 4, 8 gives 3. A list is
            // created only when a value is added, so v is never empty.
            m[name] = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
        }
        return m;
    }
};

}  // namespace
}  // namespace veldmoor

int main(int argc, char** argv) {
    using namespace veldmoor;
    // Repetitions of the decoders run in random order unless asked otherwise, so that a
    // change of the machine's load falls on both sides of a ratio alike.
    std::vector<char*> args(argv, argv + argc);
    // Has to outlive args, which holds a pointer into its characters.
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    // Comparing just the 38 characters of the flag's name finds it with or without a value, and
    // the user's choice then stands.
    if (std::none_of(args.begin(), args.end(), [](const char* a) {
            return std::strncmp(a, "--benchmark_enable_random_interleaving", 38) == 0;
        }))
        args.insert(args.begin() + 1, interleave.data());
    int count = int(args.size());
    // Takes the flags it recognises out of args and lowers count to match.
    benchmark::Initialize(&count, args.data());
    for (const DataSet& set : dataSets()) {
        benchmark::RegisterBenchmark(("BM_Rar20Decode/" + set.name).c_str(), decodeRarSet, &set)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_ZlibInflate/" + set.name).c_str(), inflateSet, &set)
            ->Unit(benchmark::kMillisecond);
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto s = reporter.medians();
    for (const DataSet& set : dataSets()) {
        std::string rarName = "BM_Rar20Decode/" + set.name, zlibName = "BM_ZlibInflate/" + set.name;
        // A benchmark that was filtered out or failed has no median, so its set gets no ratio
        // line.
        if (!s.count(rarName) || !s.count(zlibName)) continue;
        double mb = double(set.bytes) / 1e6;
        // For 4 MB decoded in 0.010 s and inflated in 0.005 s this gives 400 and 800 MB/s, a
        // printed ratio of 0.50; above 1 means RAR decoding is the faster.
        double rar = mb / s[rarName], zlib = mb / s[zlibName];
        std::printf("%s: RAR 2.0 decode / zlib inflate throughput %.2f (RAR 2.0 %.1f MB/s, zlib %.1f MB/s, processor time); "
                    "size: RAR 2.0 %.3f, deflate 6 %.3f of %zu bytes in %zu files\n",
                    set.name.c_str(), rar / zlib, rar, zlib, double(set.rarBytes) / set.bytes,
                    double(set.deflatedBytes) / set.bytes, set.bytes, set.files.size());
    }
    // The lookup medians are in seconds; the factor 1e6 turns them into microseconds for printing.
    if (s.count("BM_LookupLastOf150") && s.count("BM_LookupFirstOf150"))
        std::printf("lookup of the last of 150 stored entries / the first: %.2f (last %.2f us, first %.2f us)\n",
                    s["BM_LookupLastOf150"] / s["BM_LookupFirstOf150"], s["BM_LookupLastOf150"] * 1e6,
                    s["BM_LookupFirstOf150"] * 1e6);
    benchmark::Shutdown();
    return 0;
}
