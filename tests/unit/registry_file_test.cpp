#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "config/settings.h"
#include "platform/posix/registry_file.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace veldmoor {
namespace {

constexpr std::string_view kKey = "Software\\BRAMBLIX Studio\\Veldmoor 3D Screensaver";

void writeText(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

TEST(RegistryFile, ReadsTheRegExportFormByKeyAndValueNameIgnoringCase) {
    test::TempDir dir;
    const auto path = dir.path() / "settings.reg";
    writeText(path,
              "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n\r\n"
              "; written by hand\r\n"
              "[HKEY_CURRENT_USER\\Software\\Other]\r\n"
              "\"Gamma:\"=dword:00000009\r\n\r\n"
              "[HKEY_CURRENT_USER\\software\\bramblix studio\\Veldmoor 3D Screensaver]\r\n"
              "\"Gamma:\"=dword:0000000a\r\n"
              "\"Name \\\"quoted\\\"\"=dword:FFFFFFFF\r\n"
              "\"Text\"=\"not a number\"\r\n"
              "\"Blob\"=hex:01,02,\\\r\n  03\r\n");
    RegistryFile file(path);
    EXPECT_TRUE(file.keyExists(kKey));
    EXPECT_FALSE(file.keyExists("Software\\BRAMBLIX Studio"));
    EXPECT_EQ(file.readDword(kKey, "gamma:"), 10u);
    EXPECT_EQ(file.readDword("Software\\Other", "Gamma:"), 9u);
    EXPECT_EQ(file.readDword(kKey, "Name \"quoted\""), 0xFFFFFFFFu);
    EXPECT_EQ(file.readDword(kKey, "Text"), std::nullopt);
    EXPECT_EQ(file.readDword(kKey, "Blob"), std::nullopt);
    EXPECT_EQ(file.readDword(kKey, "Absent:"), std::nullopt);

    // A write keeps the other keys and the values of other types.
    ASSERT_TRUE(file.writeDword(kKey, "Gamma:", 2));
    EXPECT_EQ(file.readDword(kKey, "Gamma:"), 2u);
    EXPECT_EQ(file.readDword("Software\\Other", "Gamma:"), 9u);
    EXPECT_NE(test::readFile(path.string()).find("\"Text\"=\"not a number\"\r\n"), std::string::npos);
}

TEST(RegistryFile, MissingFileHasNoKeyAndTheFirstWriteCreatesFolderAndFile) {
    test::TempDir dir;
    const auto path = dir.path() / "deep" / "veldmoor3d" / "settings.reg";
    RegistryFile file(path);
    EXPECT_FALSE(file.keyExists(kKey));
    ASSERT_TRUE(file.writeDword(kKey, "Resolution:", 3));
    ASSERT_TRUE(file.writeDword(kKey, "Gamma:", 3));
    ASSERT_TRUE(file.writeDword(kKey, "Resolution:", 4));
    EXPECT_EQ(test::readFile(path.string()),
              "Windows Registry Editor Version 5.00\r\n\r\n"
              "[HKEY_CURRENT_USER\\Software\\BRAMBLIX Studio\\Veldmoor 3D Screensaver]\r\n"
              "\"Resolution:\"=dword:00000004\r\n"
              "\"Gamma:\"=dword:00000003\r\n");
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(RegistryFile, MalformedFilesCountAsNoKeyAndAreKeptAsBad) {
    const char* bad[] = {
        "",
        "garbage\r\n",
        "Windows Registry Editor Version 5.00\r\n\"Gamma:\"=dword:00000001\r\n",  // value before any key
        "Windows Registry Editor Version 5.00\r\n[HKEY_CURRENT_USER\\Software\\BRAMBLIX Studio\\Veldmoor 3D "
        "Screensaver]\r\n\"Gamma:\"=dword:12\r\n",  // short DWORD
        "Windows Registry Editor Version 5.00\r\n[HKEY_LOCAL_MACHINE\\Software]\r\n",
        "Windows Registry Editor Version 5.00\r\n[HKEY_CURRENT_USER\\Software\r\n",
        "Windows Registry Editor Version 5.00\r\n[HKEY_CURRENT_USER\\Software]\r\n\"unterminated=dword:00000001\r\n",
    };
    for (const char* text : bad) {
        test::TempDir dir;
        const auto path = dir.path() / "settings.reg";
        writeText(path, text);
        RegistryFile file(path);
        EXPECT_FALSE(file.keyExists(kKey)) << text;
        EXPECT_EQ(test::readFile(path.string() + ".bad"), text);
        ASSERT_TRUE(file.writeDword(kKey, "Gamma:", 3));
        EXPECT_EQ(file.readDword(kKey, "Gamma:"), 3u) << text;
        EXPECT_EQ(test::readFile(path.string() + ".bad"), text);
    }
}

TEST(RegistryFile, AWriteThatFailsBeforeTheRenameLeavesThePreviousFile) {
    test::TempDir dir;
    const auto path = dir.path() / "settings.reg";
    RegistryFile file(path);
    ASSERT_TRUE(file.writeDword(kKey, "Gamma:", 3));
    const std::string before = test::readFile(path.string());
    file.failWritesBeforeRename(true);
    EXPECT_FALSE(file.writeDword(kKey, "Gamma:", 1));
    EXPECT_FALSE(file.writeDword(kKey, "Fps:", 1));
    EXPECT_EQ(test::readFile(path.string()), before);
    EXPECT_EQ(file.readDword(kKey, "Gamma:"), 3u);
    // No temporary file is left behind either.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(RegistryFile, DefaultPathFollowsXdgConfigHome) {
    const char* savedXdg = std::getenv("XDG_CONFIG_HOME");
    const std::string xdg = savedXdg ? savedXdg : "";
    setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    EXPECT_EQ(RegistryFile::defaultPath(), "/tmp/cfg/veldmoor3d/settings.reg");
    setenv("XDG_CONFIG_HOME", "relative", 1);
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    EXPECT_EQ(RegistryFile::defaultPath(), std::filesystem::path(home) / ".config/veldmoor3d/settings.reg");
    if (savedXdg) setenv("XDG_CONFIG_HOME", xdg.c_str(), 1); else unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace veldmoor
