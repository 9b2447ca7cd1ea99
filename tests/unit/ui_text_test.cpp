/*
 * Loads small text tables through loadUiText and looks keys up with uiText, using a fake platform
 * that collects the messages shown. A key stands between hash signs on its own line, and the line
 * after it is the text. A failed lookup returns an empty string and reports the key as a message,
 * so the tests check both. Further tests cover the splitting of the about text, the UTF-8 decoding
 * and the limit on stored lines.
 */
#include <gtest/gtest.h>

#include <string>

#include "config/ui_text.h"
#include "platform/fake/fake_platform.h"

namespace veldmoor {
namespace {

// The view borrows the characters of text, so the string has to outlive its use. Taking the length
// from size() keeps NUL bytes in the data.
std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Callers pass temporary strings and read the table after those are gone, so the table must hold
// its own copy of the text.
UiText loaded(const std::string& text, FakePlatform& platform) {
    UiText table;
    loadUiText(table, bytesOf(text), platform);
    return table;
}

// Starts with a UTF-8 byte order mark and ends its lines with CR LF. The literal after "800" is
// split because a hex escape takes in as many hex digits as follow and would swallow "600".
const std::string kTable =
    "\xEF\xBB\xBF"
    "---- \xD0\x97\xD0\xB2\xD1\x83\xD0\xBA ----\r\n"  // "Звук" as a comment heading
    "#Show_FPS#\r\n"
    "Show FPS\r\n"
    "#OK#\r\n"
    "OK\r\n"
    "#Fullscreen_antialiasing#\r\n"
    "\r\n"
    "#about_window_text#\r\n"
    "Veldmoor%%Line three%x%y%z%last\r\n"
    "#comment# that starts like a key\r\n"
    "its next line\r\n"
    "#okay_button#\r\n"
    "Okay\r\n"
    "#video_mode#\r\n"
    "800\xD1\x85" "600\r\n"  // the Cyrillic letter kha
    "#last_key#";

TEST(UiText, KeysMatchWithoutCaseWithinTwoCharactersOfLength) {
    FakePlatform platform;
    const UiText table = loaded(kTable, platform);
    struct Case {
        const char* key;
        std::u16string text;
        bool found;
    };
    // The two extra characters are the hash signs: "show" allows six, and "#Show_FPS#" has ten, so
    // a key that is merely a prefix does not match.
    const Case cases[] = {
        {"show_fps", u"Show FPS", true},
        {"SHOW_FPS", u"Show FPS", true},
        {"ok", u"OK", true},  // "#ok#" is two longer than "ok"; "#okay_button#" is too long
        {"okay_button", u"Okay", true},
        {"fullscreen_antialiasing", u"", true},
        {"video_mode", u"800\u0445600", true},
        {"comment", u"", false},  // its line goes on well past the key
        {"show", u"", false},
    };
    for (const Case& c : cases) {
        platform.messages.clear();
        EXPECT_EQ(uiText(table, c.key, platform), c.text) << c.key;
        // The message tells a missing key from an empty text: fullscreen_antialiasing returns an
        // empty string too, but without a message.
        EXPECT_EQ(platform.messages.empty(), c.found) << c.key;
    }
    EXPECT_EQ(uiTextUtf8(table, "video_mode", platform), "800\xD1\x85" "600");
}

TEST(UiText, CommentLinesStartingWithHashTakePartInTheSearch) {
    FakePlatform platform;
    const UiText table = loaded("#Note#\r\nA remark\r\n#note#x\r\n", platform);
    // The first matching line decides, here "#Note#", and the text is the line below it.
    EXPECT_EQ(uiText(table, "note", platform), u"A remark");
    EXPECT_EQ(table.lines[2], u"#note#x");
}

TEST(UiText, AKeyOnTheLastLineIsNeverFound) {
    FakePlatform platform;
    const UiText table = loaded(kTable, platform);
    // There is no line after the key to supply its text, so the lookup fails like that of an
    // unknown key and reports the key itself.
    EXPECT_EQ(uiText(table, "last_key", platform), u"");
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, "last_key");
    EXPECT_EQ(platform.messages[0].caption, "");
}

TEST(UiText, AboutTextSplitsAtPercentSigns) {
    FakePlatform platform;
    const UiText table = loaded(kTable, platform);
    // The doubled percent sign yields an empty piece between its two halves. The text has seven
    // pieces, and the entries left over stay empty.
    const std::u16string expected[] = {u"Veldmoor", u"", u"Line three", u"x", u"y", u"z", u"last", u"", u"", u""};
    for (std::size_t i = 0; i < UiText::kAboutLineCount; ++i) EXPECT_EQ(table.aboutLines[i], expected[i]) << i;
}

TEST(UiText, DecodesUtf8AndReplacesBytesThatStartNoSequence) {
    FakePlatform platform;
    // Cyrillic (2 bytes), the euro sign (3 bytes), a 4-byte lead, a stray continuation
    // byte and a sequence cut by the end of the text; NUL and CR are dropped.
    const UiText table = loaded(std::string("\xD0\x96\xE2\x82\xAC\xF0\x9F\x98\x80|\x80\r\0z\n\xE2\x82", 17), platform);
    // NUL and CR vanish without a mark, while the four-byte sequence gives one replacement
    // character per byte. The explicit length 17 is needed because the literal contains a NUL,
    // which would otherwise end the string.
    ASSERT_EQ(table.lines.size(), 2u);
    EXPECT_EQ(table.lines[0], u"\u0416\u20AC\uFFFD\uFFFD\uFFFD\uFFFD|\uFFFDz");
    EXPECT_EQ(table.lines[1], u"\uFFFD\uFFFD");
}

TEST(UiText, StoresAtMostTwoHundredLines) {
    FakePlatform platform;
    std::string text;
    // 250 lines exceed the limit, so the surplus has to be dropped without an error.
    for (int i = 0; i < 250; ++i) text += "line\r\n";
    const UiText table = loaded(text, platform);
    EXPECT_EQ(table.lines.size(), UiText::kMaxLines);
}

}  // namespace
}  // namespace veldmoor
