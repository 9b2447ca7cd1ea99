// UTF-8 text for the wide-character Win32 calls.
#pragma once

#include <windows.h>

#include <algorithm>
#include <string>
#include <string_view>

namespace veldmoor {

// The UTF-8 text as UTF-16 (invalid sequences become U+FFFD).
inline std::wstring wideFromUtf8(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(std::max(length, 0)), L'\0');
    if (length > 0)
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), length);
    return text;
}

}  // namespace veldmoor
