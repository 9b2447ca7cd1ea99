// The default settings: an 8-bit "key = value;" text embedded as CustomData 151, parsed
// once at start into an ordered table of at most 100 pairs, then read by key without
// regard to ASCII case. Problems in the text are reported through message boxes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace veldmoor {

struct DefaultsTable {
    static constexpr std::size_t kMaxPairs = 100;
    // Key (case kept) and value, in file order; never more than kMaxPairs.
    std::vector<std::pair<std::string, std::string>> pairs;
    bool loaded = false;  // set by the first loadDefaultsText; later calls do nothing
};

// Parses the default-settings text into the table (once per table): lines end at CR
// (an LF right after it is skipped), bytes <= 32 as signed 8-bit values are removed,
// ';' starts a comment. A line without '=' shows a message box and is skipped; pairs
// beyond the 100th are ignored.
void loadDefaultsText(DefaultsTable& table, std::span<const std::uint8_t> bytes, Platform& platform);

// The value of the first pair whose key equals `key` (A-Z folded), lower-cased; a
// missing key shows a message box (caption: the lower-cased key) and gives "".
std::string defaultValue(const DefaultsTable& table, std::string_view key, Platform& platform);

// "true" -> 1, "false" -> 0, anything else -> its leading decimal number (0 if none).
int defaultInt(const DefaultsTable& table, std::string_view key, Platform& platform);

// ASCII lower case of A-Z only; every other byte is kept.
std::string asciiLower(std::string_view text);

}  // namespace veldmoor
