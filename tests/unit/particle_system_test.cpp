/*
 * Builds particle files in memory and checks the reader, the cache on top of it and the JSON
 * summary against them. LayerBytes values become a file image through test::systemFile,
 * readParticleSystem turns that image into layers plus a report, and the tests compare both with
 * the values that went in. The cache test serves the same images from a fake file source and
 * records each texture request. The tests share only the image builders, not state. Where stderr
 * is captured, each capture must be fetched before the next one starts, because gtest allows one
 * at a time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/particle_system.h"
#include "scene/particle_system_cache.h"
#include "tests/unit/particle_fixture.h"
#include "tools/assets/particle_summary.h"

namespace veldmoor {
namespace {

using test::LayerBytes;

// A layer whose every field holds a different value, so a field read from the wrong
// offset shows.
LayerBytes distinctLayer() {
    LayerBytes l;
    // The path mixes both separators so that the reader has to cut at the last one of either kind:
    // only "Fire.bmp" may remain as the texture name.
    l.texture = "C:\\art\\sprites/Fire.bmp";
    // Halves show that the values are read as floats and that the JSON summary keeps the fraction,
    // while whole floats such as 4 must print without one.
    l.velocityBase[0] = 1.5f; l.velocityBase[1] = 2.5f; l.velocityBase[2] = 3.5f;
    l.velocityRandom[0] = 4; l.velocityRandom[1] = 5; l.velocityRandom[2] = 6;
    l.spawnBox[0] = 7; l.spawnBox[1] = 8; l.spawnBox[2] = 9;
    l.particleCount = 10;
    l.sizeBase[0] = 11; l.sizeBase[1] = 12; l.sizeBase[2] = 13;
    l.sizeRandom[0] = 14; l.sizeRandom[1] = 15; l.sizeRandom[2] = 16;
    l.sizeRate[0] = 17; l.sizeRate[1] = 18; l.sizeRate[2] = 19;
    l.unused = 20; l.gravity = 21; l.radial = 1;
    l.srcBlend = 770; l.dstBlend = 771;
    l.alphaBase = 22; l.alphaPeak = 23; l.alphaRate = 24; l.alphaRandom = 25;
    l.randomBack = 1; l.spread = 0; l.viewerPull = 26; l.kind = 1;
    return l;
}

// The shape of "fire": a streak and two billboards, 399 bytes; and of "bluesteam": one
// billboard, 148 bytes.
std::vector<std::uint8_t> fireFile() {
    // The 399 bytes are a 4-byte layer count plus 4 + name length + 119 for each layer: 131 for
    // each "Fire.bmp", 133 for "lensfl.bmp". Changing a texture name here changes the size the
    // tests expect.
    LayerBytes streak;
    streak.texture = "Fire.bmp";
    streak.particleCount = 3;
    streak.kind = 1;
    LayerBytes flame = streak;
    flame.particleCount = 4;
    flame.kind = 0;
    LayerBytes glow;
    glow.texture = "lensfl.bmp";
    glow.viewerPull = 70;
    return test::systemFile({streak, flame, glow});
}

std::vector<std::uint8_t> blueSteamFile() {
    LayerBytes steam;
    // The 21-character name gives 4 + (4 + 21 + 119) = 148 bytes.
    steam.texture = "tex_prt_bluesteam.tga";
    return test::systemFile({steam});
}

TEST(ParticleSystemReader, ReadsThreeAndOneLayerFilesToTheirExactEnds) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::size_t size;
        std::vector<std::int32_t> kinds;
        std::vector<std::string> textures;
    };
    const Case cases[] = {
        {fireFile(), 399, {1, 0, 0}, {"Fire.bmp", "Fire.bmp", "lensfl.bmp"}},
        {blueSteamFile(), 148, {0}, {"tex_prt_bluesteam.tga"}},
    };
    for (const Case& c : cases) {
        // Checks the fixture before the reader, so that a changed image builder is not mistaken
        // for a reader that stops at the wrong byte.
        ASSERT_EQ(c.bytes.size(), c.size);
        ParticleReadReport report;
        const ParticleSystem system = readParticleSystem(c.bytes, "test.bin", &report);
        EXPECT_EQ(report.bytesConsumed, static_cast<std::int64_t>(c.size));
        EXPECT_FALSE(report.truncated);
        // This has to stop the test on a mismatch, since the loop below indexes the layers by the
        // expected count.
        ASSERT_EQ(system.layerCount(), static_cast<std::int32_t>(c.kinds.size()));
        for (std::size_t i = 0; i < c.kinds.size(); ++i) {
            EXPECT_EQ(system.layers[i].kind, c.kinds[i]);
            EXPECT_EQ(system.layers[i].textureName, c.textures[i]);
            // The reader leaves the texture id at 0; an id is filled in only when the cache
            // resolves the sprite, as the cache test shows.
            EXPECT_EQ(system.layers[i].texture, 0u);
        }
    }
}

TEST(ParticleSystemReader, ReadsEveryLayerFieldFromItsOffset) {
    const auto bytes = test::systemFile({distinctLayer()});
    const ParticleSystem system = readParticleSystem(bytes, "test.bin");
    ASSERT_EQ(system.layerCount(), 1);
    const ParticleLayer& l = system.layers[0];
    EXPECT_EQ(l.textureName, "Fire.bmp");
    // The stored directories play no part in the lookup: the path is rebuilt from the bare file
    // name under "Sprites/".
    EXPECT_EQ(spriteTexturePath(l), "Sprites/Fire.bmp");
    EXPECT_EQ(l.velocityBase, (Vec3{1.5f, 2.5f, 3.5f}));
    EXPECT_EQ(l.velocityRandom, (Vec3{4, 5, 6}));
    EXPECT_EQ(l.spawnBox, (Vec3{7, 8, 9}));
    EXPECT_EQ(l.particleCount, 10);
    EXPECT_EQ(l.sizeBase, (Vec3{11, 12, 13}));
    EXPECT_EQ(l.sizeRandom, (Vec3{14, 15, 16}));
    EXPECT_EQ(l.sizeRate, (Vec3{17, 18, 19}));
    EXPECT_EQ(l.unusedRate, 20);
    EXPECT_EQ(l.gravity, 21);
    EXPECT_EQ(l.radial, 1);
    EXPECT_EQ(l.srcBlend, 770);
    EXPECT_EQ(l.dstBlend, 771);
    EXPECT_EQ(l.alphaBase, 22);
    EXPECT_EQ(l.alphaPeak, 23);
    EXPECT_EQ(l.alphaRate, 24);
    EXPECT_EQ(l.alphaRandom, 25);
    EXPECT_EQ(l.randomBack, 1);
    EXPECT_EQ(l.spread, 0);
    EXPECT_EQ(l.viewerPull, 26);
    EXPECT_EQ(l.kind, 1);
}

// Source and destination are judged separately, each against its own set of factors. The pair
// 0x0307, 0x0308 keeps its source and has only its destination replaced by 1, whereas 12345, -1
// falls back on both sides to 770 and 1.
TEST(ParticleSystemReader, BlendValuesThatAreNoGlFactorReadAsTheDefaults) {
    const struct {
        std::int32_t storedSrc, storedDst, src, dst;
    } cases[] = {
        {770, 1, 770, 1},               // the shipped pair
        {0, 771, 0, 771},               // GL_ZERO, GL_ONE_MINUS_SRC_ALPHA
        {0x0308, 0x0307, 0x0308, 0x0307},  // alpha saturate as a source, ONE_MINUS_DST_COLOR
        {0x8001, 0x8004, 0x8001, 0x8004},  // the constant factors
        {0x0307, 0x0308, 0x0307, 1},     // alpha saturate is no destination factor
        {12345, -1, 770, 1},
        {0x0309, 2, 770, 1},
        {0x8589, 0x8000, 770, 1},        // a dual-source factor, a value just below the constant ones
    };
    for (const auto& c : cases) {
        LayerBytes layer;
        layer.srcBlend = c.storedSrc;
        layer.dstBlend = c.storedDst;
        const ParticleSystem system = readParticleSystem(test::systemFile({layer}), "blend.bin");
        ASSERT_EQ(system.layerCount(), 1);
        EXPECT_EQ(system.layers[0].srcBlend, c.src) << c.storedSrc;
        EXPECT_EQ(system.layers[0].dstBlend, c.dst) << c.storedDst;
    }
}

TEST(ParticleSystemReader, MissingOrTruncatedFileGivesNoLayers) {
    ParticleReadReport report;
    // An absent file is passed as an empty argument and reported as missing, which is distinct
    // from the cut files below.
    EXPECT_EQ(readParticleSystem({}, "gone.bin", &report).layerCount(), 0);
    EXPECT_TRUE(report.missing);

    for (const auto& bytes : {fireFile(), blueSteamFile()}) {
        // Tries every length short of the whole file. It starts at 0, where the span is empty but
        // still points at data, and that must count as truncated. Even a cut inside the last layer
        // drops the complete layers before it.
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            testing::internal::CaptureStderr();
            const ParticleSystem system = readParticleSystem(std::span(bytes.data(), n), "cut.bin", &report);
            const std::string warning = testing::internal::GetCapturedStderr();
            EXPECT_EQ(system.layerCount(), 0) << "cut at " << n;
            EXPECT_TRUE(report.truncated) << "cut at " << n;
            EXPECT_LE(report.bytesConsumed, static_cast<std::int64_t>(n));
            // Comparing the position with 0 demands that the warning starts with this text, not
            // merely that it contains it.
            EXPECT_EQ(warning.find("veldmoor3d: particles: \"cut.bin\" truncated at byte"), 0u) << warning;
        }
    }
}

// The limit of five ends the reading, so later layers are not consumed: a count of 7 uses 4 + 5 *
// 132 = 664 bytes. An unknown kind is dropped only after its bytes are read, so four layers with
// two kept still use 4 + 4 * 132 = 532. A negative count reads as no layers and uses just the 4
// bytes of the count.
TEST(ParticleSystemReader, KeepsAtMostFiveLayersAndSkipsUnknownKinds) {
    struct Case {
        std::int32_t storedCount;
        std::vector<std::int32_t> fileKinds;  // layers present in the file
        std::vector<std::int32_t> keptKinds;
        std::size_t layersConsumed;
    };
    const Case cases[] = {
        {7, {0, 1, 0, 1, 0, 1, 1}, {0, 1, 0, 1, 0}, 5},
        {4, {0, 2, 1, -1}, {0, 1}, 4},
        {-3, {0}, {}, 0},
        {0, {}, {}, 0},
    };
    for (const Case& c : cases) {
        test::ByteFixture f;
        f.i32(c.storedCount);
        // Holds only while LayerBytes defaults to a nine-character texture name, because the
        // layers below leave the texture unset.
        const std::size_t layerSize = 4 + 9 + 119;  // "white.bmp"
        for (std::int32_t kind : c.fileKinds) {
            LayerBytes l;
            l.kind = kind;
            test::appendLayer(f, l);
        }
        ParticleReadReport report;
        const ParticleSystem system = readParticleSystem(f.bytes, "layers.bin", &report);
        std::vector<std::int32_t> kinds;
        for (const ParticleLayer& l : system.layers) kinds.push_back(l.kind);
        EXPECT_EQ(kinds, c.keptKinds) << "stored count " << c.storedCount;
        EXPECT_EQ(report.bytesConsumed, static_cast<std::int64_t>(4 + c.layersConsumed * layerSize));
        EXPECT_FALSE(report.truncated);
    }
}

TEST(ParticleSystemCache, LoadsEachExactNameOnceAndResolvesSpriteTextures) {
    test::FakeParticleFiles files;
    files.files["Particles/fire.bin"] = fireFile();
    files.files["Particles/Fire.bin"] = blueSteamFile();
    std::vector<std::string> requested;
    ParticleTextureSource textures = [&](const std::string& path) {
        requested.push_back(path);
        // Ids follow the order of the requests, starting at 11, so the ids checked at the end also
        // tell which request filled which layer.
        return static_cast<TextureId>(requested.size() + 10);
    };
    ParticleFileSource source = [&](std::string_view path) { return files.open(path); };
    ParticleSystemCache cache;

    const ParticleSystem& fire = cache.systemFor("fire", source, textures);
    // Equal addresses prove that the second call returned the stored system. The reference is read
    // again after two more names were added, so adding entries must not move existing ones.
    EXPECT_EQ(&cache.systemFor("fire", source, textures), &fire);
    EXPECT_EQ(cache.systemFor("Fire", source, textures).layerCount(), 1);  // case matters
    EXPECT_EQ(cache.systemFor("gone", source, textures).layerCount(), 0);
    // A name without a file is remembered too: the second call must not open "Particles/gone.bin"
    // again.
    EXPECT_EQ(cache.systemFor("gone", source, textures).layerCount(), 0);

    EXPECT_EQ(files.opened, (std::vector<std::string>{"Particles/fire.bin", "Particles/Fire.bin", "Particles/gone.bin"}));
    // Textures are requested once per layer, not once per name, hence "Sprites/Fire.bmp" twice for
    // the fire file.
    EXPECT_EQ(requested, (std::vector<std::string>{"Sprites/Fire.bmp", "Sprites/Fire.bmp", "Sprites/lensfl.bmp",
                                                   "Sprites/tex_prt_bluesteam.tga"}));
    ASSERT_EQ(fire.layerCount(), 3);
    EXPECT_EQ(fire.layers[0].texture, 11u);
    EXPECT_EQ(fire.layers[2].texture, 13u);
}

TEST(ParticleInspect, SummarisesLayersAndCompleteness) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::vector<std::string> expected;
    };
    auto cut = fireFile();
    // Byte 200 lies inside the second layer, which spans bytes 135 to 265. The first layer is
    // whole, yet the summary must list none.
    cut.resize(200);
    auto trailing = blueSteamFile();
    // One surplus byte makes the file incomplete, but its layers were read and are still listed.
    trailing.push_back(0);
    const Case cases[] = {
        {test::systemFile({distinctLayer()}),
         {"\"complete\":true", "\"error\":null",
          "\"layers\":[{\"texture\":\"Sprites/Fire.bmp\",\"kind\":1,\"particleCount\":10,\"srcBlend\":770,"
          "\"dstBlend\":771,\"viewerPull\":26,\"spread\":false,\"radial\":true,\"randomBack\":true,\"gravity\":21,"
          "\"alphaBase\":22,\"alphaPeak\":23,\"alphaRate\":24,\"alphaRandom\":25,\"velocityBase\":[1.5,2.5,3.5],"
          "\"velocityRandom\":[4,5,6],\"spawnBox\":[7,8,9],\"sizeBase\":[11,12,13],\"sizeRandom\":[14,15,16],"
          "\"sizeRate\":[17,18,19]}]"}},
        {cut, {"\"complete\":false", "\"error\":\"truncated at byte", "\"layers\":[]"}},
        {trailing, {"\"complete\":false", "\"error\":\"1 bytes after the last layer\"", "tex_prt_bluesteam.tga"}},
    };
    for (const Case& c : cases) {
        JsonWriter json;
        // inspectParticles writes members into an object that the caller opens and closes.
        json.beginObject();
        // Captured only to keep the truncation warning of the cut file out of the test output.
        testing::internal::CaptureStderr();
        inspectParticles(json, c.bytes, "x.bin");
        testing::internal::GetCapturedStderr();
        json.endObject();
        for (const std::string& part : c.expected) EXPECT_NE(json.text().find(part), std::string::npos) << json.text();
    }
}

}  // namespace
}  // namespace veldmoor
