// Feeds arbitrary bytes to the default-settings parser and to the UI text table, and
// looks keys up in both: tables stay within their limits, nothing reads outside the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "config/defaults_table.h"
#include "config/ui_text.h"
#include "platform/fake/fake_platform.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    veldmoor::FakePlatform platform;
    veldmoor::DefaultsTable defaults;
    veldmoor::loadDefaultsText(defaults, {data, size}, platform);
    if (defaults.pairs.size() > veldmoor::DefaultsTable::kMaxPairs) std::abort();
    veldmoor::defaultInt(defaults, "CurrRes", platform);
    veldmoor::UiText text;
    veldmoor::loadUiText(text, {data, size}, platform);
    if (text.lines.size() > veldmoor::UiText::kMaxLines) std::abort();
    veldmoor::uiText(text, "ok", platform);
    return 0;
}
