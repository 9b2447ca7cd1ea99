/*
 * Turns the settings text into key and value pairs and answers lookups on them. loadDefaultsText
 * cuts the text into lines and addLine cuts each line into a pair, keeping its case; folding
 * happens at lookup, where defaultInt builds on defaultValue. The text has to be loaded before the
 * first lookup, since on an empty table each key counts as missing and raises a message box.
 */
#include "config/defaults_table.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace veldmoor {
namespace {

constexpr std::string_view kMalformedLineMessage = "неправильный формат файла def_settings.txt";
constexpr std::string_view kMissingKeyMessage = "Не найден параметр в файле def_settings.txt";

void addLine(DefaultsTable& table, std::string_view raw, Platform& platform) {
    std::string line;
    // Bytes from 0x80 up are negative as signed char, so they go as well. Inner blanks vanish too:
    // "Show FPS = 1" becomes "ShowFPS=1".
    for (char c : raw)
        if (static_cast<signed char>(c) > 32) line.push_back(c);
    if (const auto comment = line.find(';'); comment != std::string::npos) line.resize(comment);
    if (line.empty()) return;
    // The first '=' splits the line, so "a=b=c" gives key "a" and value "b=c".
    const auto equals = line.find('=');
    if (equals == std::string::npos) {
        platform.messageBox(kMalformedLineMessage, "");
        return;
    }
    // Checked after the '=' test, so a malformed line still shows its message box when the table
    // is full.
    if (table.pairs.size() >= DefaultsTable::kMaxPairs) return;
    table.pairs.emplace_back(line.substr(0, equals), line.substr(equals + 1));
}

}  // namespace

std::string asciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

void loadDefaultsText(DefaultsTable& table, std::span<const std::uint8_t> bytes, Platform& platform) {
    if (table.loaded) return;
    table.loaded = true;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::size_t start = 0;
    while (start < text.size()) {
        const auto cr = text.find('\r', start);
        const std::size_t end = cr == std::string_view::npos ? text.size() : cr;
        addLine(table, text.substr(start, end - start), platform);
        // Without a further CR, end is text.size() and this step moves start past it, which ends
        // the loop.
        start = end + 1;
        if (cr != std::string_view::npos && start < text.size() && text[start] == '\n') ++start;
    }
}

std::string defaultValue(const DefaultsTable& table, std::string_view key, Platform& platform) {
    const std::string wanted = asciiLower(key);
    for (const auto& [k, v] : table.pairs)
        if (asciiLower(k) == wanted) return asciiLower(v);
    platform.messageBox(kMissingKeyMessage, wanted);
    return {};
}

int defaultInt(const DefaultsTable& table, std::string_view key, Platform& platform) {
    const std::string value = defaultValue(table, key, platform);
    if (value == "true") return 1;
    if (value == "false") return 0;
    errno = 0;
    // strtol saturates on overflow, so the two clamps below hold whether long has 32 or 64 bits:
    // "3000000000" gives INT_MAX.
    const long number = std::strtol(value.c_str(), nullptr, 10);
    if (number > INT_MAX) return INT_MAX;
    if (number < INT_MIN) return INT_MIN;
    return static_cast<int>(number);
}

}  // namespace veldmoor
