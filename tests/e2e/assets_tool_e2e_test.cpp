// veldmoor-assets as its users run it: pack files into an archive (stored, compressed,
// solid), list it, cat entries through the saver's lookup rules, inspect it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace veldmoor {
namespace {

// One finished run of the tool: its exit code and everything it printed on each stream.
struct ToolRun {
    int code;
    std::string out;
    std::string err;
};

// Runs the tool to its end, waiting at most 30 seconds. Without an exit code in that time the
// result is -999, which matches no code the tests expect, so a hang shows up as a failed
// comparison.
ToolRun assets(const std::vector<std::string>& arguments) {
    test::Process p(VELDMOOR_ASSETS_PATH, arguments);
    std::optional<int> code = p.wait(std::chrono::seconds(30));
    return {code.value_or(-999), p.output(), p.errors()};
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    // The temporary stream is destroyed at the end of the statement, so the file is flushed and
    // closed before the tool opens it.
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(AssetsTool, PackListCatInspect) {
    test::TempDir dir;
    std::string text;
    // Only 17 different lines repeat through the text, which gives the compressor plenty to
    // shorten.
    for (int i = 0; i < 2000; ++i) text += "glyph " + std::to_string(i % 17) + "\n";
    writeFile(dir.path() / "a.txt", text);
    // The length is given because the third byte is zero; without it the string would end after
    // two bytes.
    writeFile(dir.path() / "b.bin", std::string("\x01\x02\x00\x03", 4));
    const std::string a = (dir.path() / "a.txt").string(), b = (dir.path() / "b.bin").string();

    struct Case {
        std::vector<std::string> flags;
        const char* method;  // of the text entry
    } cases[] = {{{}, "0x30"}, {{"--compress"}, "0x33"}, {{"--compress", "--solid"}, "0x33"}};
    for (const Case& c : cases) {
        // Every case packs to the same path, so the second and third also show that pack replaces
        // an existing archive.
        std::string archive = (dir.path() / "out.rar").string();
        std::vector<std::string> args = {"pack", archive};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        args.push_back(a + "=Textures/Sub/a.txt");
        args.push_back(b + "=b.bin");
        ASSERT_EQ(assets(args).code, 0) << c.method;

        ToolRun list = assets({"list", archive});
        EXPECT_EQ(list.code, 0);
        // Only files were passed to pack, so this entry shows that it adds the parent folder by
        // itself, with zero sizes and a zero checksum.
        EXPECT_NE(list.out.find("Textures\t0\t0\t0x30\t00000000\n"), std::string::npos) << list.out;
        EXPECT_NE(list.out.find("Textures\\Sub\\a.txt\t"), std::string::npos) << list.out;
        EXPECT_NE(list.out.find(std::string("\t") + std::to_string(text.size()) + "\t" + c.method + "\t"),
                  std::string::npos)
            << list.out;

        // The lookup ignores case and lets an underscore match a path separator: this name has to
        // find Textures\Sub\a.txt.
        ToolRun cat = assets({"cat", archive, "TEXTURES\\sub_A.TXT"});
        EXPECT_EQ(cat.code, 0);
        EXPECT_EQ(cat.out, text);
        EXPECT_EQ(assets({"cat", archive, "b.bin"}).out, std::string("\x01\x02\x00\x03", 4));
        EXPECT_EQ(assets({"cat", archive, "missing.txt"}).code, 1);

        ToolRun inspect = assets({"inspect", archive});
        EXPECT_EQ(inspect.code, 0);
        EXPECT_NE(inspect.out.find(R"("format":"rar","complete":true,"error":null)"), std::string::npos) << inspect.out;
        // Only the third case has two flags, and only that one asks for a solid archive.
        EXPECT_NE(inspect.out.find(c.flags.size() == 2 ? R"("solid":true)" : R"("solid":false)"), std::string::npos);
    }
    // Wrong usage, such as no command or a pack argument without an equals sign, gives 2; a
    // well-formed command that fails, such as listing an absent archive, gives 1.
    EXPECT_EQ(assets({}).code, 2);
    EXPECT_EQ(assets({"pack", (dir.path() / "x.rar").string(), "no-equals-sign"}).code, 2);
    EXPECT_EQ(assets({"list", (dir.path() / "absent.rar").string()}).code, 1);
}

TEST(AssetsTool, ListEscapesControlCharactersAndFailsOnADamagedArchive) {
    test::TempDir dir;
    writeFile(dir.path() / "a.txt", "abc");
    const std::string a = (dir.path() / "a.txt").string();
    const std::string archive = (dir.path() / "names.rar").string();
    // The three names hold an escape character, a line break and nothing special. None has a
    // folder, so no folder entry adds to the line count below.
    ASSERT_EQ(assets({"pack", archive, a + "=red\x1b[31m.txt", a + "=two\nlines.txt", a + "=plain.txt"}).code, 0);
    ToolRun list = assets({"list", archive});
    EXPECT_EQ(list.code, 0);
    EXPECT_EQ(list.out.find('\x1b'), std::string::npos) << "no raw escape reaches the terminal";
    // Both size columns read 3, because the three bytes of "abc" are stored without compression.
    EXPECT_NE(list.out.find("red\\u001b[31m.txt\t3\t3\t"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("two\\u000alines.txt\t"), std::string::npos) << list.out;
    EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 3) << "one line per entry";

    // Cut inside the last entry's header: the entries before it are listed, the exit code is 1.
    const std::string whole = test::readFile(archive);
    const std::string cut = (dir.path() / "cut.rar").string();
    // The last 3 bytes are the data of plain.txt; cutting 20 more ends the archive within that
    // entry's header.
    writeFile(cut, whole.substr(0, whole.size() - 3 - 20));
    list = assets({"list", cut});
    EXPECT_EQ(list.code, 1);
    EXPECT_NE(list.out.find("red\\u001b[31m.txt\t"), std::string::npos) << list.out;
    EXPECT_EQ(list.out.find("plain.txt"), std::string::npos) << list.out;
    EXPECT_NE(list.err.find("block truncated"), std::string::npos) << list.err;
}

}  // namespace
}  // namespace veldmoor
