/*
 * Checks how the bytes of a defaults text become key and value pairs, and how lookups turn those
 * values into strings and integers. Most cases build a fresh table through one helper and inspect
 * its pairs or query it. The last case calls the loader directly, to load twice into one table. A
 * fake platform records the messages, so the tests can check both that problems are reported and
 * that good input stays silent.
 */
#include <gtest/gtest.h>

#include <string>

#include "config/defaults_table.h"
#include "platform/fake/fake_platform.h"

namespace veldmoor {
namespace {

// The span only views the string, which must outlive it; a temporary lasts until the end of the
// full call expression.
std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

DefaultsTable parsed(const std::string& text, FakePlatform& platform) {
    DefaultsTable table;
    loadDefaultsText(table, bytesOf(text), platform);
    return table;
}

TEST(DefaultsTable, LinesAreCutAtCrAndStrippedOfSpacesControlsAnd8BitBytes) {
    FakePlatform platform;
    // "\xc3\xf0" are windows-1251 letters: dropped like spaces.
    const std::string text =
        "; \xcd\xe0\xf1\xf2\xf0\xee\xe9\xea\xe8 comment\r\n"
        "Music Volume = 5 0 ; the volume\r\n"
        "\tShow\x01Time=\xc3\xf0TRUE\r"
        "Empty=\r\n"
        "\r\n";
    const DefaultsTable table = parsed(text, platform);
    // Five lines give three pairs: the comment line and the blank line add nothing, and the lone
    // CR ends its line just as CRLF does.
    ASSERT_EQ(table.pairs.size(), 3u);
    EXPECT_EQ(table.pairs[0], (std::pair<std::string, std::string>{"MusicVolume", "50"}));
    EXPECT_EQ(table.pairs[1], (std::pair<std::string, std::string>{"ShowTime", "TRUE"}));
    EXPECT_EQ(table.pairs[2], (std::pair<std::string, std::string>{"Empty", ""}));
    EXPECT_TRUE(platform.messages.empty());
}

TEST(DefaultsTable, IntegerValuesAndCaseInsensitiveKeys) {
    FakePlatform platform;
    const DefaultsTable table = parsed(
        "CurrRes=3\r\nA=true\r\nB=TrUe\r\nC=FALSE\r\nD=yes\r\nE=42px\r\nF=-7\r\nG=abc\r\nH=99999999999\r\n", platform);
    // Words other than "true" give 0, "42px" stops at its digits, and 99999999999 is clamped to
    // the largest int.
    const std::pair<const char*, int> cases[] = {
        {"currres", 3}, {"CURRRES", 3}, {"a", 1}, {"b", 1}, {"c", 0}, {"d", 0},
        {"e", 42},      {"f", -7},      {"g", 0}, {"h", 2147483647},
    };
    for (const auto& [key, expected] : cases) EXPECT_EQ(defaultInt(table, key, platform), expected) << key;
    // Lookup returns the value in lower case, although the table keeps the case it was written in.
    EXPECT_EQ(defaultValue(table, "B", platform), "true");
    EXPECT_TRUE(platform.messages.empty());
}

TEST(DefaultsTable, LfOnlyTextIsOneLineSplitAtItsFirstEquals) {
    FakePlatform platform;
    const DefaultsTable table = parsed("Music=true;\nShowTime=false;\n", platform);
    ASSERT_EQ(table.pairs.size(), 1u);
    EXPECT_EQ(table.pairs[0].first, "Music");
    // With no CR to end the line, the first semicolon cuts off everything after it, including the
    // second setting.
    EXPECT_EQ(table.pairs[0].second, "true");
}

TEST(DefaultsTable, MalformedLinesAndMissingKeysShowTheirMessages) {
    FakePlatform platform;
    const DefaultsTable table = parsed("no equals here\r\nKey=1\r\n", platform);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, "неправильный формат файла def_settings.txt");
    EXPECT_EQ(platform.messages[0].caption, "");
    // The bad line is reported and passed over, and the line after it still loads.
    EXPECT_EQ(table.pairs.size(), 1u);

    EXPECT_EQ(defaultValue(table, "Absent_Key", platform), "");
    ASSERT_EQ(platform.messages.size(), 2u);
    EXPECT_EQ(platform.messages[1].text, "Не найден параметр в файле def_settings.txt");
    // The caption carries the requested key in lower case.
    EXPECT_EQ(platform.messages[1].caption, "absent_key");
}

TEST(DefaultsTable, KeepsTheFirstHundredPairsAndLoadsOnce) {
    FakePlatform platform;
    std::string text;
    for (int i = 0; i < 120; ++i) text += "K" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
    DefaultsTable table;
    loadDefaultsText(table, bytesOf(text), platform);
    // K0 to K99 are kept and the last twenty are dropped.
    EXPECT_EQ(table.pairs.size(), 100u);
    EXPECT_EQ(defaultInt(table, "k99", platform), 99);
    loadDefaultsText(table, bytesOf("X=1\r\n"), platform);
    EXPECT_EQ(table.pairs.size(), 100u);
}

}  // namespace
}  // namespace veldmoor
