// A damaged media archive given with --media: the run shows its messages and falls back
// (default texture, empty model, a scene that cannot be flown), never crashing.
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace veldmoor {
namespace {

using namespace std::chrono_literals;

// Damages copies of the built media archive in three ways (flipped bits, cut ends, wrong
// checksums) and runs the saver on each copy. The archive is read once, the damaged variants are
// built in memory, and one at a time is written to the same path in a temporary folder and passed
// with --media. The random generator has a fixed seed, so a failing case comes back with the same
// bytes as long as the archive is unchanged. A run passes when it ends in time with exit code 0 or
// 1.
std::vector<char> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const std::vector<char>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST(DamagedMedia, FlippedTruncatedAndBadCrcArchivesNeverCrashTheRun) {
    const std::vector<char> archive = readBytes(VELDMOOR_BINARY_DIR "/media/media.rar");
    ASSERT_GT(archive.size(), 100000u);
    struct Case {
        std::string name;
        std::vector<char> bytes;
    };
    std::vector<Case> cases;
    std::mt19937 random(7);
    for (int round = 0; round < 3; ++round) {
        std::vector<char> flipped = archive;
        for (int i = 0; i < 200; ++i) flipped[random() % flipped.size()] ^= static_cast<char>(1 << (random() % 8));
        cases.push_back({"flipped bytes " + std::to_string(round), flipped});
    }
    for (std::size_t cut : {std::size_t(10), std::size_t(40), archive.size() / 3, archive.size() - 1})
        cases.push_back({"cut at " + std::to_string(cut), std::vector<char>(archive.begin(), archive.begin() + cut)});
    // Every file's CRC-32 (at offset 16 of its header) made wrong: every lookup fails.
    std::vector<char> badCrc = archive;
    // Walks the blocks of the RAR 4 layout: 7 signature bytes and a 13-byte archive header put the
    // first file header at 20. The bound of 32 keeps the reads and the change at at + 16 inside
    // the buffer.
    for (std::size_t at = 7 + 13; at + 32 <= badCrc.size();) {
        const auto u16 = [&](std::size_t o) { return unsigned(std::uint8_t(badCrc[o])) | unsigned(std::uint8_t(badCrc[o + 1])) << 8; };
        const auto u32 = [&](std::size_t o) { return u16(o) | u16(o + 2) << 16; };
        const unsigned flags = u16(at + 3);
        const unsigned headerSize = u16(at + 5);
        const unsigned packed = (flags & 0x8000) ? u32(at + 7) : 0;
        // A block header has at least 7 bytes. With a size of 0 and nothing packed, at would stand
        // still and the loop would not end.
        if (headerSize < 7) break;
        // Type 0x74 is a file header. XOR with a value other than zero is certain to change the
        // byte, so the stored CRC cannot stay right by chance.
        if (std::uint8_t(badCrc[at + 2]) == 0x74) badCrc[at + 16] ^= 0x5A;
        // The packed data follows its header: at 20, a 50-byte header with 1000 packed bytes leads
        // to the next header at 1070.
        at += headerSize + packed;
    }
    cases.push_back({"wrong CRCs", badCrc});

    test::TempDir dir;
    for (const Case& c : cases) {
        const std::string path = (dir.path() / "damaged.rar").string();
        writeBytes(path, c.bytes);
        test::Process saver(VELDMOOR3D_PATH, {"--window", "320x180", "--frames", "40", "--media", path},
                            {"XDG_CONFIG_HOME=" + dir.path().string(), "SDL_AUDIODRIVER=dummy"});
        const std::optional<int> code = saver.wait(120s);
        ASSERT_TRUE(code.has_value()) << c.name << ": still running";
        // A negative code stands for death by a signal, which is how a crash would show here.
        EXPECT_GE(*code, 0) << c.name << " ended by a signal:\n" << saver.errors();
        EXPECT_LE(*code, 1) << c.name;
    }
}

}  // namespace
}  // namespace veldmoor
