// The platform interfaces: everything the core needs from the operating system
// (window and GL context, events, display mode, gamma ramp, cursor, clock, message
// boxes, resources, registry, web addresses). The core talks only to this interface;
// the backends (sdl/, posix/, gtk/, x11/ on Linux; fake/ for tests) implement it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace veldmoor {

// A screen mode or size in pixels; bits is the colour depth (0 when unknown).
struct ScreenMode {
    int width = 0;
    int height = 0;
    int bits = 0;
};

struct ScreenPoint {
    int x = 0;
    int y = 0;
};

// The display's hardware gamma ramp: 256 entries per channel.
struct GammaRamp {
    std::array<std::uint16_t, 256> red{};
    std::array<std::uint16_t, 256> green{};
    std::array<std::uint16_t, 256> blue{};
    bool operator==(const GammaRamp&) const = default;
};

// Local wall-clock time, as read once per frame.
struct LocalTime {
    int hour = 0;
    int minute = 0;
    int second = 0;
    int milliseconds = 0;
};

// What the render window asks of its GL pixel format.
struct PixelFormatRequest {
    int colourBits = 32;
    int depthBits = 32;
    int stencilBits = 32;
    bool doubleBuffer = true;
    int samples = 0;  // multisample anti-aliasing samples per pixel (0: none); dropped first
};

// The render window: full screen over the display (the saver) or an ordinary window
// (our --window option, and windows embedded into a host's window).
struct WindowRequest {
    std::string title;
    int width = 0;
    int height = 0;
    bool fullScreen = true;
    std::uint64_t parentWindow = 0;  // a native window to draw into (0: none)
    // Full screen only: the render window goes on the primary monitor and a black,
    // topmost, cursor-less cover window on each of the others. Input on a cover ends the
    // run as on the render window; covers share its pixel format and GL context.
    bool coverMonitors = false;
};

// Key codes the shell tells apart; every other key arrives as its own non-zero code.
constexpr int kKeySpace = 0x20;
constexpr int kKeyF10 = 0x79;

enum class WindowEventKind {
    Close,    // the window is asked to close
    KeyDown,  // a key went down; systemKey is set when Alt was held, and for F10
    Quit,     // the quit message posted by postQuit (or a termination signal)
    Paint,    // the window needs repainting (validated, nothing drawn)
};

struct WindowEvent {
    WindowEventKind kind = WindowEventKind::Paint;
    int key = 0;
    bool systemKey = false;
    int exitCode = 0;
};

class Platform {
public:
    virtual ~Platform() = default;

    // --- Display modes ---------------------------------------------------------
    // Reads the primary display's current mode; false when it cannot be read.
    virtual bool readDisplayMode(ScreenMode& mode) = 0;
    // Temporarily switches the display to width x height (other fields as the desktop
    // has them); false when the change is refused.
    virtual bool switchDisplayMode(int width, int height) = 0;
    // Restores the desktop's own mode after switchDisplayMode.
    virtual void restoreDisplayMode() = 0;
    // Size of the primary screen in pixels.
    virtual ScreenMode primaryScreenSize() = 0;

    // --- Render window and GL context -----------------------------------------
    // Creates the render window; false on failure.
    virtual bool createWindow(const WindowRequest& request) = 0;
    // Size of the window's client area.
    virtual ScreenMode clientSize() = 0;
    // Finds the closest available pixel format to the request (trying the request,
    // then falling back step by step); false when none exists.
    virtual bool choosePixelFormat(const PixelFormatRequest& request) = 0;
    // Sets the chosen pixel format on the window; false when refused.
    virtual bool setPixelFormat() = 0;
    // Creates a GL compatibility context on the window and makes it current.
    virtual bool createGlContext() = 0;
    // Makes no context current and deletes the context (if any).
    virtual void destroyGlContext() = 0;
    virtual void destroyWindow() = 0;
    // Swaps the buffers of the window the context draws into (see drawInto).
    virtual void swapBuffers() = 0;
    // Asks the driver to wait for the vertical retrace at each swap: 1, or -1 for the
    // adaptive form (a late frame is shown at once), 0 for never. False when the driver
    // offers no such control (or not that interval).
    virtual bool setSwapInterval(int interval) = 0;

    // --- Cover windows on the other monitors (WindowRequest::coverMonitors) ---------
    // How many covers there are (0 with a single monitor or without the request).
    virtual int coverCount() = 0;
    // Size of a cover's client area.
    virtual ScreenMode coverSize(int cover) = 0;
    // Makes the GL context draw into a cover (0 .. coverCount - 1), or into the render
    // window again for -1; false when it cannot.
    virtual bool drawInto(int cover) = 0;

    // --- Events ------------------------------------------------------------------
    // Takes one event without waiting; false when there is none.
    virtual bool pollEvent(WindowEvent& event) = 0;
    // Posts a Quit event with the exit code (taken after the events already queued).
    virtual void postQuit(int exitCode) = 0;
    // State of the left mouse button as of the last event taken.
    virtual bool leftButtonDown() = 0;
    // True when a press of the left button was among the events taken since the last
    // call (it clears the record): a quick click goes down and up between two frames,
    // and the held state alone would miss it.
    virtual bool takeLeftPress() = 0;
    // Sleeps until an event is pending or timeoutMs have passed, whichever comes first.
    virtual void waitForEvents(int timeoutMs) = 0;

    // --- Gamma ramp ----------------------------------------------------------------
    // Reads the display's ramp; false when it cannot be read.
    virtual bool getGammaRamp(GammaRamp& ramp) = 0;
    // Sets the display's ramp (on every monitor the run covers); false when the display
    // refuses it. The ramps found before the first call are kept for restoreGammaRamp.
    virtual bool setGammaRamp(const GammaRamp& ramp) = 0;
    // Puts back the ramps found before the first setGammaRamp, whole (every monitor,
    // every entry); false when none were kept or the display refuses them.
    virtual bool restoreGammaRamp() = 0;

    // --- Display guardian ------------------------------------------------------------
    // Starts a watcher process that keeps the display's ramps and mode as they are now
    // and puts them back should this process end without releaseDisplayGuardian (killed,
    // crashed), as long as the values this process set are still on the display. Called
    // before the first change of ramp or mode; false when none could be started.
    virtual bool startDisplayGuardian() = 0;
    // Tells the guardian the display is as it was: it ends without touching anything.
    virtual void releaseDisplayGuardian() = 0;

    // --- Cursor ----------------------------------------------------------------------
    virtual void showCursor(bool visible) = 0;
    virtual ScreenPoint cursorPosition() = 0;
    virtual void setCursorPosition(ScreenPoint point) = 0;

    // --- Clock -----------------------------------------------------------------------
    // Reads the high-resolution counter; false when it is not available.
    virtual bool queryCounter(std::int64_t& count) = 0;
    virtual std::int64_t counterFrequency() = 0;
    // The millisecond system timer (wraps at 2^32).
    virtual std::uint32_t milliseconds() = 0;
    virtual LocalTime localTime() = 0;
    virtual void sleepMilliseconds(int ms) = 0;
    // Real elapsed time in microseconds from an arbitrary start. Unlike queryCounter it
    // is never virtual: frame pacing waits in real time even under --fixed-delta.
    virtual std::int64_t realMicroseconds() = 0;

    // --- Messages ----------------------------------------------------------------------
    // Shows a message box with an OK button and waits for it (UTF-8 text); automated
    // runs print "caption: text" on stderr instead.
    virtual void messageBox(std::string_view text, std::string_view caption) = 0;

    // --- Resources -------------------------------------------------------------------
    // The bytes of an embedded resource, or an empty span when there is none. The
    // bytes stay valid for the life of the process.
    virtual std::span<const std::uint8_t> findResource(std::string_view type, int number) = 0;
    // Lets the memory pages that hold these bytes of an embedded resource go: they stay
    // readable (read back from the executable when touched again) but no longer count
    // as resident. Bytes that are not part of a resource are left alone.
    virtual void releaseResourcePages(std::span<const std::uint8_t> bytes) { (void)bytes; }

    // --- Registry (current user) ---------------------------------------------------
    // Whether the key can be opened for reading.
    virtual bool registryKeyExists(std::string_view key) = 0;
    // A DWORD value of the key; nullopt when the key or value is missing or the value
    // is not a DWORD.
    virtual std::optional<std::uint32_t> registryReadDword(std::string_view key, std::string_view name) = 0;
    // Creates the key as needed and sets a DWORD value; false when the write failed.
    virtual bool registryWriteDword(std::string_view key, std::string_view name, std::uint32_t value) = 0;

    // --- Shell -------------------------------------------------------------------------
    // Opens a web address in the user's browser; false when it could not be started.
    virtual bool openUrl(std::string_view url) = 0;

    // --- Process -----------------------------------------------------------------------
    // True once the process has been asked to end (a termination signal): long work such
    // as loading stops at its next step and the mode ends through its normal shutdown.
    virtual bool endRequested() { return false; }
};

}  // namespace veldmoor
