/*
 * Gives a program its window, OpenGL context, input events, clock, display settings, resources and
 * registry values on Win32. The drawing calls build on each other: createWindow,
 * choosePixelFormat, setPixelFormat, createGlContext, then drawInto and swapBuffers. Window
 * messages become entries in events_, which pollEvent hands out while it pumps the queue. Changes
 * to the mode and gamma ramp are reported through a pipe to a second process, started by
 * startDisplayGuardian, before they are made. With a fixed delta, the clock methods share
 * virtualCounter_, which moves when queryCounter is called.
 */
#include "platform/win32/win32_platform.h"

#include <GL/gl.h>
#include <mmsystem.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/win32/win32_display_guardian.h"
#include "platform/win32/win32_text.h"

namespace veldmoor {
namespace {

constexpr wchar_t kWindowClass[] = L"Veldmoor3DScreensaverWindow";

// The virtual clock's counter frequency: 55 million counts per second, so one tick of
// the frame delta (1/55 s) is exactly one million counts.
constexpr std::int64_t kVirtualFrequency = 55'000'000;

std::wstring wide(std::string_view utf8) { return wideFromUtf8(utf8); }

// The pixel formats to try, closest first: the request, then fewer stencil bits, then
// no multisampling, then fewer depth bits, then fewer colour bits.
std::vector<PixelFormatRequest> pixelFormatCandidates(const PixelFormatRequest& request) {
    // Lists the wanted value, then the smaller fallbacks without repeats: 32 with {24, 16} gives
    // 32, 24, 16, while 16 gives 16 alone.
    auto options = [](int wanted, std::initializer_list<int> fallbacks) {
        std::vector<int> values{wanted};
        for (int v : fallbacks)
            if (v < wanted && std::find(values.begin(), values.end(), v) == values.end()) values.push_back(v);
        return values;
    };
    // Builds each combination: a request of 32 colour, 24 depth, 8 stencil bits and 4 samples
    // gives 3 * 2 * 2 * 2 = 24 candidates.
    std::vector<PixelFormatRequest> candidates;
    for (int colour : options(request.colourBits, {24, 16}))
        for (int depth : options(request.depthBits, {24, 16}))
            for (int stencil : options(request.stencilBits, {8, 0}))
                for (int samples : options(request.samples, {0}))
                    candidates.push_back({colour, depth, stencil, request.doubleBuffer, samples});
    // Each weight is larger than the sum of those below it (1, 2, 10, 100), so losing stencil bits
    // and samples together costs 3, still less than losing depth bits. The weights see that a
    // value differs, not by how much; the stable sort then keeps 24 before 16.
    std::stable_sort(candidates.begin(), candidates.end(), [&](const auto& a, const auto& b) {
        auto distance = [&](const PixelFormatRequest& c) {
            return (c.colourBits != request.colourBits) * 100 + (c.depthBits != request.depthBits) * 10 +
                   (c.samples != request.samples) * 2 + (c.stencilBits != request.stencilBits);
        };
        return distance(a) < distance(b);
    });
    return candidates;
}

// PIXELFORMATDESCRIPTOR has no field for samples, so r.samples has no effect here.
PIXELFORMATDESCRIPTOR descriptorFor(const PixelFormatRequest& r) {
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = sizeof(pfd);
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | (r.doubleBuffer ? PFD_DOUBLEBUFFER : 0);
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = static_cast<BYTE>(r.colourBits);
    pfd.cDepthBits = static_cast<BYTE>(r.depthBits);
    pfd.cStencilBits = static_cast<BYTE>(r.stencilBits);
    pfd.iLayerType = PFD_MAIN_PLANE;
    return pfd;
}

// A format fits when it draws to a window with OpenGL and has at least the asked bits.
bool formatFits(HDC dc, int format, const PixelFormatRequest& r) {
    PIXELFORMATDESCRIPTOR got{};
    if (DescribePixelFormat(dc, format, sizeof(got), &got) == 0) return false;
    const DWORD needed = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | (r.doubleBuffer ? PFD_DOUBLEBUFFER : 0);
    // Colour is checked against 24 at most, since a 32-bit format may report 24 colour bits
    // without its alpha bits.
    return (got.dwFlags & needed) == needed && got.cColorBits >= std::min(r.colourBits, 24) &&
           got.cDepthBits >= r.depthBits && got.cStencilBits >= r.stencilBits;
}

// The multisampled format closest to the request, through WGL_ARB_pixel_format, which
// needs a context to be found: a hidden window with a plain format lends one. None (0)
// when the extension or such a format is missing, or when the GL draws in software
// (there four samples cost several times the frame; deterministic runs need one).
int multisampledFormat(HINSTANCE instance, HDC target, const PixelFormatRequest& request) {
    // A window's pixel format can be set only once, so the trial format goes to this helper and
    // the real window stays free for the final choice.
    HWND helper = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, instance, nullptr);
    if (!helper) return 0;
    HDC dc = GetDC(helper);
    PIXELFORMATDESCRIPTOR pfd = descriptorFor({24, 24, 8, true, 0});
    HGLRC context = nullptr;
    const int plain = ChoosePixelFormat(dc, &pfd);
    if (plain != 0 && SetPixelFormat(dc, plain, &pfd)) context = wglCreateContext(dc);
    int found = 0;
    if (context && wglMakeCurrent(dc, context)) {
        const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        // Without a renderer name the GL is treated as software too, which leads to a result of 0.
        const bool software = !renderer || std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe") ||
                              std::strstr(renderer, "GDI Generic");
        using ChooseFormat = BOOL(WINAPI*)(HDC, const int*, const FLOAT*, UINT, int*, UINT*);
        auto choose = reinterpret_cast<ChooseFormat>(wglGetProcAddress("wglChoosePixelFormatARB"));
        // The candidates come closest first, so the first one the driver matches is the one to
        // keep.
        for (const PixelFormatRequest& c : pixelFormatCandidates(request)) {
            if (software || !choose) break;
            if (c.samples < 2) continue;
            // WGL_DRAW_TO_WINDOW, SUPPORT_OPENGL, DOUBLE_BUFFER, PIXEL_TYPE (RGBA), COLOR,
            // DEPTH and STENCIL bits, SAMPLE_BUFFERS, SAMPLES.
            const int attributes[] = {0x2001, 1, 0x2010, 1, 0x2011, c.doubleBuffer ? 1 : 0, 0x2013, 0x202B,
                                      0x2014, c.colourBits, 0x2022, c.depthBits, 0x2023, c.stencilBits,
                                      0x2041, 1, 0x2042, c.samples, 0};
            int format = 0;
            UINT count = 0;
            // The call can succeed with no matching format, so the count is checked as well. It
            // asks about the target's DC while the helper's context is current.
            if (choose(target, attributes, nullptr, 1, &format, &count) && count > 0) {
                found = format;
                break;
            }
        }
        // The context is released from the thread before it is deleted, and the DC is given back
        // before its window is destroyed.
        wglMakeCurrent(nullptr, nullptr);
    }
    if (context) wglDeleteContext(context);
    ReleaseDC(helper, dc);
    DestroyWindow(helper);
    return found;
}

}  // namespace

// Each timeBeginPeriod needs a matching timeEndPeriod with the same value, which the destructor
// calls.
Win32Platform::Win32Platform(HINSTANCE instance, Win32PlatformOptions options)
    : instance_(instance), options_(std::move(options)) {
    // Millisecond timer resolution for Sleep and timeGetTime during the run.
    timeBeginPeriod(1);
}

// The order matters. The context goes first, because destroyWindow merely hides the window while
// one exists. The mode is restored before the guardian is told that the display is settled, and
// the class can be unregistered only when its windows are gone.
Win32Platform::~Win32Platform() {
    destroyGlContext();
    destroyWindow();
    restoreDisplayMode();
    releaseDisplayGuardian();
    if (classRegistered_) UnregisterClassW(kWindowClass, instance_);
    timeEndPeriod(1);
}

bool Win32Platform::readDisplayMode(ScreenMode& mode) {
    DEVMODEW current{};
    current.dmSize = sizeof(current);
    if (!EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &current)) return false;
    mode = {static_cast<int>(current.dmPelsWidth), static_cast<int>(current.dmPelsHeight),
            static_cast<int>(current.dmBitsPerPel)};
    return true;
}

// When the screen already has the wanted size this returns true without setting modeSwitched_, so
// restoreDisplayMode has nothing to undo later.
bool Win32Platform::switchDisplayMode(int width, int height) {
    DEVMODEW wanted{};
    wanted.dmSize = sizeof(wanted);
    if (!EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &wanted)) return false;
    if (static_cast<int>(wanted.dmPelsWidth) == width && static_cast<int>(wanted.dmPelsHeight) == height) return true;
    wanted.dmPelsWidth = static_cast<DWORD>(width);
    wanted.dmPelsHeight = static_cast<DWORD>(height);
    // The structure came back with more fields marked as valid. Naming just the size leaves the
    // refresh rate and the rest to the driver.
    wanted.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    if (originalMode_) {
        // The guardian learns the mode before it is set: a death in between leaves the
        // mode as it was, which the guardian then leaves alone.
        DeviceMode saverMode = *originalMode_;
        saverMode.width = width;
        saverMode.height = height;
        tellGuardian(encodeModeMessage(GuardianMessage::SaverMode, saverMode));
    }
    // CDS_FULLSCREEN marks the change as temporary: the registry keeps the desktop's settings,
    // which a reset can return to.
    if (ChangeDisplaySettingsW(&wanted, CDS_FULLSCREEN) != DISP_CHANGE_SUCCESSFUL) return false;
    modeSwitched_ = true;
    return true;
}

void Win32Platform::restoreDisplayMode() {
    // Makes a second call harmless, so a caller may restore early and the destructor can still
    // call this.
    if (!modeSwitched_) return;
    if (originalMode_) {
        // The registry's settings are not always the mode the run found (Wine keeps them
        // from the display it first saw): put back the recorded mode when they differ.
        Win32GuardedDisplay().restoreMode(*originalMode_);
        // Afterwards the last mode reported to the guardian is the original one, no longer the
        // saver's.
        tellGuardian(encodeModeMessage(GuardianMessage::SaverMode, *originalMode_));
    } else {
        ChangeDisplaySettingsW(nullptr, 0);
    }
    modeSwitched_ = false;
}

ScreenMode Win32Platform::primaryScreenSize() {
    // The display's mode is in physical pixels whatever the process's DPI awareness; the
    // system metrics are scaled down on a scaled screen when the manifest is not honoured.
    ScreenMode mode;
    if (readDisplayMode(mode) && mode.width > 0 && mode.height > 0) return mode;
    HDC screen = GetDC(nullptr);
    const int bits = screen ? GetDeviceCaps(screen, BITSPIXEL) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    // Example of the scaling: at 150 percent, a process that is not DPI aware sees a screen of
    // 1920 by 1080 as 1280 by 720.
    return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), bits};
}

// With a window already open this returns true and ignores the request. A parent window takes
// precedence over fullScreen, and covers are made only for a full-screen window without a parent.
bool Win32Platform::createWindow(const WindowRequest& request) {
    if (window_) return true;
    if (!classRegistered_) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        // CS_OWNDC gives each window a DC of its own that keeps its pixel format, so dc_ can be
        // held and used with the context for the window's whole life.
        wc.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
        wc.lpfnWndProc = &Win32Platform::windowProcedure;
        wc.hInstance = instance_;
        wc.hIcon = LoadIconW(instance_, MAKEINTRESOURCEW(135));
        wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        wc.lpszClassName = kWindowClass;
        if (!RegisterClassExW(&wc)) return false;
        classRegistered_ = true;
    }
    DWORD style = WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    DWORD exStyle = 0;
    HWND parent = nullptr;
    RECT rect{0, 0, request.width, request.height};
    if (request.parentWindow != 0) {
        parent = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(request.parentWindow));
        style |= WS_CHILD | WS_VISIBLE;
        // A child fills its parent's client area; the requested width and height are not used.
        if (!GetClientRect(parent, &rect)) return false;
    } else if (request.fullScreen) {
        style |= WS_POPUP | WS_VISIBLE;
        exStyle |= WS_EX_APPWINDOW | WS_EX_TOPMOST;
    } else {
        style |= WS_OVERLAPPEDWINDOW | WS_VISIBLE;
        exStyle |= WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;
        // Enlarges the rectangle by the frame and title bar, so that the client area gets the
        // requested size.
        AdjustWindowRectEx(&rect, style, FALSE, exStyle);
        OffsetRect(&rect, -rect.left, -rect.top);
    }
    const std::wstring title = wide(request.title);
    // The last argument hands this object to windowProcedure, which stores it while the window is
    // being created.
    window_ = CreateWindowExW(exStyle, kWindowClass, title.c_str(), style, 0, 0, rect.right - rect.left,
                              rect.bottom - rect.top, parent, nullptr, instance_, this);
    if (!window_) return false;
    dc_ = GetDC(window_);
    if (!dc_) {
        DestroyWindow(window_);
        window_ = nullptr;
        return false;
    }
    ShowWindow(window_, SW_SHOW);
    // Set after the window is up, so activation messages sent during its creation are not taken
    // for another program coming to the foreground.
    fullScreen_ = !parent && request.fullScreen;
    if (fullScreen_ && request.coverMonitors) createCovers(title);
    // A child window leaves foreground and focus with its parent's program.
    if (!parent) {
        SetForegroundWindow(window_);
        SetFocus(window_);
    }
    return true;
}

void Win32Platform::createCovers(const std::wstring& title) {
    // Every monitor but the primary one (which the render window covers) gets a cover of
    // the render window's class: its input and cursor are handled alike.
    std::vector<RECT> others;
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR monitor, HDC, LPRECT, LPARAM data) -> BOOL {
            // MONITORINFO needs its size filled in before the call. Returning TRUE keeps the
            // enumeration going, even past a monitor that could not be read.
            MONITORINFO info{};
            info.cbSize = sizeof(info);
            if (GetMonitorInfoW(monitor, &info) && !(info.dwFlags & MONITORINFOF_PRIMARY))
                reinterpret_cast<std::vector<RECT>*>(data)->push_back(info.rcMonitor);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&others));
    for (const RECT& r : others) {
        Cover cover;
        // Positions are virtual screen coordinates and may be negative: a monitor left of the
        // primary one can span -1920 to 0, a width of 1920. WS_EX_TOOLWINDOW keeps the cover off
        // the taskbar.
        cover.window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kWindowClass, title.c_str(),
                                       WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, r.left, r.top,
                                       r.right - r.left, r.bottom - r.top, nullptr, nullptr, instance_, this);
        // A cover that fails is skipped, so cover numbers count the covers that exist and need not
        // match monitor numbers.
        if (!cover.window) continue;
        cover.dc = GetDC(cover.window);
        if (!cover.dc) {
            DestroyWindow(cover.window);
            continue;
        }
        covers_.push_back(cover);
    }
}

void Win32Platform::destroyCovers() {
    for (Cover& cover : covers_) {
        ReleaseDC(cover.window, cover.dc);
        // Clearing the pointer first sends the messages of DestroyWindow to the default handling
        // and not to this object.
        SetWindowLongPtrW(cover.window, GWLP_USERDATA, 0);
        DestroyWindow(cover.window);
    }
    covers_.clear();
    // -1 stands for the render window; an old cover number would no longer match anything.
    drawTarget_ = -1;
}

// A drawTarget_ of 0 selects the first cover. A value outside the covers, such as -1, falls back
// to the render window's DC.
HDC Win32Platform::drawTargetDc() const {
    if (drawTarget_ >= 0 && drawTarget_ < static_cast<int>(covers_.size()))
        return covers_[static_cast<std::size_t>(drawTarget_)].dc;
    return dc_;
}

int Win32Platform::coverCount() { return static_cast<int>(covers_.size()); }

// The third member, the colour depth, is reported as 0 because a client rectangle does not tell
// it.
ScreenMode Win32Platform::coverSize(int cover) {
    RECT rect{};
    if (cover < 0 || cover >= coverCount() || !GetClientRect(covers_[static_cast<std::size_t>(cover)].window, &rect))
        return {};
    return {rect.right - rect.left, rect.bottom - rect.top, 0};
}

// A negative number selects the render window. The one context moves between windows, so its
// textures and other objects stay usable in each of them.
bool Win32Platform::drawInto(int cover) {
    if (!context_ || cover >= coverCount()) return false;
    const HDC dc = cover >= 0 ? covers_[static_cast<std::size_t>(cover)].dc : dc_;
    if (!wglMakeCurrent(dc, context_)) return false;
    // Recorded only after the switch succeeded, so swapBuffers keeps presenting the previous
    // target when it fails.
    drawTarget_ = cover;
    // Only the render window waits for the retrace: the covers' swaps follow at once.
    callSwapInterval(cover >= 0 ? 0 : swapInterval_);
    return true;
}

bool Win32Platform::callSwapInterval(int interval) {
    using SwapInterval = BOOL(WINAPI*)(int);
    // wglGetProcAddress gives an address only while a context is current, so it is looked up again
    // for each call. A missing extension makes the result false.
    auto swapInterval = reinterpret_cast<SwapInterval>(wglGetProcAddress("wglSwapIntervalEXT"));
    return swapInterval && swapInterval(interval);
}

bool Win32Platform::setSwapInterval(int interval) {
    if (!context_ || !callSwapInterval(interval)) return false;
    // Remembered so that drawInto can set it again on returning to the render window, after using
    // 0 for a cover. A refused interval is not stored.
    swapInterval_ = interval;
    return true;
}

ScreenMode Win32Platform::clientSize() {
    RECT rect{};
    if (!window_ || !GetClientRect(window_, &rect)) return {};
    return {rect.right - rect.left, rect.bottom - rect.top, 0};
}

// Only chooses and stores a format; setPixelFormat applies it. The window has to exist, and its
// covers take no part in the choice.
bool Win32Platform::choosePixelFormat(const PixelFormatRequest& request) {
    if (!dc_) return false;
    if (request.samples > 1) {
        if (const int format = multisampledFormat(instance_, dc_, request)) {
            pixelFormat_ = format;
            // The format was found by its attributes, so its descriptor is read back here for
            // SetPixelFormat to use.
            DescribePixelFormat(dc_, format, sizeof(pixelFormatDescriptor_), &pixelFormatDescriptor_);
            return true;
        }
    }
    for (const PixelFormatRequest& candidate : pixelFormatCandidates(request)) {
        if (candidate.samples != 0) continue;  // only WGL_ARB_pixel_format finds those
        PIXELFORMATDESCRIPTOR pfd = descriptorFor(candidate);
        const int format = ChoosePixelFormat(dc_, &pfd);
        // ChoosePixelFormat returns the nearest format even when it falls short, so the result is
        // measured against the candidate before it is accepted.
        if (format != 0 && formatFits(dc_, format, candidate)) {
            pixelFormat_ = format;
            pixelFormatDescriptor_ = pfd;
            return true;
        }
    }
    // Nothing fits every asked bit: take the closest format the driver offers.
    PIXELFORMATDESCRIPTOR pfd = descriptorFor(request);
    pixelFormat_ = ChoosePixelFormat(dc_, &pfd);
    pixelFormatDescriptor_ = pfd;
    return pixelFormat_ != 0;
}

// Must run before createGlContext, since a context takes its format from the DC. Windows allows
// one format for a window's lifetime, so a different one needs a new window. A cover that refuses
// the format does not change the result.
bool Win32Platform::setPixelFormat() {
    if (!dc_ || pixelFormat_ == 0) return false;
    if (!SetPixelFormat(dc_, pixelFormat_, &pixelFormatDescriptor_)) return false;
    // The covers take the same format, so the one context can draw into them.
    for (Cover& cover : covers_) SetPixelFormat(cover.dc, pixelFormat_, &pixelFormatDescriptor_);
    return true;
}

// Can be called again: an existing context is made current on the render window instead of being
// created anew.
bool Win32Platform::createGlContext() {
    if (!dc_) return false;
    if (!context_) context_ = wglCreateContext(dc_);
    if (!context_) return false;
    if (!wglMakeCurrent(dc_, context_)) return false;
    drawTarget_ = -1;
    return true;
}

void Win32Platform::destroyGlContext() {
    if (context_) {
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(context_);
        context_ = nullptr;
    }
    // Completes a destroyWindow call that was put off; context_ is null by now, so the window is
    // really destroyed this time.
    if (windowClosed_) destroyWindow();
}

void Win32Platform::destroyWindow() {
    if (!window_) return;
    if (context_) {
        // The context outlives the window: textures and models are released after the
        // window goes. Hide it now and destroy it with the context.
        ShowWindow(window_, SW_HIDE);
        for (Cover& cover : covers_) ShowWindow(cover.window, SW_HIDE);
        windowClosed_ = true;
        return;
    }
    // From here on there is no context. Covers go first, then the render window, whose DC is
    // released and whose stored pointer is cleared before it is destroyed.
    destroyCovers();
    fullScreen_ = false;
    if (dc_) ReleaseDC(window_, dc_);
    dc_ = nullptr;
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
    window_ = nullptr;
    windowClosed_ = false;
    // Makes setPixelFormat refuse until a format has been chosen for the next window.
    pixelFormat_ = 0;
}

void Win32Platform::swapBuffers() {
    if (const HDC dc = drawTargetDc()) SwapBuffers(dc);
}

LRESULT CALLBACK Win32Platform::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        // WM_NCCREATE carries the pointer given to CreateWindowExW. Messages that come before it
        // find no pointer and take the default path below; WM_NCCREATE itself goes on to
        // DefWindowProcW, whose result lets the creation continue.
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<Win32Platform*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) return DefWindowProcW(window, message, wParam, lParam);
    return self->handleMessage(window, message, wParam, lParam);
}

// Runs for the render window and the covers alike, and all of them share one event queue. A case
// that returns has dealt with the message; one that breaks also gets the default handling.
LRESULT Win32Platform::handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE:
        // The default handling would destroy the window at once. Here the request is queued, and
        // the window stays until destroyWindow is called.
        events_.push_back({WindowEventKind::Close, 0, false, 0});
        return 0;
    case WM_KEYDOWN:
        events_.push_back({WindowEventKind::KeyDown, static_cast<int>(wParam), false, 0});
        return 0;
    case WM_SYSKEYDOWN:
        // Alt held, or F10: a system key. Alt+F4 still asks the window to close.
        events_.push_back({WindowEventKind::KeyDown, static_cast<int>(wParam), true, 0});
        // The default handling turns Alt+F4 into WM_CLOSE, so this key yields a KeyDown event and
        // then a Close event.
        if (wParam == VK_F4) break;
        return 0;
    case WM_LBUTTONDOWN:
        leftPressed_ = true;
        break;
    case WM_PAINT:
        // Marks the window as painted; otherwise Windows would go on sending WM_PAINT. The drawing
        // itself is left to the receiver of the Paint event.
        ValidateRect(window, nullptr);
        events_.push_back({WindowEventKind::Paint, 0, false, 0});
        return 0;
    case WM_ERASEBKGND:
        // Claims the background is erased, so Windows does not fill it before the next frame and
        // cause flicker.
        return 1;
    case WM_ACTIVATEAPP:
        // Another program took the foreground: a screensaver ends then.
        if (!wParam && fullScreen_) events_.push_back({WindowEventKind::Close, 0, false, 0});
        break;
    case WM_SYSCOMMAND:
        // No second saver and no monitor power-off while this one runs.
        if ((wParam & 0xFFF0) == SC_SCREENSAVE || (wParam & 0xFFF0) == SC_MONITORPOWER) return 0;
        break;
    case WM_SETCURSOR:
        // Applies to the client area alone, so the borders of an ordinary window keep their resize
        // cursors.
        if (cursorHidden_ && LOWORD(lParam) == HTCLIENT) {
            SetCursor(nullptr);
            return TRUE;
        }
        break;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Queued events come first, in order. Dispatching one message may queue none, one or several
// events, so the loop goes on until there is an event or no message is left; event is unchanged
// when the result is false.
bool Win32Platform::pollEvent(WindowEvent& event) {
    for (;;) {
        if (!events_.empty()) {
            event = events_.front();
            events_.pop_front();
            return true;
        }
        MSG message;
        if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) return false;
        if (message.message == WM_QUIT) {
            // Quit is returned directly and not queued, which happens only after earlier events
            // have been handed out.
            event = {WindowEventKind::Quit, 0, false, static_cast<int>(message.wParam)};
            return true;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void Win32Platform::postQuit(int exitCode) { PostQuitMessage(exitCode); }

// The high bit means held down. GetKeyState follows the messages this thread has taken, so the
// answer advances as pollEvent runs.
bool Win32Platform::leftButtonDown() { return (GetKeyState(VK_LBUTTON) & 0x8000) != 0; }

// Reads and clears the flag in one step, so a click that began and ended between two checks is
// still reported, and reported once.
bool Win32Platform::takeLeftPress() { return std::exchange(leftPressed_, false); }

void Win32Platform::waitForEvents(int timeoutMs) {
    // Zero and negative times return at once, and so does an event that is already queued, since
    // no new message might come to end the wait.
    if (timeoutMs <= 0 || !events_.empty()) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(timeoutMs), QS_ALLINPUT);
}

bool Win32Platform::getGammaRamp(GammaRamp& ramp) {
    WORD table[3][256];
    // Before a window exists the screen's DC is borrowed; only a borrowed DC is released below,
    // because dc_ belongs to the window.
    HDC dc = dc_ ? dc_ : GetDC(nullptr);
    const BOOL read = dc ? GetDeviceGammaRamp(dc, table) : FALSE;
    if (!dc_ && dc) ReleaseDC(nullptr, dc);
    if (!read) return false;
    std::copy(std::begin(table[0]), std::end(table[0]), ramp.red.begin());
    std::copy(std::begin(table[1]), std::end(table[1]), ramp.green.begin());
    std::copy(std::begin(table[2]), std::end(table[2]), ramp.blue.begin());
    return true;
}

bool Win32Platform::setGammaRamp(const GammaRamp& ramp) {
    // The first call records the ramp that was there before. Later calls leave that record alone,
    // and a failed read is tried again next time.
    if (!originalRamp_) {
        GammaRamp before;
        if (getGammaRamp(before)) originalRamp_ = before;
    }
    DeviceRamp device{0, {}};
    device.entries.insert(device.entries.end(), ramp.red.begin(), ramp.red.end());
    device.entries.insert(device.entries.end(), ramp.green.begin(), ramp.green.end());
    device.entries.insert(device.entries.end(), ramp.blue.begin(), ramp.blue.end());
    // Sent before the ramp changes, so the guardian already knows it if the process dies right
    // after the change.
    tellGuardian(encodeRampMessage(GuardianMessage::SaverRamp, device));
    WORD table[3][256];
    std::copy(ramp.red.begin(), ramp.red.end(), table[0]);
    std::copy(ramp.green.begin(), ramp.green.end(), table[1]);
    std::copy(ramp.blue.begin(), ramp.blue.end(), table[2]);
    HDC dc = dc_ ? dc_ : GetDC(nullptr);
    const BOOL set = dc ? SetDeviceGammaRamp(dc, table) : FALSE;
    if (!dc_ && dc) ReleaseDC(nullptr, dc);
    return set != FALSE;
}

bool Win32Platform::restoreGammaRamp() {
    if (!originalRamp_) return false;
    const GammaRamp original = *originalRamp_;
    // Going through setGammaRamp also tells the guardian that the original is now the ramp in use.
    // The recorded ramp is kept, so it can be restored again.
    return setGammaRamp(original);
}

void Win32Platform::showCursor(bool visible) {
    // ShowCursor keeps a counter: step it until the cursor is as asked.
    if (visible) {
        // The cursor shows while the counter is 0 or more. From 2, hiding steps through 1 and 0 to
        // -1, three calls; from there one call shows it again.
        while (ShowCursor(TRUE) < 0) {
        }
    } else {
        while (ShowCursor(FALSE) >= 0) {
        }
    }
    // Read by the WM_SETCURSOR case, which keeps the cursor away when the mouse moves over a
    // window.
    cursorHidden_ = !visible;
}

ScreenPoint Win32Platform::cursorPosition() {
    POINT p{};
    if (!GetCursorPos(&p)) return {};
    return {static_cast<int>(p.x), static_cast<int>(p.y)};
}

void Win32Platform::setCursorPosition(ScreenPoint point) { SetCursorPos(point.x, point.y); }

bool Win32Platform::queryCounter(std::int64_t& count) {
    if (options_.fixedDelta) {
        // With a fixed delta time moves only here, on each call, so the number of calls decides
        // how much time passes. A delta of 1.0 adds 1,000,000 counts, and 55 such calls make one
        // second; a fraction of a count is dropped.
        virtualCounter_ += static_cast<std::int64_t>(*options_.fixedDelta * 1'000'000.0);
        count = virtualCounter_;
        return true;
    }
    LARGE_INTEGER value;
    if (!QueryPerformanceCounter(&value)) return false;
    count = value.QuadPart;
    return true;
}

std::int64_t Win32Platform::counterFrequency() {
    if (options_.fixedDelta) return kVirtualFrequency;
    LARGE_INTEGER frequency;
    return QueryPerformanceFrequency(&frequency) ? frequency.QuadPart : 0;
}

std::uint32_t Win32Platform::milliseconds() {
    // One millisecond is 55,000 counts, so one tick of 1,000,000 counts reads as 18 ms, rounded
    // down, and 55 ticks as 1000 ms.
    if (options_.fixedDelta) return static_cast<std::uint32_t>(virtualCounter_ / (kVirtualFrequency / 1000));
    return timeGetTime();
}

double Win32Platform::elapsedSeconds() {
    if (options_.fixedDelta) return static_cast<double>(virtualCounter_) / kVirtualFrequency;
    return timeGetTime() * 0.001;
}

LocalTime Win32Platform::localTime() {
    if (options_.startTime) {
        const LocalTime& start = *options_.startTime;
        const double startSeconds = start.hour * 3600.0 + start.minute * 60.0 + start.second;
        // The remainder wraps at midnight: a start of 23:59:59 plus 2 elapsed seconds is
        // 86,401,000 ms, which leaves 1000 ms and gives 0:00:01.
        const auto total = static_cast<long long>((startSeconds + elapsedSeconds()) * 1000.0) % (24LL * 3600 * 1000);
        return {static_cast<int>(total / 3600000), static_cast<int>(total / 60000 % 60),
                static_cast<int>(total / 1000 % 60), static_cast<int>(total % 1000)};
    }
    SYSTEMTIME now;
    GetLocalTime(&now);
    return {now.wHour, now.wMinute, now.wSecond, now.wMilliseconds};
}

// A negative value cast to DWORD would become a huge wait, and -1 an endless one, so it is raised
// to 0.
void Win32Platform::sleepMilliseconds(int ms) { Sleep(static_cast<DWORD>(std::max(ms, 0))); }

// Uses the real clock even when a fixed delta drives the other time methods.
std::int64_t Win32Platform::realMicroseconds() {
    LARGE_INTEGER count;
    LARGE_INTEGER frequency;
    if (!QueryPerformanceCounter(&count) || !QueryPerformanceFrequency(&frequency) || frequency.QuadPart == 0)
        return static_cast<std::int64_t>(timeGetTime()) * 1000;
    // Whole seconds and the remainder are converted apart, because count * 1,000,000 would
    // overflow 64 bits after about eleven days at 10 MHz. For 25,000,001 counts at that rate the
    // parts are 2,000,000 and 500,000.
    return count.QuadPart / frequency.QuadPart * 1'000'000 +
           count.QuadPart % frequency.QuadPart * 1'000'000 / frequency.QuadPart;
}

// Has to run before the mode or the ramp is changed, since what it reads now is what the guardian
// will treat as the original. originalMode_ is kept even if the start fails, so restoreDisplayMode
// can still use it.
bool Win32Platform::startDisplayGuardian() {
    if (guardianPipe_) return true;
    Win32GuardedDisplay screen;
    const std::optional<DeviceRamp> ramp = screen.readRamp(0);
    originalMode_ = screen.readMode(0);
    // The guardian is this executable again, started with a switch of its own; it
    // inherits only the read end of the pipe.
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return false;
    // Both ends were created inheritable. If the guardian inherited the write end too, the pipe
    // would stay open through its own copy and it would not see this process end.
    SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, 0);
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // Gives a quoted path, the switch and the handle as a decimal number, for example 420, which
    // runWin32DisplayGuardian reads back.
    std::wstring commandLine = L"\"" + std::wstring(path, length) + L"\" " + wide(kDisplayGuardianSwitch) + L" " +
                               std::to_wstring(reinterpret_cast<std::uintptr_t>(readEnd));
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    // A length of MAX_PATH means the path was cut off, so nothing is started. CreateProcessW may
    // write to the command line, which is why it gets a mutable buffer.
    const BOOL started = length > 0 && length < MAX_PATH &&
                         CreateProcessW(path, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                        nullptr, &startup, &process);
    // The guardian has its own copy by now. With this one closed, writing fails once the guardian
    // is gone, and tellGuardian notices.
    CloseHandle(readEnd);
    if (!started) {
        CloseHandle(writeEnd);
        return false;
    }
    CloseHandle(process.hThread);
    guardianProcess_ = process.hProcess;
    guardianPipe_ = writeEnd;
    if (ramp) tellGuardian(encodeRampMessage(GuardianMessage::OriginalRamp, *ramp));
    if (originalMode_) tellGuardian(encodeModeMessage(GuardianMessage::OriginalMode, *originalMode_));
    // tellGuardian closes the pipe when a write fails, so a guardian that ended at once is
    // reported as false.
    return guardianPipe_ != nullptr;
}

void Win32Platform::releaseDisplayGuardian() {
    if (!guardianPipe_ && !guardianProcess_) return;
    // Must come after the display has been put back, as it says that it has been. Closing the pipe
    // then ends the guardian's reading, so that has to happen before the wait, which lasts one
    // second at most.
    tellGuardian(encodeRestoredMessage());
    if (guardianPipe_) CloseHandle(guardianPipe_);
    guardianPipe_ = nullptr;
    if (guardianProcess_) {
        WaitForSingleObject(guardianProcess_, 1000);
        CloseHandle(guardianProcess_);
    }
    guardianProcess_ = nullptr;
}

// Does nothing without a guardian, so callers need not check. A partial write counts as a failure,
// because the reader could no longer tell where the next message starts.
void Win32Platform::tellGuardian(const std::vector<std::uint8_t>& message) {
    if (!guardianPipe_) return;
    DWORD written = 0;
    if (!WriteFile(guardianPipe_, message.data(), static_cast<DWORD>(message.size()), &written, nullptr) ||
        written != message.size()) {
        // The guardian is gone: there is no one left to tell.
        CloseHandle(guardianPipe_);
        guardianPipe_ = nullptr;
    }
}

void Win32Platform::messageBox(std::string_view text, std::string_view caption) {
    if (options_.messagesToStderr) {
        // A string_view need not end in a zero, so the lengths are passed along with the pointers.
        std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(caption.size()), caption.data(),
                     static_cast<int>(text.size()), text.data());
        return;
    }
    const std::wstring t = wide(text);
    const std::wstring c = wide(caption);
    MessageBoxW(window_, t.c_str(), c.c_str(), MB_OK);
}

// The BMP file of a bitmap resource: a 14-byte file header before the stored DIB (info
// header, colour table or bit masks, pixels). Empty when the DIB is too short.
std::vector<std::uint8_t> bitmapFile(std::span<const std::uint8_t> dib) {
    if (dib.size() < sizeof(BITMAPINFOHEADER)) return {};
    BITMAPINFOHEADER info;
    std::memcpy(&info, dib.data(), sizeof(info));
    // The header gives its own size; one smaller than the basic header or larger than the data
    // yields an empty result.
    if (info.biSize < sizeof(BITMAPINFOHEADER) || info.biSize > dib.size()) return {};
    // Without an explicit count, formats of up to 8 bits have a full table: 8 bits give 256
    // colours, and 24 bits give none.
    std::size_t colours = info.biClrUsed != 0 ? info.biClrUsed : info.biBitCount <= 8 ? (1u << info.biBitCount) : 0;
    // The three 4-byte masks follow a basic 40-byte header; larger headers hold them inside.
    std::size_t masks = info.biSize == sizeof(BITMAPINFOHEADER) && info.biCompression == BI_BITFIELDS ? 12 : 0;
    // Where the pixels start: 14 + 40 + 256 * 4 = 1078 for a plain 8-bit bitmap, and 54 for a
    // 24-bit one.
    const std::size_t offset = 14 + info.biSize + colours * 4 + masks;
    if (offset - 14 > dib.size()) return {};
    const std::size_t size = 14 + dib.size();
    std::vector<std::uint8_t> file(size);
    // Writes four bytes, lowest first: 1078 is stored as 0x36, 0x04, 0, 0. The header bytes not
    // written stay 0.
    auto le32 = [&](std::size_t at, std::size_t value) {
        for (int i = 0; i < 4; ++i) file[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    le32(2, size);
    le32(10, offset);
    std::memcpy(file.data() + 14, dib.data(), dib.size());
    return file;
}

std::span<const std::uint8_t> Win32Platform::findResource(std::string_view type, int number) {
    // Resource numbers are 16 bits wide; 0 is not a valid one.
    if (number <= 0 || number > 0xFFFF) return {};
    if (type == "Bitmap") {
        // Bitmaps are the system's own resource type, stored without their file header.
        auto cached = bitmapFiles_.find(number);
        if (cached == bitmapFiles_.end()) {
            HRSRC found = FindResourceW(instance_, MAKEINTRESOURCEW(number), MAKEINTRESOURCEW(2));  // RT_BITMAP
            HGLOBAL loaded = found ? LoadResource(instance_, found) : nullptr;
            const void* bytes = loaded ? LockResource(loaded) : nullptr;
            std::vector<std::uint8_t> file;
            if (bytes)
                file = bitmapFile({static_cast<const std::uint8_t*>(bytes), static_cast<std::size_t>(SizeofResource(instance_, found))});
            // A failed lookup is cached too, as an empty vector, so it is not repeated. The span
            // returned below points into this cached vector, so the entry must stay unchanged
            // while a caller uses it.
            cached = bitmapFiles_.emplace(number, std::move(file)).first;
        }
        return cached->second;
    }
    const std::wstring typeName = wide(type);
    HRSRC found = FindResourceW(instance_, MAKEINTRESOURCEW(number), typeName.c_str());
    if (!found) return {};
    HGLOBAL loaded = LoadResource(instance_, found);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) return {};
    // Points straight at the resource data in the loaded module: nothing is copied, and the caller
    // has nothing to free.
    return {static_cast<const std::uint8_t*>(bytes), static_cast<std::size_t>(SizeofResource(instance_, found))};
}

bool Win32Platform::registryKeyExists(std::string_view key) {
    HKEY handle = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, wide(key).c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return false;
    RegCloseKey(handle);
    return true;
}

std::optional<std::uint32_t> Win32Platform::registryReadDword(std::string_view key, std::string_view name) {
    HKEY handle = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, wide(key).c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return std::nullopt;
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof(value);
    const LSTATUS status =
        RegQueryValueExW(handle, wide(name).c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(handle);
    // Accepts a four-byte REG_DWORD alone; a value of another type is treated as if it were
    // absent, even when it has the same size.
    if (status != ERROR_SUCCESS || type != REG_DWORD || size != sizeof(value)) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

bool Win32Platform::registryWriteDword(std::string_view key, std::string_view name, std::uint32_t value) {
    HKEY handle = nullptr;
    // Opens the key, or creates it when it does not exist, so a first write needs no preparation.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, wide(key).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                        nullptr, &handle, nullptr) != ERROR_SUCCESS)
        return false;
    const DWORD data = value;
    const LSTATUS status =
        RegSetValueExW(handle, wide(name).c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof(data));
    RegCloseKey(handle);
    return status == ERROR_SUCCESS;
}

bool Win32Platform::openUrl(std::string_view url) {
    // Only web addresses: anything else handed to the shell could start a program.
    auto startsWith = [&](std::string_view prefix) {
        return url.size() > prefix.size() &&
               std::equal(prefix.begin(), prefix.end(), url.begin(), [](char a, char b) {
                   return a == (b >= 'A' && b <= 'Z' ? static_cast<char>(b - 'A' + 'a') : b);
               });
    };
    if (!startsWith("http://") && !startsWith("https://")) return false;
    const std::wstring address = wide(url);
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // ShellExecuteW reports success with a value above 32; smaller ones are error codes.
    return result > 32;
}

}  // namespace veldmoor
