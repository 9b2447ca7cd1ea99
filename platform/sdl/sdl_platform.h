// The Linux platform: SDL2 for the window, GL context, events, display mode, gamma ramp,
// cursor and clock; POSIX for signals, the settings file and starting the browser.
// Optional overrides make runs deterministic (a virtual clock, a fixed local time) and
// keep automated runs from blocking on message boxes.
#pragma once

#include <future>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/display_guardian.h"
#include "platform/posix/registry_file.h"
#include "resources/embedded_resources.h"

struct SDL_Window;

namespace veldmoor {
class RandrDisplay;
}

namespace veldmoor {

struct SdlPlatformOptions {
    std::optional<float> fixedDelta;        // virtual clock: this many ticks (1/55 s) per frame
    std::optional<LocalTime> startTime;     // local time at start; advances with the clock
    bool messagesToStderr = false;          // message boxes become "caption: text" on stderr
    std::string settingsPath;               // the settings file (empty: the default location)
};

class SdlPlatform : public Platform {
public:
    SdlPlatform(std::span<const EmbeddedResource> resources, SdlPlatformOptions options);
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    bool readDisplayMode(ScreenMode& mode) override;
    bool switchDisplayMode(int width, int height) override;
    void restoreDisplayMode() override;
    ScreenMode primaryScreenSize() override;
    bool createWindow(const WindowRequest& request) override;
    ScreenMode clientSize() override;
    bool choosePixelFormat(const PixelFormatRequest& request) override;
    bool setPixelFormat() override;
    bool createGlContext() override;
    void destroyGlContext() override;
    void destroyWindow() override;
    void swapBuffers() override;
    bool setSwapInterval(int interval) override;
    int coverCount() override;
    ScreenMode coverSize(int cover) override;
    bool drawInto(int cover) override;
    bool pollEvent(WindowEvent& event) override;
    void postQuit(int exitCode) override;
    bool leftButtonDown() override;
    bool takeLeftPress() override;
    void waitForEvents(int timeoutMs) override;
    bool getGammaRamp(GammaRamp& ramp) override;
    bool setGammaRamp(const GammaRamp& ramp) override;
    bool restoreGammaRamp() override;
    bool startDisplayGuardian() override;
    void releaseDisplayGuardian() override;
    void showCursor(bool visible) override;
    ScreenPoint cursorPosition() override;
    void setCursorPosition(ScreenPoint point) override;
    bool queryCounter(std::int64_t& count) override;
    std::int64_t counterFrequency() override;
    std::uint32_t milliseconds() override;
    LocalTime localTime() override;
    void sleepMilliseconds(int ms) override;
    std::int64_t realMicroseconds() override;
    void messageBox(std::string_view text, std::string_view caption) override;
    std::span<const std::uint8_t> findResource(std::string_view type, int number) override;
    void releaseResourcePages(std::span<const std::uint8_t> bytes) override;
    bool registryKeyExists(std::string_view key) override;
    std::optional<std::uint32_t> registryReadDword(std::string_view key, std::string_view name) override;
    bool registryWriteDword(std::string_view key, std::string_view name, std::uint32_t value) override;
    bool openUrl(std::string_view url) override;
    bool endRequested() override;

    // The native (X11) id of the render window, 0 when there is none.
    std::uint64_t nativeWindowId();
    // The X11 root window of the display, 0 when there is no display.
    std::uint64_t rootWindowId();
    // Whether there is a display to draw on: SDL's video starts on a real driver, not on
    // the offscreen one it falls back to without a display (unless SDL_VIDEODRIVER chose it).
    bool displayAvailable();
    // The saver is going to fly: the GL driver is loaded, and asked whether it draws in
    // software, on a thread of its own while the settings and the media are read (the
    // driver takes tens of milliseconds to load). Without it the window's pixel format
    // asks the same on the spot.
    void prepareRenderer();

private:
    // Where the gamma ramp goes: the monitors' CRTCs through RandR; the window's own
    // ramp (a DirectColor colormap) where RandR has none; nowhere on Wayland.
    enum class GammaPath { Unknown, Randr, Window, Nowhere };

    bool initVideo();
    // Whether the display's GL draws in software (then no multisampling is asked for).
    bool softwareRenderer();
    double elapsedSeconds();
    GammaPath gammaPath();
    RandrDisplay& randr();
    void createCovers();
    void destroyCovers();
    SDL_Window* drawTarget();
    void tellGuardian(const std::vector<std::uint8_t>& message);

    std::span<const EmbeddedResource> resources_;
    SdlPlatformOptions options_;
    RegistryFile registry_;
    bool videoReady_ = false;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    WindowRequest request_{};
    std::optional<ScreenMode> switchedMode_;  // the mode asked of switchDisplayMode
    bool windowClosed_ = false;  // destroyWindow came while the context still existed
    bool quitPosted_ = false;
    bool leftPressed_ = false;  // SDL_MOUSEBUTTONDOWN (left) seen since the last takeLeftPress
    int quitCode_ = 0;
    bool signalSeen_ = false;
    // Virtual clock: counts advanced by one frame's ticks on every counter read.
    std::int64_t virtualCounter_ = 0;
    std::vector<SDL_Window*> covers_;  // black cover windows on the other monitors
    int drawTarget_ = -1;              // the cover the context draws into (-1: window_)
    int swapInterval_ = 0;             // the render window's swap interval
    GammaPath gammaPath_ = GammaPath::Unknown;
    std::unique_ptr<RandrDisplay> randr_;
    std::vector<DeviceRamp> originalRamps_;   // RandR: every monitor's ramp before the first change
    std::optional<GammaRamp> windowRamp_;     // the window's ramp before the first change
    std::optional<DeviceMode> originalMode_;  // the primary monitor's mode, kept for the guardian
    int guardianSocket_ = -1;                 // our end of the guardian's pipe
    int guardianPid_ = -1;
    std::future<bool> rendererProbe_;  // prepareRenderer's answer to softwareRenderer
};

}  // namespace veldmoor
