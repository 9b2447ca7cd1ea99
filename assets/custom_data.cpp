/*
 * Fetches an embedded resource by number, fixing its type to "CustomData".
 */
#include "assets/custom_data.h"

namespace veldmoor {

std::span<const std::uint8_t> customData(Platform& platform, int number) {
    return platform.findResource("CustomData", number);
}

}  // namespace veldmoor
