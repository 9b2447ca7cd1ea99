/*
 * Talks to the X server over a private connection, opened once on first need, to find the CRTCs in
 * use and to read and write their gamma ramps and modes. The display methods pass through
 * connect() and give an empty or false answer when RandR 1.2 is lacking. Ramps are gathered by
 * listing the active CRTCs, primary first, and reading each one. Requests that name a caller's
 * CRTC run under an ErrorTrap, whose error slot is one global, so two traps must not overlap. The
 * ramp conversions at the top need no display.
 */
#include "platform/x11/randr_display.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <cmath>

namespace veldmoor {
namespace {

// Xlib reports protocol errors through a process-wide C callback: while a RandR request
// is checked, errors land here instead of ending the process.
int gTrappedError = 0;
// Xlib ignores the return value. Only the latest code is kept, and a request that succeeds
// afterwards does not clear it.
int trapError(Display*, XErrorEvent* error) {
    gTrappedError = error->error_code;
    return 0;
}

// Catches the X errors of the requests made while it lives.
class ErrorTrap {
public:
    // The order matters: the sync first delivers errors of earlier requests to the handler they
    // belong to, then the slot is cleared, and only then does the trap take over. Without the
    // sync, an old error would count against the new requests.
    explicit ErrorTrap(Display* display) : display_(display) {
        XSync(display_, False);
        gTrappedError = 0;
        previous_ = XSetErrorHandler(trapError);
    }
    // Waits for the last answers before handing back the previous handler. Otherwise a late error
    // would reach that handler, and Xlib's default one ends the process.
    ~ErrorTrap() {
        XSync(display_, False);
        XSetErrorHandler(previous_);
    }
    // Whether the requests so far failed (waits for the server's answer).
    bool failed() {
        // Requests are buffered and answered later, so without this round trip the slot could
        // still read 0 for a request that is about to fail.
        XSync(display_, False);
        return gTrappedError != 0;
    }

private:
    Display* display_;
    XErrorHandler previous_ = nullptr;
};

// Owns one snapshot of the screen's CRTCs, outputs and modes and frees it at the end of the scope.
// The "Current" call returns what the server already knows instead of probing the monitors again.
// The pointer is null on failure, so users test it first.
struct Resources {
    Display* display;
    XRRScreenResources* resources;
    explicit Resources(Display* d)
        : display(d), resources(XRRGetScreenResourcesCurrent(d, DefaultRootWindow(d))) {}
    ~Resources() {
        if (resources) XRRFreeScreenResources(resources);
    }
};

// Value at a fractional index, blended from its two neighbours. Position 2.25 gives three quarters
// of entry 2 and one quarter of entry 3. count must be at least 1 and position not negative; a
// position on or past the last entry gives the last entry, so nothing is read beyond the end.
std::uint16_t sample(const std::uint16_t* values, std::size_t count, double position) {
    if (count == 1) return values[0];
    const auto low = static_cast<std::size_t>(position);
    if (low + 1 >= count) return values[count - 1];
    const double t = position - static_cast<double>(low);
    return static_cast<std::uint16_t>(std::lround(values[low] * (1.0 - t) + values[low + 1] * t));
}

}  // namespace

// The three channels lie one after the other in entries, red, green, then blue, each size long:
// green entry i is at size + i.
DeviceRamp deviceRampFrom(const GammaRamp& ramp, std::uint64_t output, std::size_t size) {
    DeviceRamp device;
    device.output = output;
    device.entries.resize(size * 3);
    const std::array<std::uint16_t, 256>* channels[] = {&ramp.red, &ramp.green, &ramp.blue};
    for (std::size_t c = 0; c < 3; ++c)
        for (std::size_t i = 0; i < size; ++i) {
            // Maps the first entry to 0 and the last to 255. With size 1024, entry 512 falls at
            // 512 * 255 / 1023, about 127.62, between entries 127 and 128. A size of 1 would
            // divide by zero, so it takes position 0.
            const double position = size > 1 ? i * 255.0 / static_cast<double>(size - 1) : 0.0;
            device.entries[c * size + i] = sample(channels[c]->data(), 256, position);
        }
    return device;
}

// The reverse mapping: entry 255 lands on the device's last entry, size - 1. A ramp without
// entries returns a GammaRamp as constructed, which also keeps size - 1 from wrapping round.
GammaRamp gammaRampFrom(const DeviceRamp& device) {
    GammaRamp ramp;
    const std::size_t size = device.entries.size() / 3;
    if (size == 0) return ramp;
    std::array<std::uint16_t, 256>* channels[] = {&ramp.red, &ramp.green, &ramp.blue};
    for (std::size_t c = 0; c < 3; ++c)
        for (std::size_t i = 0; i < 256; ++i)
            (*channels[c])[i] = sample(device.entries.data() + c * size, size, i * (size - 1) / 255.0);
    return ramp;
}

RandrDisplay::RandrDisplay() = default;

RandrDisplay::~RandrDisplay() {
    if (display_) XCloseDisplay(static_cast<Display*>(display_));
}

bool RandrDisplay::connect() {
    // One attempt only: a failed open is remembered and not repeated. True means there is a
    // connection, not that RandR is usable, so callers test randr12_ as well.
    if (tried_) return display_ != nullptr;
    tried_ = true;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    // CRTCs and outputs exist only from RandR 1.2 on. The version is asked for only once the
    // extension is known to be present.
    randr12_ = XRRQueryExtension(display, &eventBase, &errorBase) && XRRQueryVersion(display, &major, &minor) &&
               (major > 1 || (major == 1 && minor >= 2));
    display_ = display;
    return true;
}

std::vector<std::uint64_t> RandrDisplay::activeCrtcs() {
    std::vector<std::uint64_t> crtcs;
    if (!connect() || !randr12_) return crtcs;
    Display* display = static_cast<Display*>(display_);
    Resources r(display);
    if (!r.resources) return crtcs;
    for (int i = 0; i < r.resources->ncrtc; ++i) {
        XRRCrtcInfo* info = XRRGetCrtcInfo(display, r.resources, r.resources->crtcs[i]);
        // A CRTC without a mode is switched off and shows nothing.
        if (info && info->mode != None) crtcs.push_back(r.resources->crtcs[i]);
        if (info) XRRFreeCrtcInfo(info);
    }
    const std::uint64_t primary = primaryCrtc();
    const auto at = std::find(crtcs.begin(), crtcs.end(), primary);
    // Moves the primary to the front and keeps the others in order: A, B, C with primary C becomes
    // C, A, B. When there is no primary, find returns the end and the order stays.
    if (at != crtcs.end()) std::rotate(crtcs.begin(), at, at + 1);
    return crtcs;
}

std::uint64_t RandrDisplay::primaryCrtc() {
    if (!connect() || !randr12_) return 0;
    Display* display = static_cast<Display*>(display_);
    Resources r(display);
    if (!r.resources) return 0;
    // Gives 0 for an output that drives no CRTC or whose CRTC has no mode, so the searches below
    // can treat 0 as "try the next one".
    auto activeCrtcOf = [&](RROutput output) -> std::uint64_t {
        XRROutputInfo* info = XRRGetOutputInfo(display, r.resources, output);
        std::uint64_t crtc = 0;
        if (info && info->crtc != None) {
            XRRCrtcInfo* c = XRRGetCrtcInfo(display, r.resources, info->crtc);
            if (c && c->mode != None) crtc = info->crtc;
            if (c) XRRFreeCrtcInfo(c);
        }
        if (info) XRRFreeOutputInfo(info);
        return crtc;
    };
    // As the displays are numbered: the primary output first, then the outputs in order.
    const RROutput primary = XRRGetOutputPrimary(display, DefaultRootWindow(display));
    // An output can be marked primary while it is switched off; then the search goes on through
    // the list.
    if (primary != None)
        if (const std::uint64_t crtc = activeCrtcOf(primary)) return crtc;
    for (int i = 0; i < r.resources->noutput; ++i)
        if (const std::uint64_t crtc = activeCrtcOf(r.resources->outputs[i])) return crtc;
    return 0;
}

// Reads the ramps afresh on each call, so it costs several round trips.
bool RandrDisplay::gammaAvailable() { return !realRamps().empty(); }

std::vector<DeviceRamp> RandrDisplay::realRamps() {
    std::vector<DeviceRamp> ramps;
    // A CRTC whose ramp cannot be read is left out without failing the rest.
    for (std::uint64_t crtc : activeCrtcs()) {
        std::optional<DeviceRamp> ramp = readRamp(crtc);
        if (ramp && std::any_of(ramp->entries.begin(), ramp->entries.end(), [](std::uint16_t v) { return v != 0; }))
            ramps.push_back(std::move(*ramp));
    }
    return ramps;
}

std::optional<DeviceRamp> RandrDisplay::readRamp(std::uint64_t crtc) {
    if (!connect() || !randr12_) return std::nullopt;
    Display* display = static_cast<Display*>(display_);
    ErrorTrap trap(display);
    XRRCrtcGamma* gamma = XRRGetCrtcGamma(display, static_cast<RRCrtc>(crtc));
    // failed() comes first because it waits for pending errors; a CRTC id that is no longer valid
    // ends here as "no ramp".
    if (trap.failed() || !gamma || gamma->size <= 0) {
        if (gamma) XRRFreeGamma(gamma);
        return std::nullopt;
    }
    DeviceRamp ramp;
    ramp.output = crtc;
    const auto size = static_cast<std::size_t>(gamma->size);
    ramp.entries.resize(size * 3);
    std::copy(gamma->red, gamma->red + size, ramp.entries.begin());
    std::copy(gamma->green, gamma->green + size, ramp.entries.begin() + static_cast<std::ptrdiff_t>(size));
    std::copy(gamma->blue, gamma->blue + size, ramp.entries.begin() + static_cast<std::ptrdiff_t>(2 * size));
    XRRFreeGamma(gamma);
    return ramp;
}

bool RandrDisplay::writeRamp(const DeviceRamp& ramp) {
    // The entries must split into three equal channels, which also makes size at least 1 below.
    if (!connect() || !randr12_ || ramp.entries.empty() || ramp.entries.size() % 3 != 0) return false;
    Display* display = static_cast<Display*>(display_);
    const auto size = static_cast<int>(ramp.entries.size() / 3);
    ErrorTrap trap(display);
    // The driver's ramp size is fixed by the driver, so a ramp of another length is refused, not
    // resampled; deviceRampFrom makes one that fits. A failed query does not match either.
    if (XRRGetCrtcGammaSize(display, static_cast<RRCrtc>(ramp.output)) != size) return false;
    XRRCrtcGamma* gamma = XRRAllocGamma(size);
    if (!gamma) return false;
    std::copy(ramp.entries.begin(), ramp.entries.begin() + size, gamma->red);
    std::copy(ramp.entries.begin() + size, ramp.entries.begin() + 2 * size, gamma->green);
    std::copy(ramp.entries.begin() + 2 * size, ramp.entries.end(), gamma->blue);
    XRRSetCrtcGamma(display, static_cast<RRCrtc>(ramp.output), gamma);
    XRRFreeGamma(gamma);
    // The set request has no reply, so only the trap's sync tells whether the server took it.
    return !trap.failed();
}

std::optional<DeviceMode> RandrDisplay::readMode(std::uint64_t crtc) {
    if (!connect() || !randr12_) return std::nullopt;
    Display* display = static_cast<Display*>(display_);
    Resources r(display);
    if (!r.resources) return std::nullopt;
    // Covers the geometry query below too; it is released on return, before restoreMode sets up
    // its own.
    ErrorTrap trap(display);
    XRRCrtcInfo* info = XRRGetCrtcInfo(display, r.resources, static_cast<RRCrtc>(crtc));
    if (trap.failed() || !info) {
        if (info) XRRFreeCrtcInfo(info);
        return std::nullopt;
    }
    DeviceMode mode;
    mode.output = crtc;
    mode.mode = info->mode;
    mode.width = static_cast<int>(info->width);
    mode.height = static_cast<int>(info->height);
    XRRFreeCrtcInfo(info);
    Window root = 0;
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    unsigned border = 0;
    unsigned depth = 0;
    // Asks the server for the root window's size now. DisplayWidth would give Xlib's stored value,
    // which can be out of date after a mode change.
    if (XGetGeometry(display, DefaultRootWindow(display), &root, &x, &y, &width, &height, &border, &depth)) {
        mode.screenWidth = static_cast<int>(width);
        mode.screenHeight = static_cast<int>(height);
    }
    mode.screenWidthMm = DisplayWidthMM(display, DefaultScreen(display));
    mode.screenHeightMm = DisplayHeightMM(display, DefaultScreen(display));
    return mode;
}

bool RandrDisplay::restoreMode(const DeviceMode& original) {
    // Mode 0 is a CRTC that was off when it was read, so there is nothing to put back.
    if (!connect() || !randr12_ || original.mode == 0) return false;
    Display* display = static_cast<Display*>(display_);
    const Window rootWindow = DefaultRootWindow(display);
    // Must come before the trap below: readMode sets up its own, which clears the shared error
    // slot.
    const std::optional<DeviceMode> current = readMode(original.output);
    if (!current) return false;
    ErrorTrap trap(display);
    // The screen must be large enough for the monitor before it grows back; it gets its
    // own size after.
    const int roomWidth = std::max(current->screenWidth, original.screenWidth);
    // From 800x600 back to 1920x1080 the room is 1920x1080: the screen grows first and needs no
    // second change. From 2560x1440 back to 1920x1080 the room stays 2560x1440, and the screen
    // shrinks only after the mode is set.
    const int roomHeight = std::max(current->screenHeight, original.screenHeight);
    if (original.screenWidth > 0 && (roomWidth != current->screenWidth || roomHeight != current->screenHeight))
        XRRSetScreenSize(display, rootWindow, roomWidth, roomHeight, original.screenWidthMm, original.screenHeightMm);
    // Read after the screen change: the configuration's time stamp must be current.
    Resources r(display);
    if (!r.resources) return false;
    XRRCrtcInfo* info = XRRGetCrtcInfo(display, r.resources, static_cast<RRCrtc>(original.output));
    if (!info) return false;
    // Only the mode changes; position, rotation and outputs are those the CRTC has now. The
    // outputs belong to info, which is therefore freed after the call.
    const Status status = XRRSetCrtcConfig(display, r.resources, static_cast<RRCrtc>(original.output), CurrentTime,
                                           info->x, info->y, static_cast<RRMode>(original.mode), info->rotation,
                                           info->outputs, info->noutput);
    XRRFreeCrtcInfo(info);
    if (original.screenWidth > 0 && (roomWidth != original.screenWidth || roomHeight != original.screenHeight))
        XRRSetScreenSize(display, rootWindow, original.screenWidth, original.screenHeight, original.screenWidthMm,
                         original.screenHeightMm);
    // The status covers the CRTC change alone; the trap adds errors from the screen size requests,
    // which return nothing.
    return status == RRSetConfigSuccess && !trap.failed();
}

}  // namespace veldmoor
