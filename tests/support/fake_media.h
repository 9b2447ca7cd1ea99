// The smallest media a full-screen run needs, for runs over the fake platform: the
// loading-screen pictures as resources and an archive holding the default texture.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/fake/fake_platform.h"

namespace veldmoor::test {

// Puts the loading picture (156) and the corner pictures (158-161) into the platform's
// resources.
void addLoadingPictures(FakePlatform& platform);

// A stored archive holding "Textures/tex_default.tga" (64 x 64, 24 bits) and the smallest
// scene that can be flown: one room and one camera path.
std::vector<std::uint8_t> defaultTextureArchive();

// Thrown by a test's Runtime::terminate, so an early exit cannot end the test process.
struct EarlyExitCalled {
    int exitCode;
};

}  // namespace veldmoor::test
