// The display guardian: a small watcher process that the full-screen run starts before
// it changes the gamma ramps or the display mode. The run tells it, over a pipe, what the
// display held before and what the run set; when the run ends without saying "restored"
// (killed, crashed, aborted) the guardian puts back every original value that the run's
// own value still occupies, and leaves alone whatever someone else has set since.
// This file holds the platform-neutral part: the messages, the guardian's memory of them
// and its decision. The backends start the process and reach the device.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace veldmoor {

// One monitor's gamma ramp, whole: `size` entries of red, then of green, then of blue.
struct DeviceRamp {
    std::uint64_t output = 0;            // the monitor (an X11 CRTC; 0 for the Windows screen)
    std::vector<std::uint16_t> entries;  // 3 * size values
    bool operator==(const DeviceRamp&) const = default;
};

// A monitor's display mode as the guardian compares and restores it.
struct DeviceMode {
    std::uint64_t output = 0;  // the monitor (an X11 CRTC; 0 for the Windows screen)
    std::uint64_t mode = 0;    // the backend's own mode id (an X11 RandR mode; 0 where unused)
    int width = 0;
    int height = 0;
    // The X11 screen around the monitors (0 where unused): restored with the mode.
    int screenWidth = 0;
    int screenHeight = 0;
    int screenWidthMm = 0;
    int screenHeightMm = 0;
    bool operator==(const DeviceMode&) const = default;
};

// What the guardian needs of the display.
class GuardedDisplay {
public:
    virtual ~GuardedDisplay() = default;
    // The ramp a monitor shows now; nullopt when it cannot be read.
    virtual std::optional<DeviceRamp> readRamp(std::uint64_t output) = 0;
    virtual bool writeRamp(const DeviceRamp& ramp) = 0;
    // The mode a monitor shows now; nullopt when it cannot be read.
    virtual std::optional<DeviceMode> readMode(std::uint64_t output) = 0;
    // Puts a monitor back into a mode read earlier (and its screen size).
    virtual bool restoreMode(const DeviceMode& original) = 0;
};

// The messages of the run to its guardian, in the order the run sends them.
enum class GuardianMessage : std::uint8_t {
    OriginalRamp = 'O',  // a monitor's ramp before the run
    SaverRamp = 'S',     // the ramp the run is about to set (or has put back)
    OriginalMode = 'M',  // the primary monitor's mode before the run
    SaverMode = 'm',     // the mode the run is about to set (or has put back)
    Restored = 'R',      // the run has put everything back: nothing to do
};

std::vector<std::uint8_t> encodeRampMessage(GuardianMessage kind, const DeviceRamp& ramp);
std::vector<std::uint8_t> encodeModeMessage(GuardianMessage kind, const DeviceMode& mode);
std::vector<std::uint8_t> encodeRestoredMessage();

// What the guardian has learnt from the messages so far.
struct GuardianState {
    std::map<std::uint64_t, DeviceRamp> originalRamps;
    std::map<std::uint64_t, DeviceRamp> saverRamps;
    std::optional<DeviceMode> originalMode;
    std::optional<DeviceMode> saverMode;
    bool restored = false;
    bool corrupt = false;               // bytes that form no message: the rest is ignored
    std::vector<std::uint8_t> pending;  // the start of a message not yet complete
};

// Takes bytes as they arrive from the run (messages may be split anywhere).
void takeGuardianBytes(GuardianState& state, std::span<const std::uint8_t> bytes);

// What settleDisplay did.
struct GuardianOutcome {
    int rampsRestored = 0;
    int rampsLeftAlone = 0;  // someone else's ramp was on the monitor by then
    bool modeRestored = false;
    bool modeLeftAlone = false;
    // One line for the log, empty when there was nothing to do.
    std::string summary() const;
};

// What the guardian does once the run's end of the pipe has closed: nothing after a
// Restored message. Otherwise every monitor still showing the run's ramp (as the device
// keeps it: each entry within 512 of the run's) gets its original back, and the primary
// monitor its original mode while it still shows the run's. The ramps are judged before
// the mode changes, since a mode change may reset them.
GuardianOutcome settleDisplay(const GuardianState& state, GuardedDisplay& display);

// The guardian's life: reads with `read` (bytes read, 0 at the end of the pipe, below 0
// on an error, which counts as the end) until the run has gone, then settles the display.
GuardianOutcome runDisplayGuardian(const std::function<long(std::uint8_t* buffer, std::size_t size)>& read,
                                   GuardedDisplay& display);

}  // namespace veldmoor
