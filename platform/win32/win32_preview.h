// The preview mode: dialog resource 126, a frameless child of the control panel's preview
// pane showing one picture. No GL context, no data, no sound.
#pragma once

#include <windows.h>

#include <cstdint>

#include "shell/log.h"
#include "shell/run_mode.h"

namespace veldmoor {

// Shows the preview dialog in the host's window and runs its message loop until the
// dialog is closed, the host's window goes away or a quit message arrives. Returns the
// process's exit code: 1 when the dialog could not be created, otherwise 0.
int runPreview(HINSTANCE instance, std::uint32_t parentWindow, RunMode& runMode, Log& log);

}  // namespace veldmoor
