// The inspect JSON of an archive: entries in archive order with the header fields,
// "complete" false and an error when an entry does not extract.
#include <gtest/gtest.h>

#include "tools/assets/file_summary.h"
#include "tools/assets/rar_writer.h"

namespace veldmoor {
namespace {

TEST(ArchiveInspect, ListsEntriesAndReportsBadOnes) {
    std::vector<RarSource> sources = {{"Textures/a.tga", {'a', 'b', 'c'}}};
    std::vector<std::uint8_t> archive = writeRarArchive(sources);
    EXPECT_EQ(inspectFormat("GLYPHS.RAR"), "rar");
    EXPECT_EQ(inspectFormat("notes.txt"), "");
    EXPECT_EQ(*inspectFile("g.rar", archive),
              R"({"file":"g.rar","format":"rar","complete":true,"error":null,"solid":false,"entries":[)"
              R"({"name":"Textures","packed":0,"unpacked":0,"method":48,"version":20,"flags":32992,"crc32":"00000000"},)"
              R"({"name":"Textures\\a.tga","packed":3,"unpacked":3,"method":48,"version":20,"flags":32768,"crc32":"352441c2"}]})");
    archive.back() ^= 0xFF;  // the stored bytes no longer match their CRC
    std::string json = *inspectFile("g.rar", archive);
    EXPECT_NE(json.find(R"("complete":false,"error":"entry \"Textures\\a.tga\" does not extract")"), std::string::npos) << json;
}

}  // namespace
}  // namespace veldmoor
