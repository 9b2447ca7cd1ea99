/*
 * Feeds small pictures built in memory to a TextureManager and checks the textures that GL then
 * holds. Files packs the pictures into a real archive and logs the paths asked for, while a fake
 * platform supplies numbered resources and collects messages, and an exit callback stores its
 * codes. Tests request a path, read the texture back with inspect() and compare it with computed
 * texels, or check the logs. The manager caches by path, so whether a file is added before or
 * after its first request changes the result.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <GL/glew.h>

#include <jpeglib.h>

#include "assets/texture_manager.h"
#include "tests/support/picture_files.h"
#include "platform/fake/fake_platform.h"
#include "tools/assets/rar_writer.h"
#include "tests/support/gl_test_context.h"

namespace veldmoor {
namespace {

using Bytes = std::vector<std::uint8_t>;

// An uncompressed Targa whose pixel (x, y) is stored as blue-green-red[-alpha] of
// (seed + x, seed + 2y, seed + 3, alpha).
Bytes targa(int width, int height, int depth, std::uint8_t seed, std::uint8_t alpha = 200) {
    // Type 2 is uncompressed true colour, and sizes are stored low byte first. The last byte, 0,
    // puts the origin at the bottom left, so the first stored row is also GL's first row and
    // expectedTexels() can walk the pixels in the same order.
    Bytes b = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, std::uint8_t(width), std::uint8_t(width >> 8),
               std::uint8_t(height), std::uint8_t(height >> 8), std::uint8_t(depth), 0};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Values wrap at 256, here and in expectedTexels() alike: with seed 5 and x = 255 the
            // red byte is 260 - 256 = 4.
            b.insert(b.end(), {std::uint8_t(seed + 3), std::uint8_t(seed + 2 * y), std::uint8_t(seed + x)});
            if (depth == 32) b.push_back(alpha);
        }
    return b;
}

// The RGBA texels that targa() describes (alpha 255 for 24 bits).
Bytes expectedTexels(int width, int height, int depth, std::uint8_t seed, std::uint8_t alpha = 200) {
    Bytes t;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            t.insert(t.end(), {std::uint8_t(seed + x), std::uint8_t(seed + 2 * y), std::uint8_t(seed + 3),
                               std::uint8_t(depth == 32 ? alpha : 255)});
    return t;
}

// A 2 x 1 bottom-up 24-bit BMP of the pixels (10, 20, 30) and (40, 50, 60).
Bytes bmp() {
    // The size 62 is 54 bytes of headers plus one row of 8.
    Bytes b = {'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0};
    b.resize(54, 0);
    // Two pixels take 6 bytes, and BMP rows are padded to a multiple of four, hence the two zeros
    // at the end.
    b.insert(b.end(), {30, 20, 10, 60, 50, 40, 0, 0});
    return b;
}

// JPEG is lossy, so tests compare such a picture by size or with a tolerance rather than texel by
// texel.
Bytes jpeg(int width, int height, std::uint8_t grey) {
    return test::makeJpeg(width, height, Bytes(std::size_t(width) * height * 3, grey));
}

// A real archive of the files added so far (rebuilt on every add; adding a name again
// replaces its file), with every lookup
// that goes through it recorded.
struct Files {
    std::vector<RarSource> entries;
    std::vector<std::uint8_t> image;
    PakArchive archive;
    std::vector<std::string> lookups;

    void add(const std::string& path, Bytes bytes) {
        // Names are compared with their case, so Wall.tga and wall.tga would be two entries.
        // Replacing matters for the test that swaps the default texture for broken bytes.
        std::erase_if(entries, [&](const RarSource& entry) { return entry.name == path; });
        entries.push_back({path, std::move(bytes)});
        image = writeRarArchive(entries);
        // The assignment above may move the storage of image, so the archive is bound again after
        // each rebuild.
        archive.bind(image, {});
    }
    TextureManager::FileSource source() {
        // The function captures this, so the Files object must stay in place and outlive whatever
        // calls it. Paths are logged before the open, so failed lookups are recorded too.
        return [this](std::string_view path) {
            lookups.emplace_back(path);
            return archive.openFile(path);
        };
    }
};

struct TextureInfo {
    int width = 0, height = 0, alphaBits = 0, minFilter = 0, magFilter = 0, level1Width = 0;
    Bytes texels;  // level 0 as RGBA
};

// Leaves the texture bound and the pack alignment at 1. That alignment affects reading back only,
// so the unpack alignment checked by another test is not disturbed.
TextureInfo inspect(TextureId id) {
    TextureInfo info;
    glBindTexture(GL_TEXTURE_2D, id);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &info.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &info.height);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_ALPHA_SIZE, &info.alphaBits);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &info.level1Width);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &info.minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &info.magFilter);
    // GL writes into this buffer without knowing its length, so it must be sized from the queried
    // level before the read.
    info.texels.resize(std::size_t(info.width) * info.height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, info.texels.data());
    return info;
}

const char* const kDefault = "Textures/tex_default.tga";

// A new fixture is made for each test, so cache, logs and archive do not carry over from one to
// the next.
class TextureManagerTest : public ::testing::Test {
protected:
    test::GlTestContext gl;
    FakePlatform platform;
    Files files;
    std::vector<int> exits;
    // Declared last because it takes platform and uses files and exits. The callback only records
    // the code and returns, so a test can go on to see what getTexture() returns after an exit was
    // asked for.
    TextureManager textures{files.source(), platform, [this](int code) { exits.push_back(code); }};

    void SetUp() override {
        VELDMOOR_REQUIRE_GL(gl);
        files.add(kDefault, targa(64, 64, 24, 1));
    }
    void TearDown() override {
        // The textures are deleted while the context still exists. Without a context there is
        // nothing to delete and no GL call may be made.
        if (gl.ok()) textures.deleteAll();
    }
};

TEST_F(TextureManagerTest, SamePathTwiceIsLoadedOnceWithMipmapsAndBilinearFilters) {
    const TextureId first = textures.getTexture(kDefault);
    ASSERT_NE(first, 0u);
    EXPECT_EQ(textures.getTexture(kDefault), first);
    // One lookup for two requests shows that the second was answered from the cache.
    EXPECT_EQ(files.lookups, std::vector<std::string>{kDefault});
    const TextureInfo info = inspect(first);
    EXPECT_EQ(info.width, 64);
    EXPECT_EQ(info.level1Width, 32);
    EXPECT_EQ(info.minFilter, GL_LINEAR_MIPMAP_NEAREST);
    EXPECT_EQ(info.magFilter, GL_LINEAR);
    EXPECT_EQ(info.texels, expectedTexels(64, 64, 24, 1));
}

TEST_F(TextureManagerTest, MissingPathGetsTheDefaultPixelsAndIsNotLookedUpAgain) {
    const TextureId id = textures.getTexture("Textures/nowhere.tga");
    ASSERT_NE(id, 0u);
    // After the path itself come the siblings in a fixed order, bmp, tga, jpg, and then the
    // default. The order does not skip the requested extension, so the tga is tried twice.
    EXPECT_EQ(files.lookups, (std::vector<std::string>{"Textures/nowhere.tga", "Textures/nowhere.bmp",
                                                        "Textures/nowhere.tga", "Textures/nowhere.jpg", kDefault}));
    EXPECT_EQ(inspect(id).texels, expectedTexels(64, 64, 24, 1));
    files.lookups.clear();
    EXPECT_EQ(textures.getTexture("Textures/nowhere.tga"), id);
    EXPECT_TRUE(files.lookups.empty());
    // A missing file is not fatal as long as the default can be loaded; compare the undecodable
    // files further down.
    EXPECT_TRUE(exits.empty());
}

TEST_F(TextureManagerTest, MissingPathIsServedByTheFirstSiblingExtensionFound) {
    const struct {
        const char* request;
        const char* present;
        Bytes file;
        Bytes texels;
    } cases[] = {
        {"Textures/wall.bmp", "Textures/wall.tga", targa(2, 2, 24, 50), expectedTexels(2, 2, 24, 50)},
        {"Textures/door.jpg", "Textures/door.bmp", bmp(), {10, 20, 30, 255, 40, 50, 60, 255}},
        {"Textures/sky", "Textures/sky.tga", targa(1, 1, 32, 9, 7), expectedTexels(1, 1, 32, 9, 7)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        // Added before the first request for its sibling, since a path that has already fallen
        // back to the default stays that way.
        files.add(c.present, c.file);
        EXPECT_EQ(inspect(textures.getTexture(c.request)).texels, c.texels);
    }
    const TextureId fromJpeg = textures.getTexture("Textures/glass.tga");
    files.add("Textures/glass.jpg", jpeg(8, 8, 90));
    EXPECT_EQ(textures.getTexture("Textures/glass.tga"), fromJpeg);  // cached as the default
    // The bmp spelling is a new cache key, so it is looked up afresh and finds the jpg. A width of
    // 8 rather than 64 proves it is not the default.
    const TextureId jpegSibling = textures.getTexture("Textures/glass.bmp");
    EXPECT_EQ(inspect(jpegSibling).width, 8);
    EXPECT_TRUE(exits.empty());
}

TEST_F(TextureManagerTest, PathsDifferingInCaseAreTwoTextures) {
    files.add("Textures/Wall.tga", targa(4, 4, 24, 30));
    const TextureId upper = textures.getTexture("Textures/Wall.tga");
    const TextureId lower = textures.getTexture("Textures/wall.tga");
    EXPECT_NE(upper, 0u);
    EXPECT_NE(lower, 0u);
    EXPECT_NE(upper, lower);
    // Only Wall.tga was added, so the lower-case request found that file regardless of case, while
    // the cache keys stay case-sensitive. A fallback would have shown the 64 x 64 default instead.
    EXPECT_EQ(inspect(lower).texels, inspect(upper).texels);
    EXPECT_EQ(textures.textures().size(), 2u);
}

TEST_F(TextureManagerTest, FourComponentTargaKeepsAlphaAndThreeComponentOneHasNone) {
    files.add("Textures/leaf.tga", targa(4, 2, 32, 60, 33));
    files.add("Textures/bark.tga", targa(4, 2, 24, 70));
    // Rows of 2 x 3 bytes are not a multiple of four: the upload must read them packed.
    files.add("Textures/odd.tga", targa(2, 4, 24, 80));
    const TextureInfo leaf = inspect(textures.getTexture("Textures/leaf.tga"));
    const TextureInfo bark = inspect(textures.getTexture("Textures/bark.tga"));
    // With rows aligned to four bytes, GL would step 8 bytes for each 6-byte row and read the
    // wrong colours from the second row on.
    const TextureInfo odd = inspect(textures.getTexture("Textures/odd.tga"));
    // The exact depth is up to the driver, so any alpha bits will do here.
    EXPECT_GT(leaf.alphaBits, 0);
    EXPECT_EQ(leaf.texels, expectedTexels(4, 2, 32, 60, 33));
    EXPECT_EQ(bark.alphaBits, 0);
    EXPECT_EQ(bark.texels, expectedTexels(4, 2, 24, 70));
    EXPECT_EQ(odd.texels, expectedTexels(2, 4, 24, 80));
}

TEST_F(TextureManagerTest, ResourceNumbersReadCustomDataNotTheArchive) {
    platform.resources[{"CustomData", 156}] = jpeg(512, 512, 120);
    // The path only names the texture here. Being 256 wide and 128 high, this picture also has red
    // and green values that wrap past 255.
    platform.resources[{"CustomData", 158}] = targa(256, 128, 32, 5);
    const TextureInfo loading = inspect(textures.getTexture("Notification/loading.jpg", 156));
    const TextureInfo corner = inspect(textures.getTexture("Logo/4loader_rd.tga", 158));
    EXPECT_TRUE(files.lookups.empty());
    EXPECT_EQ(loading.width, 512);
    EXPECT_EQ(loading.height, 512);
    EXPECT_EQ(loading.alphaBits, 0);
    EXPECT_NEAR(loading.texels[0], 120, 3);
    EXPECT_EQ(corner.texels, expectedTexels(256, 128, 32, 5));
}

TEST_F(TextureManagerTest, OnlySixExtensionSpellingsLoad) {
    const struct {
        const char* path;
        Bytes file;
        bool loads;
    } cases[] = {
        {"Textures/a.tga", targa(1, 1, 24, 1), true},   {"Textures/b.TGA", targa(1, 1, 24, 1), true},
        {"Textures/c.Tga", targa(1, 1, 24, 1), false},  {"Textures/d.jpg", jpeg(8, 8, 1), true},
        {"Textures/e.JPG", jpeg(8, 8, 1), true},         {"Textures/f.Jpg", jpeg(8, 8, 1), false},
        {"Textures/g.bmp", bmp(), true},                 {"Textures/h.BMP", bmp(), true},
        {"Textures/i.png", targa(1, 1, 24, 1), false},   {"Textures/j.k.tga", targa(1, 1, 24, 1), false},
    };
    // The files are all present before the first request, so a result of 0 comes from the spelling
    // and not from a missing file. Mixed case, an unknown extension and a second dot in the name
    // are refused.
    for (const auto& c : cases) files.add(c.path, c.file);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(textures.getTexture(c.path) != 0, c.loads);
    }
    // An entry left at 0 is tried again on the next request.
    files.lookups.clear();
    EXPECT_EQ(textures.getTexture("Textures/c.Tga"), 0u);
    // The file was found, so neither the siblings nor the default are tried.
    EXPECT_EQ(files.lookups, std::vector<std::string>{"Textures/c.Tga"});
    EXPECT_TRUE(exits.empty());
}

TEST_F(TextureManagerTest, UndecodableTexturesEndTheRun) {
    Bytes truncatedJpeg = jpeg(16, 16, 1);
    truncatedJpeg.resize(truncatedJpeg.size() / 2);
    // A valid 1 x 1 header, but of type 3, 8-bit grey, which the manager does not accept.
    files.add("Textures/grey.tga", Bytes{0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 8, 0, 9});
    files.add("Textures/half.jpg", truncatedJpeg);
    files.add("Textures/broken.bmp", {'B', 'M', 1, 2});
    const struct {
        const char* path;
        // -1 takes the file from the archive. Number 161 is not among the fake platform's
        // resources, so that case covers a missing resource.
        int resource;
        const char* message;  // nullptr: no message before the exit
    } cases[] = {
        {"Textures/grey.tga", -1, "Unable open Textures/grey.tga"},
        {"Logo/4loader_lu.tga", 161, "Unable open Logo/4loader_lu.tga"},
        {"Textures/half.jpg", -1, nullptr},
        {"Textures/broken.bmp", -1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The fixture is shared by the cases, so both logs are emptied to keep one case's results
        // out of the next.
        platform.messages.clear();
        exits.clear();
        EXPECT_EQ(textures.getTexture(c.path, c.resource), 0u);
        // The exit code is 0 even though loading failed.
        EXPECT_EQ(exits, std::vector<int>{0});
        if (c.message) {
            ASSERT_EQ(platform.messages.size(), 1u);
            EXPECT_EQ(platform.messages[0].text, c.message);
            EXPECT_EQ(platform.messages[0].caption, "Error");
        } else {
            EXPECT_TRUE(platform.messages.empty());
        }
    }
}

TEST_F(TextureManagerTest, UndecodableDefaultTextureEndsTheRun) {
    // Replaces the good default from SetUp(). The request below misses and falls back to these
    // bytes, so the message names the default and not the path that was asked for.
    files.add(kDefault, {1, 2, 3});
    EXPECT_EQ(textures.getTexture("Textures/nowhere.tga"), 0u);
    EXPECT_EQ(exits, std::vector<int>{0});
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, "Unable open Textures/tex_default.tga");
}

TEST_F(TextureManagerTest, BmpUploadLeavesUnpackAlignmentOneOthersRestoreIt) {
    files.add("Textures/g.bmp", bmp());
    // 8 differs from both GL's default of 4 and the 1 used for packed rows, so reading it back
    // shows a real restore. The Targa must come first, because the BMP leaves 1 behind.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
    textures.getTexture(kDefault);
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 8);
    const TextureInfo info = inspect(textures.getTexture("Textures/g.bmp"));
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 1);
    EXPECT_EQ(info.alphaBits, 8);  // four internal components
}

TEST_F(TextureManagerTest, DeleteAllDeletesEveryTextureAndEmptiesTheCache) {
    files.add("Textures/a.tga", targa(2, 2, 24, 1));
    const TextureId a = textures.getTexture("Textures/a.tga");
    const TextureId b = textures.getTexture(kDefault);
    ASSERT_TRUE(glIsTexture(a) && glIsTexture(b));
    textures.deleteAll();
    // No texture is created between the deletion and these checks, so the old names cannot have
    // been handed out again.
    EXPECT_FALSE(glIsTexture(a));
    EXPECT_FALSE(glIsTexture(b));
    EXPECT_TRUE(textures.textures().empty());
    files.lookups.clear();
    EXPECT_NE(textures.getTexture("Textures/a.tga"), 0u);
    // One lookup shows that the cache entry is gone and the file was read again.
    EXPECT_EQ(files.lookups.size(), 1u);
}

}  // namespace
}  // namespace veldmoor
