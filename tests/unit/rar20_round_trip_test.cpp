// Our RAR 2.0 encoder against our decoder over generated inputs of many kinds, each
// checked byte for byte and by CRC-32, directly and through archives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "assets/crc32.h"
#include "assets/pak_archive.h"
#include "assets/rar20_unpacker.h"
#include "tools/assets/rar20_packer.h"
#include "tools/assets/rar_writer.h"

namespace veldmoor {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes text(std::size_t n) {
    static const char* words[] = {"the ", "orrery ", "turns ", "slowly ", "in ", "a ", "domed ", "chamber, ",
                                  "while ", "candles ", "flicker.\n", "Books ", "levitate ", "above ", "desks "};
    std::mt19937 rng(1);
    Bytes b;
    while (b.size() < n) {
        const char* w = words[rng() % 15];
        b.insert(b.end(), w, w + std::strlen(w));
    }
    b.resize(n);
    return b;
}

Bytes noise(std::size_t n, unsigned seed = 2) {
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& x : b) x = std::uint8_t(rng());
    return b;
}

Bytes runs(std::size_t n) {
    std::mt19937 rng(3);
    Bytes b;
    while (b.size() < n) b.insert(b.end(), 1 + rng() % 3000, std::uint8_t(rng() % 4));
    b.resize(n);
    return b;
}

// A lit gradient with soft shapes, RGBA: what textures look like.
Bytes image(int w, int h) {
    Bytes b;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double shade = 0.5 + 0.5 * std::sin(x * 0.05) * std::cos(y * 0.07);
            b.push_back(std::uint8_t(40 + 150 * shade));
            b.push_back(std::uint8_t(30 + 120 * shade + (x ^ y) % 3));
            b.push_back(std::uint8_t(20 + 90 * shade));
            b.push_back(255);
        }
    return b;
}

// A chunk of noise repeated at exactly distance d (after a noise prefix of d bytes).
Bytes repeatAt(std::uint32_t d) {
    Bytes b = noise(d, d);
    for (int i = 0; i < 600; ++i) b.push_back(b[b.size() - d]);
    return b;
}

// More than the window: long repeats across the 1 MiB wrap.
Bytes beyondWindow() {
    Bytes b = text(200000);
    Bytes n = noise(900000, 9);
    b.insert(b.end(), n.begin(), n.end());
    Bytes again(b.begin() + 100000, b.begin() + 700000);
    b.insert(b.end(), again.begin(), again.end());
    return b;
}

// Interleaved channels of smooth waveforms, as 8-bit audio.
Bytes audio(int channels, std::size_t frames) {
    Bytes b;
    for (std::size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            b.push_back(std::uint8_t(128 + 90 * std::sin(double(i) * (0.01 + 0.013 * c)) +
                                     20 * std::sin(double(i) * 0.17 + c)));
    return b;
}

Bytes unpack(const Bytes& packed, std::uint32_t size, RarUnpacker& unpacker, bool solid) {
    Bytes out(size);
    RarSink sink{out.data(), size, 0};
    unpacker.unpack(packed, size, solid, sink);
    out.resize(sink.written);
    return out;
}

void expectRoundTrip(const Bytes& data, const std::string& what, Rar20PackOptions options = {}) {
    Rar20Packer packer(options);
    Bytes packed = packer.pack(data, false);
    RarUnpacker unpacker;
    ASSERT_TRUE(unpacker.allocate());
    Bytes out = unpack(packed, std::uint32_t(data.size()), unpacker, false);
    EXPECT_EQ(crc32(out), crc32(data)) << what;
    EXPECT_TRUE(out == data) << what;
}

TEST(Rar20RoundTrip, GeneratedInputs) {
    struct Case {
        const char* what;
        Bytes data;
    } cases[] = {
        {"one byte", {0x42}},
        {"text", text(100000)},
        {"noise", noise(70000)},
        {"long runs", runs(300000)},
        {"image", image(256, 128)},
        {"distance 2", repeatAt(2)},
        {"distance 3", repeatAt(3)},
        {"distance 7", repeatAt(7)},
        {"distance 12", repeatAt(12)},
        {"distance 0x101", repeatAt(0x101)},
        {"distance 0x2000", repeatAt(0x2000)},
        {"distance 0x40000", repeatAt(0x40000)},
        {"beyond the window", beyondWindow()},
    };
    for (const Case& c : cases) expectRoundTrip(c.data, c.what);
}

TEST(Rar20RoundTrip, AudioModeWithOneToFourChannels) {
    for (std::uint32_t channels = 1; channels <= 4; ++channels) {
        Bytes data = audio(int(channels), 20000);
        Rar20PackOptions forced;
        forced.forceAudio = true;
        forced.audioChannels = channels;
        expectRoundTrip(data, "forced, channels " + std::to_string(channels), forced);
        expectRoundTrip(data, "chosen, channels " + std::to_string(channels));
        // New tables every few hundred bytes, at counts that are no multiple of the
        // channels: runs of the decoder stop between rounds and resume mid-round.
        for (const std::uint32_t block : {97u, 777u}) {
            Rar20PackOptions small = forced;
            small.blockSize = block;
            expectRoundTrip(data, "blocks of " + std::to_string(block) + ", channels " + std::to_string(channels), small);
        }
    }
    // Blocks that switch between LZ and audio within one entry.
    Bytes mixed = text(40000);
    Bytes a = audio(2, 40000);
    mixed.insert(mixed.end(), a.begin(), a.end());
    Bytes t = text(50000);
    mixed.insert(mixed.end(), t.begin(), t.end());
    expectRoundTrip(mixed, "text, audio, text");
}

TEST(Rar20RoundTrip, AudioModeWinsOnWaveforms) {
    Bytes data = audio(2, 30000);
    Rar20PackOptions lzOnly;
    lzOnly.allowAudio = false;
    EXPECT_LT(Rar20Packer().pack(data, false).size(), Rar20Packer(lzOnly).pack(data, false).size());
}

TEST(Rar20RoundTrip, GlyphPicturePacksWellUnderHalf) {
    // A 64 x 64 RGBA ring with soft edges, white on transparent, as the clock glyphs are.
    Bytes glyph;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            double r = std::hypot((x - 31.5) / 20.0, (y - 31.5) / 28.0);
            double a = std::clamp(1.0 - std::abs(r - 0.8) * 8.0, 0.0, 1.0);
            std::uint8_t alpha = std::uint8_t(255 * a);
            std::uint8_t grey = alpha ? 255 : 0;
            glyph.insert(glyph.end(), {grey, grey, grey, alpha});
        }
    Bytes packed = Rar20Packer().pack(glyph, false);
    EXPECT_LT(packed.size(), glyph.size() * 3 / 10) << packed.size();
    expectRoundTrip(glyph, "glyph");
}

TEST(Rar20RoundTrip, SolidArchiveThroughTheReader) {
    std::vector<RarSource> sources = {
        {"Textures/a.tga", image(64, 64)},
        {"Textures/b.tga", image(64, 64)},  // all matches into the previous entry
        {"Textures/empty.tga", {}},
        {"Music/audio.raw", audio(2, 20000)},
        {"notes.txt", text(50000)},
        {"noise.bin", noise(5000)},
    };
    for (bool solid : {false, true}) {
        Bytes archive = writeRarArchive(sources, {.compress = true, .solid = solid});
        PakArchive pak;
        pak.bind(archive, {});
        for (const RarSource& s : sources) {
            PakFile f = pak.openFile(s.name);
            ASSERT_TRUE(f) << s.name << (solid ? " solid" : "");
            EXPECT_TRUE(Bytes(f.bytes().begin(), f.bytes().end()) == s.bytes) << s.name;
        }
        ArchiveImage image{archive.data(), std::uint32_t(archive.size())};
        PakIndex index = indexArchive(image);
        EXPECT_EQ(index.solid, solid);
        int continued = 0;
        for (const PakEntry& e : index.entries) continued += (e.flags & 0x0010) != 0;
        EXPECT_EQ(continued, solid ? 4 : 0);
        if (solid) {
            // The second picture costs almost nothing once the first is in the window.
            EXPECT_LT(index.entries[2].packedSize, index.entries[1].packedSize / 4);
        }
    }
}

}  // namespace
}  // namespace veldmoor
