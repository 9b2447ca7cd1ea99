// The X11 display's monitors through XRandR: their CRTCs, their gamma ramps (the real
// device ramps, whole, at whatever size the driver has) and the primary monitor's mode.
// It opens a connection of its own, so it works before and after any window, in the saver
// and in its guardian alike.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/display_guardian.h"
#include "platform/platform.h"

namespace veldmoor {

class RandrDisplay : public GuardedDisplay {
public:
    RandrDisplay();  // connects lazily, on the first call that needs the display
    ~RandrDisplay() override;
    RandrDisplay(const RandrDisplay&) = delete;
    RandrDisplay& operator=(const RandrDisplay&) = delete;

    // Whether the server has RandR 1.2 or later and an active CRTC with a real ramp.
    bool gammaAvailable();
    // The ramps of the active CRTCs that have a real one, the primary monitor's first. A
    // ramp of zeros is none: a server without display hardware (Xvfb) reports that, and
    // writing it back anywhere would black the monitor out.
    std::vector<DeviceRamp> realRamps();
    // The CRTCs that show something, the primary monitor's first.
    std::vector<std::uint64_t> activeCrtcs();
    // The primary monitor's CRTC (the primary output's, or the first active one); 0: none.
    std::uint64_t primaryCrtc();

    std::optional<DeviceRamp> readRamp(std::uint64_t crtc) override;
    bool writeRamp(const DeviceRamp& ramp) override;
    std::optional<DeviceMode> readMode(std::uint64_t crtc) override;
    bool restoreMode(const DeviceMode& original) override;

private:
    bool connect();

    void* display_ = nullptr;  // Display*
    bool tried_ = false;
    bool randr12_ = false;
};

// A 256-entry ramp stretched or squeezed onto a device ramp of `size` entries, and back
// (linear interpolation; the identity when size is 256).
DeviceRamp deviceRampFrom(const GammaRamp& ramp, std::uint64_t output, std::size_t size);
GammaRamp gammaRampFrom(const DeviceRamp& ramp);

}  // namespace veldmoor
