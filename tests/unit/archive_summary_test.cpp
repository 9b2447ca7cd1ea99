// The inspect JSON of an archive: entries in archive order with the header fields,
// "complete" false and an error when an entry does not extract.
#include <gtest/gtest.h>

#include "tools/assets/file_summary.h"
#include "tools/assets/rar_writer.h"

namespace veldmoor {
namespace {

// One source yields two entries, because the writer puts the folder "Textures" before the file in
// it. The exact comparison also fixes the field order and the backslash in the stored path.
TEST(ArchiveInspect, ListsEntriesAndReportsBadOnes) {
    std::vector<RarSource> sources = {{"Textures/a.tga", {'a', 'b', 'c'}}};
    std::vector<std::uint8_t> archive = writeRarArchive(sources);
    EXPECT_EQ(inspectFormat("GLYPHS.RAR"), "rar");
    EXPECT_EQ(inspectFormat("notes.txt"), "");
    EXPECT_EQ(*inspectFile("g.rar", archive),
              R"({"file":"g.rar","format":"rar","complete":true,"error":null,"solid":false,"entries":[)"
              R"({"name":"Textures","packed":0,"unpacked":0,"method":48,"version":20,"flags":32992,"crc32":"00000000"},)"
              R"({"name":"Textures\\a.tga","packed":3,"unpacked":3,"method":48,"version":20,"flags":32768,"crc32":"352441c2"}]})");
    // The last byte belongs to the stored data of a.tga, so the headers stay readable and the
    // failure appears only when the entry is extracted.
    archive.back() ^= 0xFF;  // the stored bytes no longer match their CRC
    std::string json = *inspectFile("g.rar", archive);
    EXPECT_NE(json.find(R"("complete":false,"error":"entry \"Textures\\a.tga\" does not extract")"), std::string::npos) << json;
}

// Appends different tails to one good archive. Ending right after the last entry is complete, and
// so is a full end block; other leftovers must be reported as a truncated block.
TEST(ArchiveInspect, TheEndOfArchiveBlockIsTheEndAndOtherShortTailsAreDamage) {
    const std::vector<RarSource> sources = {{"a.txt", {'a'}}};
    const std::vector<std::uint8_t> archive = writeRarArchive(sources);
    const struct {
        const char* name;
        std::vector<std::uint8_t> tail;
        bool complete;
    } cases[] = {
        {"nothing after the last entry", {}, true},
        {"the end block RAR tools write", {0xC4, 0x3D, 0x7B, 0x00, 0x40, 0x07, 0x00}, true},
        {"an end block with a wrong header CRC, which is not checked", {0x00, 0x00, 0x7B, 0x00, 0x00, 0x07, 0x00}, true},
        {"an end block that claims more than is there", {0xC4, 0x3D, 0x7B, 0x00, 0x40, 0x09, 0x00}, false},
        {"seven bytes of another block", {0xC4, 0x3D, 0x74, 0x00, 0x40, 0x07, 0x00}, false},
        {"three bytes", {0xC4, 0x3D, 0x7B}, false},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> bytes = archive;
        // Each case starts from a fresh copy, so tails do not add up.
        bytes.insert(bytes.end(), c.tail.begin(), c.tail.end());
        const std::string json = *inspectFile("a.rar", bytes);
        // "complete" and "error" are neighbours in the JSON, so one search checks that they agree.
        EXPECT_NE(json.find(c.complete ? R"("complete":true,"error":null)" : R"("complete":false,"error":"block truncated)"),
                  std::string::npos)
            << c.name << ": " << json;
        // Checked for damaged tails too: an entry read before the damage must stay in the listing.
        EXPECT_NE(json.find(R"("name":"a.txt")"), std::string::npos) << c.name;
    }
}

}  // namespace
}  // namespace veldmoor
