// A scripted platform for tests: queued events, a virtual clock, a settable cursor,
// recorded message boxes, gamma ramps and calls, an in-memory registry and resources,
// and switches that make a display change or a pixel format fail.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace veldmoor {

class FakePlatform : public Platform {
public:
    struct Message {
        std::string text;
        std::string caption;
    };

    // --- What a test scripts ---
    std::deque<WindowEvent> events;          // taken one by one by pollEvent
    ScreenPoint cursor{};                    // what cursorPosition reports
    bool leftButton = false;                 // what leftButtonDown reports
    bool leftPress = false;                  // a press among the events; takeLeftPress clears it
    bool counterAvailable = true;            // queryCounter succeeds
    std::int64_t counter = 0;                // the virtual performance counter
    std::int64_t frequency = 1'000'000;      // counts per second
    std::uint32_t millisecondTimer = 0;      // the virtual millisecond timer
    LocalTime time{10, 9, 30, 0};            // what localTime reports
    ScreenMode desktop{1280, 1024, 32};      // the display's own mode
    bool displayReadable = true;             // readDisplayMode succeeds
    bool refuseDisplayChange = false;        // switchDisplayMode fails
    bool refuseWindow = false;               // createWindow fails
    bool noPixelFormat = false;              // choosePixelFormat fails
    bool refusePixelFormat = false;          // setPixelFormat fails
    bool gammaReadable = true;               // getGammaRamp succeeds
    bool refuseGamma = false;                // setGammaRamp fails
    GammaRamp gamma{};                       // the display's ramp (starts as i * 256)
    bool swapControl = true;                 // setSwapInterval succeeds
    bool adaptiveSwap = false;               // ... also for -1
    std::vector<ScreenMode> monitors;        // the other monitors: covers made with coverMonitors
    bool guardianAvailable = true;           // startDisplayGuardian succeeds
    std::int64_t realClock = 0;              // what realMicroseconds reports (waits advance it)
    std::int64_t realStepPerQuery = 0;       // advances realClock on every read
    std::map<std::pair<std::string, int>, std::vector<std::uint8_t>> resources;
    std::map<std::string, std::map<std::string, std::uint32_t>> registry;
    bool registryWritable = true;
    bool urlOpens = true;
    bool endSignalled = false;           // what endRequested reports; pollEvent then gives one Close
    int endSignalledAtSwap = -1;         // endSignalled turns on when swapCount reaches this
    // Advances the virtual clock on every queryCounter / milliseconds call (0: never).
    std::int64_t counterStepPerQuery = 0;
    std::uint32_t millisecondsStepPerQuery = 0;

    // --- What a test reads back ---
    std::vector<Message> messages;
    std::vector<GammaRamp> gammaWrites;
    std::vector<std::string> calls;  // one entry per state-changing call, in order
    std::vector<std::string> openedUrls;
    ScreenMode currentMode{};        // the display's mode now
    bool cursorVisible = true;
    int cursorHideCount = 0;         // ShowCursor-style counter: hides minus shows
    bool windowExists = false;
    bool contextCurrent = false;
    int swapCount = 0;
    PixelFormatRequest lastPixelFormatRequest{};
    bool endReported = false;        // the Close that a termination signal gives was taken
    WindowRequest lastWindowRequest{};
    int swapInterval = 0;                    // the interval last set
    std::vector<ScreenMode> covers;          // the cover windows made
    int drawTarget = -1;                     // where the context draws (-1: the render window)
    std::vector<int> coverSwaps;             // swaps per cover
    std::vector<int> waits;                  // timeouts of waitForEvents, in order
    std::optional<GammaRamp> savedGamma;     // the ramp before the first setGammaRamp
    bool guardianRunning = false;

    FakePlatform();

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
    void waitForEvents(int timeoutMs) override;
    bool restoreGammaRamp() override;
    bool startDisplayGuardian() override;
    void releaseDisplayGuardian() override;
    std::int64_t realMicroseconds() override;
    bool pollEvent(WindowEvent& event) override;
    void postQuit(int exitCode) override;
    bool leftButtonDown() override;
    bool takeLeftPress() override;
    bool getGammaRamp(GammaRamp& ramp) override;
    bool setGammaRamp(const GammaRamp& ramp) override;
    void showCursor(bool visible) override;
    ScreenPoint cursorPosition() override;
    void setCursorPosition(ScreenPoint point) override;
    bool queryCounter(std::int64_t& count) override;
    std::int64_t counterFrequency() override;
    std::uint32_t milliseconds() override;
    LocalTime localTime() override;
    void sleepMilliseconds(int ms) override;
    void messageBox(std::string_view text, std::string_view caption) override;
    std::span<const std::uint8_t> findResource(std::string_view type, int number) override;
    bool registryKeyExists(std::string_view key) override;
    std::optional<std::uint32_t> registryReadDword(std::string_view key, std::string_view name) override;
    bool registryWriteDword(std::string_view key, std::string_view name, std::uint32_t value) override;
    bool openUrl(std::string_view url) override;
    bool endRequested() override;

private:
    WindowRequest window_{};
};

}  // namespace veldmoor
