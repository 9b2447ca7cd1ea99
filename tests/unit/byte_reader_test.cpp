/*
 * Writes known bytes with ByteFixture, reads them back through ByteReader and checks the values as
 * well as the offset, because a wrong step would only show in the next field. A failed read yields
 * a neutral value and stops the reader, so a run of fields can be read first and failed() asked
 * afterwards. The last test covers two helpers that work on names already read.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "models/byte_reader.h"
#include "models/marker_node.h"
#include "tests/support/byte_fixture.h"

namespace veldmoor {
namespace {

using test::ByteFixture;

TEST(ByteReader, StringsAreCutAtZeroAndStrippedOfPaths) {
    struct Case { std::string stored; std::string read; };
    const Case cases[] = {
        {"", ""},
        {std::string("abc\0def", 7), "abc"},
        {"C:\\maps\\wood/tex_oak.tga", "tex_oak.tga"},
        {"maps/wood\\tex_oak.tga", "tex_oak.tga"},
        {"C:\\maps\\", ""},
        {"emit smcandleflame", "emit smcandleflame"},
    };
    for (const auto& c : cases) {
        ByteFixture file;
        // The trailing 77 shows that the offset moves by the stored length, not by the shortened
        // result: "abc\0def" reads as "abc" but advances 4 + 7 = 11 bytes.
        file.str(c.stored).i32(77);
        ByteReader reader(file.bytes);
        EXPECT_EQ(reader.readString(), c.read) << c.stored;
        EXPECT_EQ(reader.offset, static_cast<std::int32_t>(4 + c.stored.size()));
        EXPECT_EQ(reader.readInt32(), 77);
        EXPECT_TRUE(reader.atEnd());
    }
}

TEST(ByteReader, FieldsAreLittleEndianAndUnaligned) {
    ByteFixture file;
    // The single leading byte puts all later fields at odd offsets: 1, 5, 9, 21, 37 and 61.
    file.u8(1).i32(-2).f32(1.5f).floats({1, 2, 3}).floats({0.5f, 0, 0, 0.5f}).floats({4, 5, 6, 7, 8, 9}).i32(42);
    ByteReader reader(file.bytes);
    EXPECT_EQ(reader.readByte(), 1);
    EXPECT_EQ(reader.readInt32(), -2);
    EXPECT_EQ(reader.readFloat(), 1.5f);
    EXPECT_EQ(reader.readVec3(), (Vec3{1, 2, 3}));
    EXPECT_EQ(reader.readQuat(), (Quat{0.5f, 0, 0, 0.5f}));
    Vec3 pair[2];
    reader.readVec3Array(2, pair);
    EXPECT_EQ(pair[1], (Vec3{7, 8, 9}));
    std::int32_t word = 0;
    reader.readWordArray(1, &word);
    EXPECT_EQ(word, 42);
    EXPECT_TRUE(reader.atEnd());
}

TEST(ByteReader, ReadsPastTheEndReadNothingAndFail) {
    ByteFixture file;
    file.i32(5).u8(9).u8(9);
    ByteReader reader(file.bytes);
    EXPECT_EQ(reader.readInt32(), 5);
    EXPECT_EQ(reader.readInt32(), 0);  // two bytes left
    EXPECT_TRUE(reader.failed());
    EXPECT_EQ(reader.offset, 4);
    EXPECT_EQ(reader.readByte(), 0);  // nothing after a failure
    Vec3 kept{1, 1, 1};
    reader.readVec3Array(1, &kept);
    EXPECT_EQ(kept, (Vec3{1, 1, 1}));

    // String lengths that are negative, over the limit or past the end.
    for (std::int32_t length : {-1, 3001, 100}) {
        ByteFixture s;
        s.i32(length).raw(std::string(3001, 'a').data(), 3001);
        // Leaves the 4 length bytes and 46 characters, fewer than the 100 claimed. For 3001 all
        // the characters are present, so the limit alone refuses it.
        if (length == 100) s.bytes.resize(50);
        ByteReader r(s.bytes);
        EXPECT_EQ(r.readString(), "") << length;
        EXPECT_TRUE(r.failed()) << length;
    }
    // A 3000-byte string is allowed.
    ByteFixture longest;
    longest.str(std::string(3000, 'b'));
    ByteReader ok(longest.bytes);
    EXPECT_EQ(ok.readString().size(), 3000u);
    EXPECT_TRUE(ok.atEnd());
}

TEST(ByteReader, MissingFileReadsNothing) {
    // With an empty span offset and size are both zero, yet atEnd is false, so an absent file
    // cannot pass for one that was read to its end.
    ByteReader reader{std::span<const std::uint8_t>{}};
    std::int32_t count = 0;
    count = reader.readInt32();
    EXPECT_EQ(count, 0);
    EXPECT_EQ(reader.readString(), "");
    EXPECT_EQ(reader.readQuat(), identityQuat);
    EXPECT_EQ(reader.offset, 0);
    EXPECT_FALSE(reader.atEnd());
    EXPECT_FALSE(reader.canRead(0, 4));
}

TEST(ByteReader, CanReadChecksCountsWithoutOverflow) {
    ByteFixture file;
    file.floats({1, 2, 3, 4, 5, 6});
    ByteReader reader(file.bytes);
    EXPECT_TRUE(reader.canRead(2, 12));
    EXPECT_FALSE(reader.canRead(3, 12));
    EXPECT_FALSE(reader.canRead(-1, 12));
    // In 32 bits this product wraps round to 1, which would seem to fit into the 24 bytes.
    EXPECT_FALSE(reader.canRead(0x7fffffff, 0x7fffffff));
}

TEST(ByteReader, TexturePathsAndMarkerSuffixes) {
    EXPECT_EQ(texturePath("D:\\art\\tex_candle_i.tga"), "Textures/tex_candle_i.tga");
    EXPECT_EQ(markerNameSuffix("emit fire"), "fire");
    EXPECT_EQ(markerNameSuffix("emit steam 01"), "steam 01");
    EXPECT_EQ(markerNameSuffix("lamp"), "lamp");
}

}  // namespace
}  // namespace veldmoor
