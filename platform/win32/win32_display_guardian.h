// The Windows side of the display guardian: the screen's device ramp and display mode as
// the guardian reads and restores them, and the guardian process itself, which is this
// executable started again with a switch of its own and the read end of a pipe.
#pragma once

#include <windows.h>

#include <string_view>

#include "platform/display_guardian.h"

namespace veldmoor {

// The switch that starts the guardian: "--display-guardian HANDLE" (the pipe's read end,
// inherited, as a decimal number). The entry point looks for it before anything else.
constexpr std::string_view kDisplayGuardianSwitch = "--display-guardian";

// The primary screen as the guardian sees it: one device ramp (output 0, 256 entries) and
// the current display settings.
class Win32GuardedDisplay : public GuardedDisplay {
public:
    std::optional<DeviceRamp> readRamp(std::uint64_t output) override;
    bool writeRamp(const DeviceRamp& ramp) override;
    std::optional<DeviceMode> readMode(std::uint64_t output) override;
    bool restoreMode(const DeviceMode& original) override;
};

// The guardian process: reads the run's messages from the pipe until it closes, then
// settles the display. Returns the process exit code (2 for a bad handle).
int runWin32DisplayGuardian(std::string_view handleText);

}  // namespace veldmoor
