// Archive lookups over archives laid out byte by byte from the RAR 2.x block table:
// name matching, search order, CRC and header checks, bounded reads.
#include <gtest/gtest.h>

// Blocks are written with designated initialisers that leave the usual fields out.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <optional>
#include <string>
#include <vector>

#include "assets/crc32.h"
#include "assets/pak_archive.h"
#include "tests/unit/rar_test_bits.h"
#include "tools/assets/rar_writer.h"

namespace veldmoor {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A literal converts to a string_view that stops at its first zero byte and leaves out the
// terminator, so bytesOf("") is empty and the sizes in the tests are plain character counts.
Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

// One block as the walk sees it; unset fields take the value a correct archive has.
struct RawBlock {
    std::string name;
    Bytes data;
    // The defaults describe an intact stored file entry. Method 0x30 means the data bytes are the
    // file's own content, so packed and unpacked size are equal.
    std::uint8_t type = 0x74;
    std::uint16_t flags = 0x8000;
    // An optional changes only the number written in the header, never the bytes that follow. A
    // test can therefore claim a size or CRC that the archive does not bear out.
    std::optional<std::uint16_t> headerSize;
    std::optional<std::uint32_t> packedSize;
    std::optional<std::uint32_t> unpackedSize;
    std::optional<std::uint32_t> fileCrc;
    std::uint8_t version = 20;
    std::uint8_t method = 0x30;
};

void put16(Bytes& b, std::uint32_t v) {
    // Low byte first, as the format stores its numbers. Bits above 16 are dropped, so put16(b,
    // 0x8000) appends 00 80.
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
void put32(Bytes& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

Bytes rawArchive(const std::vector<RawBlock>& blocks, std::uint16_t mainFlags = 0) {
    // The marker takes 7 bytes and the main header 13, so the first block starts at offset 20.
    // Tests with fixed offsets rely on this.
    Bytes b = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x00};
    put16(b, 0);
    b.push_back(0x73);
    put16(b, mainFlags);
    put16(b, 13);
    put16(b, 0);
    put32(b, 0);
    for (const RawBlock& r : blocks) {
        put16(b, 0);  // header CRC: the reader ignores it
        b.push_back(r.type);
        put16(b, r.flags);
        // 32 is the size of the fixed part: 7 bytes common to all blocks (CRC, type, flags, size)
        // and 25 bytes of file fields. A file named "f" gives 33. Adding a field below means
        // changing this number too.
        put16(b, r.headerSize.value_or(std::uint16_t(32 + r.name.size())));
        put32(b, r.packedSize.value_or(std::uint32_t(r.data.size())));
        put32(b, r.unpackedSize.value_or(std::uint32_t(r.data.size())));
        b.push_back(2);
        // The CRC covers the unpacked content. The default fits only stored entries, where data is
        // that content; a compressed entry has to set fileCrc itself.
        put32(b, r.fileCrc.value_or(crc32(r.data)));
        put32(b, 0);
        b.push_back(r.version);
        b.push_back(r.method);
        // The name length is the real one even when headerSize is overridden, so a test can make
        // the two disagree.
        put16(b, std::uint32_t(r.name.size()));
        put32(b, 0x20);
        b.insert(b.end(), r.name.begin(), r.name.end());
        b.insert(b.end(), r.data.begin(), r.data.end());
    }
    return b;
}

std::string textOf(const PakFile& f) { return std::string(f.bytes().begin(), f.bytes().end()); }

TEST(Crc32, MatchesKnownValues) {
    EXPECT_EQ(crc32(bytesOf("")), 0x00000000u);
    EXPECT_EQ(crc32(bytesOf("123456789")), 0xCBF43926u);
    EXPECT_EQ(crc32(bytesOf("The quick brown fox jumps over the lazy dog")), 0x414FA339u);
    Bytes all(1000);
    // The step of 7 is odd, so the pattern runs through all 256 byte values before it repeats.
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = std::uint8_t(i * 7 + 3);
    std::span<const std::uint8_t> s(all);
    // Passing an earlier result as the second argument continues it: the CRC of the first 333
    // bytes, carried over the other 667, must equal the CRC of all 1000 in one go.
    EXPECT_EQ(crc32(s.subspan(333), crc32(s.first(333))), crc32(s));
}

// Besides case and slash direction, the third path shows that '_' in a request matches a stored
// backslash. The misses pin the rest: the whole path must match, with nothing cut off, added or
// left out in front.
TEST(PakArchive, LookupIgnoresCaseAndSlashDirection) {
    Bytes media = rawArchive({{.name = "Textures", .flags = 0x80E0},
                              {.name = "Textures\\tex_default.tga", .data = bytesOf("targa")},
                              {.name = "Models\\test.bss", .data = bytesOf("scene")}});
    PakArchive pak;
    pak.bind(media, {});
    struct Case {
        std::string path;
        const char* expected;  // null: not found
    } cases[] = {
        {"Textures/tex_default.tga", "targa"},
        {"TEXTURES\\TEX_DEFAULT.TGA", "targa"},
        {"textures_tex_default.tga", "targa"},
        {"Textures\\tex_default.tga", "targa"},
        {"models/TEST.bss", "scene"},
        {"Textures/tex_default.tg", nullptr},
        {"Textures/tex_default.tga ", nullptr},
        {"tex_default.tga", nullptr},
        {"", nullptr},
        {std::string(300, 'a'), nullptr},
    };
    for (const Case& c : cases) {
        PakFile f = pak.openFile(c.path);
        if (c.expected) {
            // ASSERT ends the test at the first missing entry, so textOf is not reached with an
            // empty result.
            ASSERT_TRUE(f) << c.path;
            EXPECT_EQ(textOf(f), c.expected) << c.path;
        } else {
            EXPECT_FALSE(f) << c.path;
            EXPECT_EQ(f.size, 0u);
        }
    }
}

TEST(PakArchive, NamesLongerThan259CannotMatch) {
    // Both entries are intact and differ only in length, so the second miss can come only from the
    // name limit and not from a size or CRC check.
    std::string name259(259, 'n'), name260(260, 'm');
    Bytes media = rawArchive({{.name = name259, .data = bytesOf("fits")},
                              {.name = name260, .data = bytesOf("too long")}});
    PakArchive pak;
    pak.bind(media, {});
    EXPECT_EQ(textOf(pak.openFile(name259)), "fits");
    EXPECT_FALSE(pak.openFile(name260));
}

TEST(PakArchive, MediaArchiveIsSearchedBeforeGlyphArchive) {
    Bytes media = rawArchive({{.name = "Textures\\both.tga", .data = bytesOf("media")},
                              {.name = "Textures\\bad.tga", .data = bytesOf("x"), .fileCrc = 1}});
    // both.tga is good in both archives and shows the order, the colon texture exists only here
    // and shows the fallback, and bad.tga has a wrong CRC in the media copy alone.
    Bytes glyphs = rawArchive({{.name = "Textures\\both.tga", .data = bytesOf("glyph")},
                               {.name = "Textures\\tex_sym_colon.tga", .data = bytesOf("colon")},
                               {.name = "Textures\\bad.tga", .data = bytesOf("good")}});
    PakArchive pak;
    pak.bind(media, glyphs);
    EXPECT_EQ(textOf(pak.openFile("Textures/both.tga")), "media");
    EXPECT_EQ(textOf(pak.openFile("Textures/tex_sym_colon.tga")), "colon");
    // A corrupt copy in the media archive sends the search on to the glyph archive.
    EXPECT_EQ(textOf(pak.openFile("Textures/bad.tga")), "good");
}

TEST(PakArchive, EveryLookupGivesItsOwnBuffer) {
    Bytes media = rawArchive({{.name = "a.bin", .data = bytesOf("payload")}, {.name = "empty.bin"}});
    PakArchive pak;
    pak.bind(media, {});
    PakFile first = pak.openFile("a.bin");
    PakFile second = pak.openFile("A.BIN");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.data.get(), second.data.get());
    EXPECT_EQ(textOf(first), textOf(second));
    // An entry of zero bytes is found, yet has the same size 0 as a failed lookup. Callers must
    // test the PakFile itself, not its size.
    PakFile empty = pak.openFile("empty.bin");
    EXPECT_TRUE(empty);
    EXPECT_EQ(empty.size, 0u);
}

TEST(PakArchive, WalkSkipsOtherBlocksAndStopsAtSubBlocks) {
    // Types other than 0x74 still go through rawArchive with the full file layout. This block is
    // 32 + 0 + 12 = 44 bytes long, and the walk has to step over all of them to land on "after".
    RawBlock comment{.name = "", .data = bytesOf("comment text"), .type = 0x75};
    RawBlock sub{.name = "", .data = bytesOf("sub"), .type = 0x77};
    Bytes media = rawArchive({{.name = "before", .data = bytesOf("1")}, comment,
                              {.name = "after", .data = bytesOf("2")}, sub,
                              {.name = "hidden", .data = bytesOf("3")}});
    PakArchive pak;
    pak.bind(media, {});
    EXPECT_EQ(textOf(pak.openFile("before")), "1");
    EXPECT_EQ(textOf(pak.openFile("after")), "2");
    // The entry is intact and lies in the archive; it is out of reach only because the walk ends
    // at the 0x77 block before it.
    EXPECT_FALSE(pak.openFile("hidden"));
}

TEST(PakArchive, CorruptEntriesAreNotFound) {
    // Ten bytes, which the cases build on. A packed size of 11 reaches one byte past the archive,
    // with the unpacked size raised to match so that the two agree. A packed size of 0xFFFFFFFF -
    // 40 makes the next position 20 + 33 - 41 = 12 in 32-bit arithmetic, before the block at 20.
    const Bytes data = bytesOf("entry data");
    struct Case {
        const char* what;
        RawBlock block;
    } cases[] = {
        {"header size below 7", {.name = "f", .data = data, .headerSize = 6}},
        {"next block at or before this one", {.name = "f", .data = data, .packedSize = 0xFFFFFFFFu - 40}},
        {"wrong CRC", {.name = "f", .data = data, .fileCrc = crc32(data) ^ 1}},
        {"unpack version 12", {.name = "f", .data = data, .version = 12}},
        {"unpack version 21", {.name = "f", .data = data, .version = 21}},
        {"packed size past the end", {.name = "f", .data = data, .packedSize = 11, .unpackedSize = 11}},
        {"encrypted", {.name = "f", .data = data, .flags = 0x8004}},
        {"unpacked size larger than stored bytes", {.name = "f", .data = data, .unpackedSize = 20}},
    };
    for (const Case& c : cases) {
        // Each block is alone in its archive, so no other entry can satisfy the lookup.
        Bytes media = rawArchive({c.block});
        PakArchive pak;
        pak.bind(media, {});
        EXPECT_FALSE(pak.openFile("f")) << c.what;
    }
    // The same entry intact is found, and so is every truncation of it only when whole.
    Bytes good = rawArchive({{.name = "f", .data = data}});
    // The intact archive has 20 + 33 + 10 = 63 bytes, so the cuts run from 0 to 62 and fall in the
    // marker, the main header, the block header and the data in turn.
    for (std::size_t cut = 0; cut < good.size(); ++cut) {
        PakArchive pak;
        // A copy of exactly the cut length, so a read past the cut leaves the buffer instead of
        // finding the good bytes that follow in the full archive.
        Bytes truncated(good.begin(), good.begin() + std::ptrdiff_t(cut));
        pak.bind(truncated, {});
        EXPECT_FALSE(pak.openFile("f")) << "cut at " << cut;
    }
    PakArchive pak;
    pak.bind(good, {});
    EXPECT_EQ(textOf(pak.openFile("f")), "entry data");
}

TEST(PakArchive, NoMarkerMeansNoEntries) {
    Bytes media = rawArchive({{.name = "f", .data = bytesOf("x")}});
    // Damages one byte of the 7-byte marker and leaves the blocks intact, so nothing but the
    // marker check can turn the entry away.
    media[3] = 'X';
    PakArchive pak;
    pak.bind(media, {});
    EXPECT_FALSE(pak.openFile("f"));
}

TEST(RarWriter, StoredArchiveHasFolderEntriesAndHeaderCrcs) {
    // Paths go in with forward slashes and come out with backslashes. The folders are not listed
    // here; the writer has to derive them from the paths.
    std::vector<RarSource> sources = {{"Textures/a.tga", bytesOf("aaa")},
                                      {"Textures/Sub/b.tga", bytesOf("bb")},
                                      {"top.txt", bytesOf("")}};
    Bytes archive = writeRarArchive(sources);
    ArchiveImage image{archive.data(), std::uint32_t(archive.size())};
    PakIndex index = indexArchive(image);
    EXPECT_TRUE(index.marker);
    // An empty reason means the walk went through the archive without being stopped early, so the
    // names below are the full list.
    EXPECT_TRUE(index.stopReason.empty()) << index.stopReason;
    std::vector<std::string> names;
    for (const PakEntry& e : index.entries) {
        names.push_back(e.name);
        EXPECT_EQ(e.version, 20);
        EXPECT_EQ(e.method, 0x30);
        // All three bits must be set for a folder. A test for any of them would also take an entry
        // with only some set.
        bool folder = (e.flags & 0x00E0) == 0x00E0;
        EXPECT_EQ(folder, e.name == "Textures" || e.name == "Textures\\Sub") << e.name;
        // Header CRC: low 16 bits of the CRC-32 of the header after the CRC field.
        std::uint32_t headerSize = archive[e.headerPos + 5] | archive[e.headerPos + 6] << 8;
        // The sum starts after the 2-byte CRC field, hence position + 2 and size - 2: a 40-byte
        // header has 38 bytes covered.
        std::uint32_t crc = crc32(std::span<const std::uint8_t>(archive).subspan(e.headerPos + 2, headerSize - 2));
        EXPECT_EQ(archive[e.headerPos] | archive[e.headerPos + 1] << 8, crc & 0xFFFF) << e.name;
    }
    // Order matters here: each folder comes once, before the first file inside it, and "Textures"
    // is not repeated for the second file.
    EXPECT_EQ(names, (std::vector<std::string>{"Textures", "Textures\\a.tga", "Textures\\Sub",
                                               "Textures\\Sub\\b.tga", "top.txt"}));
    // The main header starts at 7 and has 13 bytes; without its own CRC field that leaves 11 bytes
    // from offset 9.
    std::uint32_t mainCrc = crc32(std::span<const std::uint8_t>(archive).subspan(9, 11));
    EXPECT_EQ(archive[7] | archive[8] << 8, mainCrc & 0xFFFF);

    PakArchive pak;
    pak.bind(archive, {});
    EXPECT_EQ(textOf(pak.openFile("textures/sub/B.TGA")), "bb");
}

TEST(PakArchive, LastOf150EntriesIsFound) {
    std::vector<RarSource> sources;
    // Each entry holds the square of its index, so a lookup that lands on a neighbour gives
    // different text. Entry 149 holds "22201".
    for (int i = 0; i < 150; ++i) sources.push_back({"Textures/t" + std::to_string(i) + ".tga", bytesOf(std::to_string(i * i))});
    Bytes archive = writeRarArchive(sources);
    PakArchive pak;
    pak.bind(archive, {});
    EXPECT_EQ(textOf(pak.openFile("Textures/t149.tga")), std::to_string(149 * 149));
    EXPECT_EQ(textOf(pak.openFile("Textures/t0.tga")), "0");
}

// "abcabc..." of n bytes: 'a' 'b' 'c' then one match of n - 3 bytes at distance 3.
Bytes abcStream(std::uint32_t matchLength) {
    using namespace rar_test;
    // Four codes of 2 bits use up the code space exactly (4 x 1/4). A symbol added here needs
    // other lengths.
    LzTables t({{'a', 2}, {'b', 2}, {'c', 2}, {297, 2}}, {{2, 1}});
    Code main = t.main(), dist = t.dist();
    BitWriter w;
    writeTable(w, t.all, {}, false);
    for (char c : std::string("abc")) main.put(w, c);
    main.put(w, 297);  // slot 27: 224 + 3 + 5 extra bits
    // Only 5 bits are written, so matchLength must lie in 227 to 258. For 250 the extra bits hold
    // 23. The match is longer than its distance, so the decoder must copy byte by byte and reread
    // bytes it has just written.
    w.put(matchLength - 227, 5);
    dist.put(w, 2);    // distance 3
    return w.bytes;
}

TEST(PakArchive, CompressedEntriesDecodeAndPassTheirCrc) {
    const Bytes stream = abcStream(250);  // 253 bytes
    // Built without the decoder, so the CRC in the header and the final comparison rest on
    // independent bytes.
    Bytes expected;
    for (int i = 0; i < 253; ++i) expected.push_back(std::uint8_t("abc"[i % 3]));
    struct Case {
        const char* what;
        RawBlock block;
        bool found;
    } cases[] = {
        {"intact", {.name = "g", .data = stream, .unpackedSize = 253, .fileCrc = crc32(expected), .method = 0x33}, true},
        {"method 0x31 is the same algorithm",
         {.name = "g", .data = stream, .unpackedSize = 253, .fileCrc = crc32(expected), .method = 0x31}, true},
        {"stream longer than the unpacked size",
         {.name = "g", .data = stream, .unpackedSize = 200, .fileCrc = crc32(expected), .method = 0x33}, false},
        {"stream cut short",
         {.name = "g", .data = Bytes(stream.begin(), stream.end() - 3), .unpackedSize = 253,
          .fileCrc = crc32(expected), .method = 0x33}, false},
        {"wrong CRC", {.name = "g", .data = stream, .unpackedSize = 253, .fileCrc = ~crc32(expected), .method = 0x33}, false},
    };
    for (const Case& c : cases) {
        Bytes glyphs = rawArchive({c.block});
        PakArchive pak;
        // The media archive is empty here, so the entry can only come from the second one.
        pak.bind({}, glyphs);
        PakFile f = pak.openFile("G");
        ASSERT_EQ(bool(f), c.found) << c.what;
        if (c.found) {
            // The form with four iterators compares the lengths as well, so a result that is too
            // short or too long fails.
            EXPECT_TRUE(std::equal(expected.begin(), expected.end(), f.bytes().begin(), f.bytes().end())) << c.what;
        }
    }
}

TEST(PakArchive, SolidEntriesCarryWindowAndTableChange) {
    using namespace rar_test;
    // Entry "one": "ab", then a table change right after its last byte.
    LzTables first({{'a', 2}, {'b', 2}, {269, 1}});
    // Shares no literal with the first table, so decoding "two" with the first table could not
    // give a 'c'.
    LzTables second({{'c', 1}, {270, 1}}, {{2, 1}});
    BitWriter one;
    writeTable(one, first.all, {}, false);
    first.main().put(one, 'a');
    first.main().put(one, 'b');
    first.main().put(one, 269);
    // Written with the first table as its predecessor. The decoder has to read it although "one"
    // already has its 2 bytes, because the stream of "two" starts with no table of its own.
    writeTable(one, second.all, first.all, false);
    // Entry "two" continues with the second table and the window "ab": 'c', then "abc".
    BitWriter two;
    // Window "ab" plus this 'c' makes "abc"; going back 3 and copying 3 gives "abc" again, so
    // "two" unpacks to "cabc". With an empty window the distance would reach before the start.
    second.main().put(two, 'c');
    second.main().put(two, 270);  // length 3
    second.dist().put(two, 2);     // distance 3
    Bytes archive = rawArchive(
        {{.name = "one", .data = one.bytes, .unpackedSize = 2, .fileCrc = crc32(bytesOf("ab")), .method = 0x33},
         {.name = "two", .data = two.bytes, .flags = 0x8010, .unpackedSize = 4, .fileCrc = crc32(bytesOf("cabc")),
          .method = 0x33}},
        0x0008);
    PakArchive pak;
    pak.bind(archive, {});
    EXPECT_EQ(textOf(pak.openFile("one")), "ab");
    // Flag 0x8010 on the entry and 0x0008 on the archive mark it as solid: its content depends on
    // the decoder state that "one" leaves behind.
    EXPECT_EQ(textOf(pak.openFile("two")), "cabc");
}

}  // namespace
}  // namespace veldmoor
