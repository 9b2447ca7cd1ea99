/*
 * Turns the embedded text into a table of UTF-16 lines once, answers key lookups by scanning it
 * from the top, and converts results back to UTF-8. loadUiText must run before any lookup, since
 * uiText does not load by itself and reports a key as missing when the table is empty. Stored key
 * lines and wanted keys are folded by the same A-Z rule, so the two sides can be compared
 * directly. The load ends with a lookup of its own in the fresh table, to split the About text.
 */
#include "config/ui_text.h"

namespace veldmoor {
namespace {

constexpr char16_t kReplacement = 0xFFFD;
constexpr char16_t kByteOrderMark = 0xFEFF;

char16_t lowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

bool isContinuation(std::uint8_t b) { return (b & 0xC0) == 0x80; }

// A 4-byte lead such as F0 fits none of the branches, so a character beyond U+FFFF comes out as
// four U+FFFD, one per byte. E2 82 AC takes the third branch and gives 0x20AC.
std::u16string decodeUtf8(std::span<const std::uint8_t> bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::uint8_t lead = bytes[i];
        char16_t c = kReplacement;
        std::size_t used = 1;
        if (lead < 0x80) {
            c = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            if (i + 1 < bytes.size() && isContinuation(bytes[i + 1])) {
                c = static_cast<char16_t>(((lead & 0x1F) << 6) | (bytes[i + 1] & 0x3F));
                used = 2;
            }
        } else if ((lead & 0xF0) == 0xE0) {
            if (i + 2 < bytes.size() && isContinuation(bytes[i + 1]) && isContinuation(bytes[i + 2])) {
                c = static_cast<char16_t>(((lead & 0x0F) << 12) | ((bytes[i + 1] & 0x3F) << 6) | (bytes[i + 2] & 0x3F));
                used = 3;
            }
        }
        i += used;
        if (c != kByteOrderMark) out.push_back(c);
    }
    return out;
}

std::u16string lowerKey(std::string_view key) {
    std::u16string out;
    // Goes through unsigned char so that a byte above 0x7F does not sign-extend into an unrelated
    // 16-bit value.
    for (char c : key) out.push_back(lowerAscii(static_cast<char16_t>(static_cast<unsigned char>(c))));
    return out;
}

}  // namespace

std::string toUtf8(std::u16string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; the extra step of i
            // consumes the low half.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement;
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

void loadUiText(UiText& table, std::span<const std::uint8_t> bytes, Platform& platform) {
    if (table.loaded) return;
    table.loaded = true;
    std::u16string line;
    auto store = [&] {
        if (table.lines.size() >= UiText::kMaxLines) return;
        if (!line.empty() && line.front() == u'#')
            for (std::size_t i = 1; i + 1 < line.size(); ++i) line[i] = lowerAscii(line[i]);
        table.lines.push_back(line);
    };
    for (char16_t c : decodeUtf8(bytes)) {
        if (c == u'\n') {
            store();
            line.clear();
        } else if (c != u'\r' && c != 0) {
            line.push_back(c);
        }
    }
    // Text after the last line end is a line of its own; an empty tail is no line.
    if (!line.empty()) store();

    for (auto& about : table.aboutLines) about.clear();
    std::size_t current = 0;
    for (char16_t c : uiText(table, "about_window_text", platform)) {
        if (c == u'%') {
            // The tenth '%' ends the loop: ten pieces fill indexes 0 to 9, and the text after it
            // is dropped.
            if (++current >= UiText::kAboutLineCount) break;
        } else {
            table.aboutLines[current].push_back(c);
        }
    }
}

std::u16string uiText(const UiText& table, std::string_view key, Platform& platform) {
    const std::u16string wanted = lowerKey(key);
    // Stops one line early because a match returns the line below it; a key on the last line is
    // not found.
    for (std::size_t i = 0; i + 1 < table.lines.size(); ++i) {
        const std::u16string& line = table.lines[i];
        if (line.empty() || line.front() != u'#') continue;
        if (line.compare(1, wanted.size(), wanted) != 0 || line.size() < 1 + wanted.size()) continue;
        // For the key "ok", the line "#ok#" is 2 longer and matches, while "#okay#" is 4 longer
        // and is passed over, so a key that begins a longer one does not take its text.
        const auto difference = static_cast<long>(line.size()) - static_cast<long>(wanted.size());
        if (difference >= -2 && difference <= 2) return table.lines[i + 1];
    }
    platform.messageBox(toUtf8(wanted), "");
    return {};
}

std::string uiTextUtf8(const UiText& table, std::string_view key, Platform& platform) {
    return toUtf8(uiText(table, key, platform));
}

}  // namespace veldmoor
