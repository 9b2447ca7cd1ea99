// The Windows platform: a Win32 window with a WGL context, ChangeDisplaySettings for the
// display mode, the device gamma ramp, the performance counter and timeGetTime, message
// boxes, resources of the executable, the current user's registry and ShellExecute.
// Optional overrides make runs deterministic, as on Linux.
#pragma once

#include <windows.h>

#include <deque>
#include <map>
#include <vector>
#include <optional>
#include <string>

#include "platform/display_guardian.h"
#include "platform/platform.h"

namespace veldmoor {

struct Win32PlatformOptions {
    std::optional<float> fixedDelta;     // virtual clock: this many ticks (1/55 s) per frame
    std::optional<LocalTime> startTime;  // local time at start; advances with the clock
    bool messagesToStderr = false;       // message boxes become "caption: text" on stderr
};

class Win32Platform : public Platform {
public:
    Win32Platform(HINSTANCE instance, Win32PlatformOptions options);
    ~Win32Platform() override;
    Win32Platform(const Win32Platform&) = delete;
    Win32Platform& operator=(const Win32Platform&) = delete;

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
    bool registryKeyExists(std::string_view key) override;
    std::optional<std::uint32_t> registryReadDword(std::string_view key, std::string_view name) override;
    bool registryWriteDword(std::string_view key, std::string_view name, std::uint32_t value) override;
    bool openUrl(std::string_view url) override;

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    double elapsedSeconds();
    void createCovers(const std::wstring& title);
    void destroyCovers();
    HDC drawTargetDc() const;
    void tellGuardian(const std::vector<std::uint8_t>& message);
    bool callSwapInterval(int interval);

    struct Cover {
        HWND window = nullptr;
        HDC dc = nullptr;
    };

    HINSTANCE instance_;
    Win32PlatformOptions options_;
    bool classRegistered_ = false;
    HWND window_ = nullptr;
    HDC dc_ = nullptr;
    HGLRC context_ = nullptr;
    int pixelFormat_ = 0;
    PIXELFORMATDESCRIPTOR pixelFormatDescriptor_{};
    bool modeSwitched_ = false;
    bool cursorHidden_ = false;
    bool windowClosed_ = false;  // destroyWindow came while the context still existed
    bool fullScreen_ = false;    // the render window covers the primary monitor
    std::vector<Cover> covers_;  // black cover windows on the other monitors
    int drawTarget_ = -1;        // the cover the context draws into (-1: window_)
    int swapInterval_ = 0;       // the render window's swap interval
    std::optional<GammaRamp> originalRamp_;  // the screen's ramp before the first change
    std::optional<DeviceMode> originalMode_;
    HANDLE guardianPipe_ = nullptr;     // our end of the guardian's pipe
    HANDLE guardianProcess_ = nullptr;
    std::deque<WindowEvent> events_;  // events the window procedure has turned out
    bool leftPressed_ = false;        // WM_LBUTTONDOWN seen since the last takeLeftPress
    // "Bitmap" resources as BMP files: the stored DIB behind a file header made once.
    std::map<int, std::vector<std::uint8_t>> bitmapFiles_;
    std::int64_t virtualCounter_ = 0;
};

}  // namespace veldmoor
