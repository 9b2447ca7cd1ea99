#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "assets/picture_prefetch.h"
#include "tests/support/picture_files.h"
#include "tools/assets/rar_writer.h"

namespace veldmoor {
namespace {

using Bytes = std::vector<std::uint8_t>;

// An uncompressed 24-bit Targa of width x height texels, all blue-green-red (1, 2, seed).
Bytes targa(int width, int height, std::uint8_t seed) {
    Bytes b = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, std::uint8_t(width), 0, std::uint8_t(height), 0, 24, 0};
    for (int i = 0; i < width * height; ++i) b.insert(b.end(), {1, 2, seed});
    return b;
}

struct PrefetchTest : ::testing::Test {
    std::vector<RarSource> entries = {
        {"Textures\\wall.tga", targa(4, 4, 10)},
        {"Textures\\floor.jpg", test::makeJpeg(8, 8, Bytes(8 * 8 * 3, 90))},
        {"Textures\\odd.tga", targa(3, 5, 20)},
        {"Textures\\broken.tga", {0, 0, 2, 0}},
        {"Models\\desk.BSM", {1, 2, 3}},
    };
    Bytes image = writeRarArchive(entries);
    PakArchive archive;
    std::mutex releasedMutex;
    std::vector<std::size_t> released;  // sizes of the byte ranges handed back

    void SetUp() override { archive.bind(image, {}); }
    PicturePrefetch::ReleaseBytes release() {
        return [this](std::span<const std::uint8_t> bytes) {
            std::lock_guard<std::mutex> lock(releasedMutex);
            released.push_back(bytes.size());
        };
    }
};

// With workers, and with none (the budget keeps them idle, so every picture is prepared
// by the caller), each picture comes once, decoded as the file's own format says.
TEST_F(PrefetchTest, EachPictureIsTakenOnceAsItsFormatAndFailuresAreLeftToTheCaller) {
    for (const std::size_t budget : {std::size_t(1) << 30, std::size_t(0)}) {
        SCOPED_TRACE(budget);
        released.clear();
        PicturePrefetch prefetch;
        prefetch.start(archive, 3, budget, release());

        std::optional<PreparedPicture> wall = prefetch.take("TEXTURES/WALL.TGA", PictureFormat::Targa);
        ASSERT_TRUE(wall);
        EXPECT_EQ(wall->width, 4);
        ASSERT_EQ(wall->chain.levels.size(), 3u);
        EXPECT_EQ(Bytes(wall->chain.level(2), wall->chain.level(2) + 4), (Bytes{10, 2, 1, 255}));
        EXPECT_TRUE(wall->opaque);
        EXPECT_FALSE(prefetch.take("Textures/wall.tga", PictureFormat::Targa)) << "taken already";

        EXPECT_FALSE(prefetch.take("Textures/floor.jpg", PictureFormat::Targa)) << "not the file's format";
        std::optional<PreparedPicture> floor = prefetch.take("Textures/floor.jpg", PictureFormat::Jpeg);
        ASSERT_TRUE(floor);
        EXPECT_EQ(floor->chain.levels.size(), 4u);

        std::optional<PreparedPicture> odd = prefetch.take("Textures/odd.tga", PictureFormat::Targa);
        ASSERT_TRUE(odd);
        EXPECT_TRUE(odd->chain.levels.empty()) << "a side that is not a power of two";
        EXPECT_EQ(odd->image.pixels.size(), 3u * 5u * 3u);

        EXPECT_FALSE(prefetch.take("Textures/broken.tga", PictureFormat::Targa));
        EXPECT_FALSE(prefetch.take("Models/desk.BSM", PictureFormat::Targa));
        EXPECT_FALSE(prefetch.take("Textures/nowhere.tga", PictureFormat::Targa));
        prefetch.finish();
        // Every picture entry was read in place once and its bytes handed back.
        EXPECT_EQ(released.size(), 4u);
    }
}

TEST_F(PrefetchTest, NothingIsTakenAfterFinish) {
    PicturePrefetch prefetch;
    prefetch.start(archive, 2, std::size_t(1) << 30);
    prefetch.finish();
    EXPECT_FALSE(prefetch.take("Textures/wall.tga", PictureFormat::Targa));
}

}  // namespace
}  // namespace veldmoor
