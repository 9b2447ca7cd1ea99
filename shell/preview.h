// The preview mode: a still picture (bitmap 143) in a child window of the host's
// window, kept until that window goes away. No GL context, no data loaded.
#pragma once

#include <cstdint>

#include "platform/preview_host.h"
#include "shell/runtime.h"

namespace veldmoor {

// Preview window size: the 105 x 72 dialog-unit template in pixels.
constexpr int kPreviewWidth = 157;
constexpr int kPreviewHeight = 117;

// Runs the preview in a child of parentWindow until runtime.runMode leaves Preview;
// returns the process exit code: 0 after the preview ran, 1 when the child window could
// not be created (parentWindow 0, or no such window).
int runPreview(Runtime& runtime, PreviewHost& host, std::uint64_t parentWindow);

}  // namespace veldmoor
