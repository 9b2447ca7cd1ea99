// The UI text table: captions of the Options dialog and the lines of the About box,
// embedded as a UTF-8 text (CustomData 155) of "#key#" lines each followed by its text
// line, read once at start into 16-bit lines and looked up by key.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace veldmoor {

struct UiText {
    static constexpr std::size_t kMaxLines = 200;
    static constexpr std::size_t kAboutLineCount = 10;
    // Every line of the table in file order (comments and blank lines too), key lines
    // with A-Z lower-cased between their first and last character; at most kMaxLines.
    std::vector<std::u16string> lines;
    // The About text split at '%'; the About box shows the first seven.
    std::array<std::u16string, kAboutLineCount> aboutLines;
    bool loaded = false;  // set by the first loadUiText; later calls do nothing
};

// Decodes the table (1- to 3-byte UTF-8, the byte-order mark dropped; a byte that starts
// no complete sequence becomes U+FFFD), splits it at LF dropping CR and NUL, stores up
// to 200 lines and fills aboutLines from "about_window_text".
void loadUiText(UiText& table, std::span<const std::uint8_t> bytes, Platform& platform);

// The line after the first key line "#key#" that matches (A-Z folded, the line at most
// two characters longer or shorter than the key); a missing key shows a message box
// with the lower-cased key and gives "".
std::u16string uiText(const UiText& table, std::string_view key, Platform& platform);

// The same text as UTF-8, for the platform's captions.
std::string uiTextUtf8(const UiText& table, std::string_view key, Platform& platform);

// UTF-16 (as stored) to UTF-8; unpaired surrogates become U+FFFD.
std::string toUtf8(std::u16string_view text);

}  // namespace veldmoor
