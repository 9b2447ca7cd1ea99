// The small files the program carries as resources of type "CustomData", addressed by
// number: the default settings (151), the UI text table (155) and the loading-screen
// pictures (156, 158-161). Read in place from the platform's resource table.
#pragma once

#include <cstdint>
#include <span>

#include "platform/platform.h"

namespace veldmoor {

constexpr int kDefaultSettingsResource = 151;
constexpr int kUiTextResource = 155;

// The bytes of CustomData resource `number` (read only, valid for the life of the
// process, no terminating zero); an empty span when the resource is missing.
std::span<const std::uint8_t> customData(Platform& platform, int number);

}  // namespace veldmoor
