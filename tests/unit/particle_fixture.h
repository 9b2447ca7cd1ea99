// Particle system files for tests, written field by field in the stored layer order
// (string, then the 119-byte block), and an in-memory file source for the manager.
#pragma once

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "assets/pak_archive.h"
#include "tests/support/byte_fixture.h"

namespace veldmoor::test {

// The defaults give one billboard that stands still, keeps its size and never fades, so a test
// sets only what it is about. Velocities and alphas are in hundredths: alphaBase 50 is drawn as
// 0.5.
struct LayerBytes {
    std::string texture = "white.bmp";
    float velocityBase[3] = {0, 0, 0};
    float velocityRandom[3] = {0, 0, 0};
    float spawnBox[3] = {0, 0, 0};
    std::int32_t particleCount = 1;
    // Index 0 is the billboard's half edge or the streak's length, index 1 the streak's width to
    // each side.
    float sizeBase[3] = {1, 0, 0};
    float sizeRandom[3] = {0, 0, 0};
    // The sign is reversed: a rate of -1 makes the particle grow by 1 per tick.
    float sizeRate[3] = {0, 0, 0};
    float unused = 0;
    float gravity = 0;
    std::uint8_t radial = 0;
    std::int32_t srcBlend = 770;
    std::int32_t dstBlend = 1;
    float alphaBase = 50;
    float alphaPeak = 100;
    float alphaRate = 0;
    float alphaRandom = 0;
    std::uint8_t randomBack = 0;
    std::uint8_t spread = 0;
    float viewerPull = 0;
    std::int32_t kind = 0;
};

inline void appendLayer(ByteFixture& f, const LayerBytes& l) {
    f.str(l.texture);
    // Taken after the string, whose length varies, so that only the fixed block is measured.
    const std::size_t block = f.size();
    f.floats({l.velocityBase[0], l.velocityBase[1], l.velocityBase[2]});        // 0
    f.floats({l.velocityRandom[0], l.velocityRandom[1], l.velocityRandom[2]});  // 12
    f.floats({l.spawnBox[0], l.spawnBox[1], l.spawnBox[2]});                    // 24
    f.i32(l.particleCount);                                                     // 36
    f.floats({l.sizeBase[0], l.sizeBase[1], l.sizeBase[2]});                    // 40
    f.floats({l.sizeRandom[0], l.sizeRandom[1], l.sizeRandom[2]});              // 52
    f.floats({l.sizeRate[0], l.sizeRate[1], l.sizeRate[2]});                    // 64
    f.f32(l.unused).f32(l.gravity);                                             // 76, 80
    // This single byte puts the fields after it at odd offsets such as 85, so the block cannot be
    // copied from an ordinary struct in one piece.
    f.u8(l.radial);                                                             // 84
    f.i32(l.srcBlend).i32(l.dstBlend);                                          // 85, 89
    f.f32(l.alphaBase).f32(l.alphaPeak).f32(l.alphaRate).f32(l.alphaRandom);    // 93 .. 105
    f.u8(l.randomBack).u8(l.spread);                                            // 109, 110
    f.f32(l.viewerPull);                                                        // 111
    f.i32(l.kind);                                                              // 115
    // A block of the wrong size would shift every later layer, so the run ends here rather than in
    // a puzzling failure elsewhere.
    if (f.size() - block != 119) std::abort();
}

inline std::vector<std::uint8_t> systemFile(const std::vector<LayerBytes>& layers) {
    ByteFixture f;
    f.i32(static_cast<std::int32_t>(layers.size()));
    for (const LayerBytes& l : layers) appendLayer(f, l);
    return f.bytes;
}

// A copy of bytes as the archive hands files over (C allocator, owned by the caller).
inline PakFile pakFile(const std::vector<std::uint8_t>& bytes) {
    PakFile file;
    // malloc(0) may return null, so an empty file gets one byte and stays distinct from the
    // PakFile{} of a failed lookup.
    file.data.reset(static_cast<std::uint8_t*>(std::malloc(bytes.empty() ? 1 : bytes.size())));
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!bytes.empty()) std::memcpy(file.data.get(), bytes.data(), bytes.size());
    file.size = static_cast<std::uint32_t>(bytes.size());
    return file;
}

// Files by archive path; records every path asked for.
struct FakeParticleFiles {
    std::map<std::string, std::vector<std::uint8_t>> files;
    std::vector<std::string> opened;

    PakFile open(std::string_view path) {
        // Recorded before the search, so misses and repeated requests show up too. The search is
        // exact, including case and slashes.
        opened.emplace_back(path);
        const auto found = files.find(std::string(path));
        return found == files.end() ? PakFile{} : pakFile(found->second);
    }
};

}  // namespace veldmoor::test
