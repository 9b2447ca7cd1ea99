#include "platform/sdl/sdl_platform.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <X11/Xlib.h>
#include <png.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>
#include <vector>
#include <utility>

#include "platform/gtk/gtk_message_box.h"
#include "platform/posix/signals.h"
#include "platform/x11/randr_display.h"

extern char** environ;

namespace veldmoor {
namespace {

// Set by the X error handler when a host's window has gone (a C callback can reach only
// this); the next pollEvent turns it into a close.
volatile int gHostWindowLost = 0;
XErrorHandler gPreviousErrorHandler = nullptr;

int onXError(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow || error->error_code == BadDrawable) {
        gHostWindowLost = 1;
        return 0;
    }
    return gPreviousErrorHandler ? gPreviousErrorHandler(display, error) : 0;
}

// The virtual clock's counter frequency: 55 million counts per second, so one tick of
// the frame delta (1/55 s) is exactly one million counts.
constexpr std::int64_t kVirtualFrequency = 55'000'000;

int keyCode(SDL_Keycode key) {
    if (key == SDLK_SPACE) return kKeySpace;
    if (key == SDLK_F10) return kKeyF10;
    return key != 0 ? static_cast<int>(key) : 1;
}

void setColourBits(int bits) {
    const int red = bits <= 16 ? 5 : 8;
    const int green = bits <= 16 ? 6 : 8;
    const int blue = bits <= 16 ? 5 : 8;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, blue);
}

// The pixel formats to try, closest first: the request, then fewer stencil bits, then
// no multisampling, then fewer depth bits, then fewer colour bits.
std::vector<PixelFormatRequest> pixelFormatCandidates(const PixelFormatRequest& request) {
    auto options = [](int wanted, std::initializer_list<int> fallbacks) {
        std::vector<int> values{wanted};
        for (int v : fallbacks)
            if (v < wanted && std::find(values.begin(), values.end(), v) == values.end()) values.push_back(v);
        return values;
    };
    std::vector<PixelFormatRequest> candidates;
    for (int colour : options(request.colourBits, {24, 16}))
        for (int depth : options(request.depthBits, {24, 16}))
            for (int stencil : options(request.stencilBits, {8, 0}))
                for (int samples : options(request.samples, {0}))
                    candidates.push_back({colour, depth, stencil, request.doubleBuffer, samples});
    std::stable_sort(candidates.begin(), candidates.end(), [&](const auto& a, const auto& b) {
        auto distance = [&](const PixelFormatRequest& c) {
            return (c.colourBits != request.colourBits) * 100 + (c.depthBits != request.depthBits) * 10 +
                   (c.samples != request.samples) * 2 + (c.stencilBits != request.stencilBits);
        };
        return distance(a) < distance(b);
    });
    return candidates;
}

// Whether the X display's GL draws in software (Mesa's llvmpipe or softpipe), asked of
// GLX_MESA_query_renderer without making a context. There a 4-sample buffer costs
// several times the whole frame, so multisampling is not asked for. Unknown: false.
// The GL library is the one SDL loads; asking loads its driver, which then stays loaded
// for SDL's own display. Uses its own display connection, so it may run on any thread
// once Xlib's locking is on.
bool rendererIsSoftware() {
    const char* library = std::getenv("SDL_OPENGL_LIBRARY");
    void* gl = dlopen(library && *library ? library : "libGL.so.1", RTLD_LAZY | RTLD_LOCAL);
    if (!gl) return false;
    using GetProcAddress = void* (*)(const unsigned char*);
    using QueryExtensions = const char* (*)(Display*, int);
    using QueryRenderer = int (*)(Display*, int screen, int renderer, int attribute, unsigned int* value);
    auto address = reinterpret_cast<GetProcAddress>(dlsym(gl, "glXGetProcAddressARB"));
    auto extensions = reinterpret_cast<QueryExtensions>(dlsym(gl, "glXQueryExtensionsString"));
    auto query = address ? reinterpret_cast<QueryRenderer>(
                               address(reinterpret_cast<const unsigned char*>("glXQueryRendererIntegerMESA")))
                         : nullptr;
    Display* display = extensions && query ? XOpenDisplay(nullptr) : nullptr;
    unsigned int accelerated = 1;
    if (display) {
        constexpr int kRendererAccelerated = 0x8186;  // GLX_RENDERER_ACCELERATED_MESA
        const char* list = extensions(display, DefaultScreen(display));
        if (list && std::strstr(list, "GLX_MESA_query_renderer"))
            query(display, DefaultScreen(display), 0, kRendererAccelerated, &accelerated);
        XCloseDisplay(display);
    }
    dlclose(gl);
    return accelerated == 0;
}

// Whether SDL's video will start on X11: initVideo prefers it wherever DISPLAY is set and
// SDL_VIDEODRIVER chooses nothing else.
bool videoWillBeX11() {
    const char* display = std::getenv("DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return display && *display && (!driver || !*driver || std::strcmp(driver, "x11") == 0);
}

// Gives one of our own windows the saver's icon (a PNG); a picture that does not decode
// leaves the window without one.
void setWindowIcon(SDL_Window* window, std::span<const std::uint8_t> png) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png.empty() || !png_image_begin_read_from_memory(&image, png.data(), png.size())) return;
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), static_cast<int>(image.width),
                                                           static_cast<int>(image.height), 32,
                                                           static_cast<int>(PNG_IMAGE_ROW_STRIDE(image)),
                                                           SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

// Whether this is a Wayland session: there the device ramp is not ours to change.
bool waylandSession() {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* driver = SDL_GetCurrentVideoDriver();
    return (wayland && *wayland) || (driver && std::string_view(driver) == "wayland");
}

// The guardian's side of the fork: alone in a session of its own (signals to the saver's
// process group do not reach it), holding no descriptor of the saver's but its end of the
// pipe (so the X server sees the saver's connection close when the saver dies), it reads
// until the saver has gone and then settles the display through a connection of its own.
[[noreturn]] void runGuardianProcess(int socket) {
    setsid();
    prctl(PR_SET_NAME, "veldmoor-guard", 0, 0, 0);
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGPIPE}) signal(sig, SIG_DFL);
    if (socket != 3) {
        dup2(socket, 3);
    }
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
        dup2(null, 0);
        dup2(null, 1);
    }
    close_range(4, ~0U, 0);
    RandrDisplay display;
    const GuardianOutcome outcome = runDisplayGuardian(
        [](std::uint8_t* buffer, std::size_t size) -> long {
            for (;;) {
                const ssize_t got = read(3, buffer, size);
                if (got >= 0 || errno != EINTR) return static_cast<long>(got);
            }
        },
        display);
    const std::string summary = outcome.summary();
    if (!summary.empty()) std::fprintf(stderr, "veldmoor3d: %s\n", summary.c_str());
    _exit(0);
}

}  // namespace

SdlPlatform::SdlPlatform(std::span<const EmbeddedResource> resources, SdlPlatformOptions options)
    : resources_(resources),
      options_(std::move(options)),
      registry_(options_.settingsPath.empty() ? RegistryFile::defaultPath() : std::filesystem::path(options_.settingsPath)) {
    // Our own handlers turn termination signals into the normal shutdown.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    installTerminationHandlers();
    SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS);
}

SdlPlatform::~SdlPlatform() {
    if (rendererProbe_.valid()) rendererProbe_.wait();
    destroyGlContext();
    destroyWindow();
    releaseDisplayGuardian();
    SDL_Quit();
}

void SdlPlatform::prepareRenderer() {
    if (rendererProbe_.valid() || !videoWillBeX11()) return;
    // The probe's display connection and SDL's are used from two threads; Xlib locks
    // only when this comes before any other of its calls.
    if (!XInitThreads()) return;
    rendererProbe_ = std::async(std::launch::async, rendererIsSoftware);
}

bool SdlPlatform::softwareRenderer() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool x11 = driver && std::strcmp(driver, "x11") == 0;
    // The probe's answer is taken even where it is not needed, so that its thread ends.
    const bool software = rendererProbe_.valid() ? rendererProbe_.get() : x11 && rendererIsSoftware();
    return x11 && software;
}

bool SdlPlatform::initVideo() {
    if (videoReady_) return true;
    // GLEW initialises through GLX: prefer X11 (XWayland) on Wayland sessions.
    if (!SDL_getenv("SDL_VIDEODRIVER") && SDL_getenv("DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    videoReady_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    return videoReady_;
}

bool SdlPlatform::readDisplayMode(ScreenMode& mode) {
    if (!initVideo()) return false;
    SDL_DisplayMode current{};
    if (SDL_GetCurrentDisplayMode(0, &current) != 0) return false;
    mode = {current.w, current.h, static_cast<int>(SDL_BITSPERPIXEL(current.format))};
    return true;
}

bool SdlPlatform::switchDisplayMode(int width, int height) {
    if (!initVideo()) return false;
    SDL_DisplayMode wanted{};
    wanted.w = width;
    wanted.h = height;
    SDL_DisplayMode closest{};
    if (!SDL_GetClosestDisplayMode(0, &wanted, &closest)) return false;
    if (closest.w != width || closest.h != height) return false;
    // The switch itself happens when the full-screen window appears at this size.
    switchedMode_ = ScreenMode{width, height, 0};
    return true;
}

void SdlPlatform::restoreDisplayMode() {
    // SDL gives the desktop its mode back when the full-screen window leaves full screen.
    if (window_) SDL_SetWindowFullscreen(window_, 0);
    if (switchedMode_ && originalMode_) tellGuardian(encodeModeMessage(GuardianMessage::SaverMode, *originalMode_));
    switchedMode_.reset();
}

ScreenMode SdlPlatform::primaryScreenSize() {
    if (!initVideo()) return {};
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) return {};
    return {desktop.w, desktop.h, static_cast<int>(SDL_BITSPERPIXEL(desktop.format))};
}

bool SdlPlatform::createWindow(const WindowRequest& request) {
    if (!initVideo()) return false;
    // The window itself is made when its pixel format is chosen: on X11 the visual is
    // fixed at creation, so the window is created with the format it will keep.
    request_ = request;
    return true;
}

ScreenMode SdlPlatform::clientSize() {
    if (!window_) return {request_.width, request_.height, 0};
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h, 0};
}

bool SdlPlatform::choosePixelFormat(const PixelFormatRequest& request) {
    if (!initVideo()) return false;
    if (window_) return true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    if (request_.parentWindow != 0) {
        // The host may destroy its window before it ends us: that must not be fatal.
        gPreviousErrorHandler = XSetErrorHandler(onXError);
        SDL_SetHint(SDL_HINT_VIDEO_FOREIGN_WINDOW_OPENGL, "1");
        window_ = SDL_CreateWindowFrom(reinterpret_cast<void*>(static_cast<std::uintptr_t>(request_.parentWindow)));
        return window_ != nullptr;
    }
    Uint32 flags = SDL_WINDOW_OPENGL;
    // Full screen goes on the primary monitor (display 0), at its corner wherever it sits.
    SDL_Rect primary{0, 0, 0, 0};
    if (request_.fullScreen) {
        ScreenMode desktop = primaryScreenSize();
        const bool sameAsDesktop = request_.width == desktop.width && request_.height == desktop.height;
        flags |= sameAsDesktop ? SDL_WINDOW_FULLSCREEN_DESKTOP : SDL_WINDOW_FULLSCREEN;
        if (SDL_GetDisplayBounds(0, &primary) != 0) primary = SDL_Rect{0, 0, 0, 0};
        if (!sameAsDesktop && switchedMode_ && originalMode_) {
            // The guardian learns the mode before SDL sets it: a death in between leaves
            // the mode as it was, which the guardian then leaves alone.
            DeviceMode saverMode = *originalMode_;
            saverMode.width = switchedMode_->width;
            saverMode.height = switchedMode_->height;
            tellGuardian(encodeModeMessage(GuardianMessage::SaverMode, saverMode));
        }
    }
    PixelFormatRequest wanted = request;
    if (wanted.samples > 0 && softwareRenderer()) wanted.samples = 0;
    for (const PixelFormatRequest& candidate : pixelFormatCandidates(wanted)) {
        setColourBits(candidate.colourBits);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, candidate.depthBits);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, candidate.stencilBits);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, candidate.doubleBuffer ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, candidate.samples > 1 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, candidate.samples > 1 ? candidate.samples : 0);
        window_ = SDL_CreateWindow(request_.title.c_str(), primary.x, primary.y, request_.width, request_.height, flags);
        if (!window_) continue;
        // Context creation proves the format: a visual may exist that no context accepts.
        SDL_GLContext probe = SDL_GL_CreateContext(window_);
        if (probe) {
            context_ = probe;
            SDL_GL_MakeCurrent(window_, nullptr);
            setWindowIcon(window_, findResource("Icon", 135));
            if (request_.fullScreen && request_.coverMonitors) createCovers();
            SDL_RaiseWindow(window_);
            return true;
        }
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    return false;
}

bool SdlPlatform::setPixelFormat() { return window_ != nullptr; }

bool SdlPlatform::createGlContext() {
    if (!window_) return false;
    if (!context_) context_ = SDL_GL_CreateContext(window_);
    if (!context_) return false;
    if (SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)) != 0) return false;
    drawTarget_ = -1;
    return true;
}

void SdlPlatform::destroyGlContext() {
    if (context_) {
        SDL_GL_MakeCurrent(window_, nullptr);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
        context_ = nullptr;
    }
    if (windowClosed_) destroyWindow();
}

void SdlPlatform::destroyWindow() {
    if (!window_) return;
    if (context_) {
        // The context outlives the window: textures and models are released after the
        // window goes. Hide it now and destroy it with the context; a host's window is
        // left as the host made it (mapped).
        if (request_.parentWindow == 0) SDL_HideWindow(window_);
        for (SDL_Window* cover : covers_) SDL_HideWindow(cover);
        windowClosed_ = true;
        return;
    }
    destroyCovers();
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    windowClosed_ = false;
}

void SdlPlatform::swapBuffers() {
    if (SDL_Window* target = drawTarget()) SDL_GL_SwapWindow(target);
}

bool SdlPlatform::setSwapInterval(int interval) {
    if (!context_) return false;
    if (SDL_GL_SetSwapInterval(interval) != 0) return false;
    swapInterval_ = interval;
    return true;
}

void SdlPlatform::createCovers() {
    const int displays = SDL_GetNumVideoDisplays();
    for (int d = 1; d < displays; ++d) {
        SDL_Rect bounds{};
        if (SDL_GetDisplayBounds(d, &bounds) != 0) continue;
        const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP |
                             SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_FULLSCREEN_DESKTOP;
        SDL_Window* cover = SDL_CreateWindow(request_.title.c_str(), bounds.x, bounds.y, bounds.w, bounds.h, flags);
        if (cover) covers_.push_back(cover);
    }
}

void SdlPlatform::destroyCovers() {
    for (SDL_Window* cover : covers_) SDL_DestroyWindow(cover);
    covers_.clear();
    drawTarget_ = -1;
}

SDL_Window* SdlPlatform::drawTarget() {
    if (drawTarget_ >= 0 && drawTarget_ < static_cast<int>(covers_.size()))
        return covers_[static_cast<std::size_t>(drawTarget_)];
    return window_;
}

int SdlPlatform::coverCount() { return static_cast<int>(covers_.size()); }

ScreenMode SdlPlatform::coverSize(int cover) {
    if (cover < 0 || cover >= coverCount()) return {};
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(covers_[static_cast<std::size_t>(cover)], &w, &h);
    return {w, h, 0};
}

bool SdlPlatform::drawInto(int cover) {
    if (!context_ || cover >= coverCount()) return false;
    SDL_Window* target = cover >= 0 ? covers_[static_cast<std::size_t>(cover)] : window_;
    if (SDL_GL_MakeCurrent(target, static_cast<SDL_GLContext>(context_)) != 0) return false;
    drawTarget_ = cover;
    // Only the render window waits for the retrace: the covers' swaps follow at once.
    SDL_GL_SetSwapInterval(cover >= 0 ? 0 : swapInterval_);
    return true;
}

bool SdlPlatform::pollEvent(WindowEvent& event) {
    if ((terminationRequested() || gHostWindowLost) && !signalSeen_) {
        signalSeen_ = true;
        event = {WindowEventKind::Close, 0, false, 0};
        return true;
    }
    SDL_Event e;
    while (videoReady_ && SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            event = {WindowEventKind::Close, 0, false, 0};
            return true;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                event = {WindowEventKind::Close, 0, false, 0};
                return true;
            }
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                event = {WindowEventKind::Paint, 0, false, 0};
                return true;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT) leftPressed_ = true;
            break;
        case SDL_KEYDOWN: {
            const SDL_Keycode key = e.key.keysym.sym;
            const bool system = (e.key.keysym.mod & KMOD_ALT) != 0 || key == SDLK_F10;
            event = {WindowEventKind::KeyDown, keyCode(key), system, 0};
            return true;
        }
        default:
            break;
        }
    }
    if (quitPosted_) {
        quitPosted_ = false;
        event = {WindowEventKind::Quit, 0, false, quitCode_};
        return true;
    }
    return false;
}

void SdlPlatform::postQuit(int exitCode) {
    quitPosted_ = true;
    quitCode_ = exitCode;
}

bool SdlPlatform::leftButtonDown() {
    if (!videoReady_) return false;
    return (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) != 0;
}

bool SdlPlatform::takeLeftPress() { return std::exchange(leftPressed_, false); }

void SdlPlatform::waitForEvents(int timeoutMs) {
    if (timeoutMs <= 0) return;
    // SDL waits on the X connection itself while a window is shown; a termination signal
    // interrupts that wait or, at worst, the timeout ends it.
    if (videoReady_ && window_ && !terminationRequested()) {
        SDL_WaitEventTimeout(nullptr, timeoutMs);
    } else if (!terminationRequested()) {
        SDL_Delay(static_cast<Uint32>(timeoutMs));
    }
}

RandrDisplay& SdlPlatform::randr() {
    if (!randr_) randr_ = std::make_unique<RandrDisplay>();
    return *randr_;
}

SdlPlatform::GammaPath SdlPlatform::gammaPath() {
    if (gammaPath_ != GammaPath::Unknown) return gammaPath_;
    if (!initVideo()) return GammaPath::Nowhere;
    if (waylandSession()) {
        std::fprintf(stderr, "veldmoor3d: gamma: a Wayland session lends no device ramp; the ramp stays as it is\n");
        gammaPath_ = GammaPath::Nowhere;
    } else if (randr().gammaAvailable()) {
        gammaPath_ = GammaPath::Randr;
    } else {
        gammaPath_ = GammaPath::Window;
    }
    return gammaPath_;
}

bool SdlPlatform::getGammaRamp(GammaRamp& ramp) {
    switch (gammaPath()) {
    case GammaPath::Randr: {
        const std::optional<DeviceRamp> primary = randr().readRamp(randr().primaryCrtc());
        if (!primary) return false;
        ramp = gammaRampFrom(*primary);
        return true;
    }
    case GammaPath::Window:
        if (!window_) return false;
        return SDL_GetWindowGammaRamp(window_, ramp.red.data(), ramp.green.data(), ramp.blue.data()) == 0;
    default:
        return false;
    }
}

bool SdlPlatform::setGammaRamp(const GammaRamp& ramp) {
    switch (gammaPath()) {
    case GammaPath::Randr: {
        if (originalRamps_.empty()) originalRamps_ = randr().realRamps();
        bool all = !originalRamps_.empty();
        for (const DeviceRamp& original : originalRamps_) {
            const DeviceRamp ours = deviceRampFrom(ramp, original.output, original.entries.size() / 3);
            tellGuardian(encodeRampMessage(GuardianMessage::SaverRamp, ours));
            all = randr().writeRamp(ours) && all;
        }
        return all;
    }
    case GammaPath::Window: {
        if (!window_) return false;
        if (!windowRamp_) {
            GammaRamp before;
            if (SDL_GetWindowGammaRamp(window_, before.red.data(), before.green.data(), before.blue.data()) == 0)
                windowRamp_ = before;
        }
        return SDL_SetWindowGammaRamp(window_, ramp.red.data(), ramp.green.data(), ramp.blue.data()) == 0;
    }
    default:
        return false;
    }
}

bool SdlPlatform::restoreGammaRamp() {
    switch (gammaPath()) {
    case GammaPath::Randr: {
        bool all = !originalRamps_.empty();
        for (const DeviceRamp& original : originalRamps_) {
            tellGuardian(encodeRampMessage(GuardianMessage::SaverRamp, original));
            all = randr().writeRamp(original) && all;
        }
        return all;
    }
    case GammaPath::Window:
        if (!window_ || !windowRamp_) return false;
        return SDL_SetWindowGammaRamp(window_, windowRamp_->red.data(), windowRamp_->green.data(),
                                      windowRamp_->blue.data()) == 0;
    default:
        return false;
    }
}

bool SdlPlatform::startDisplayGuardian() {
    if (guardianSocket_ >= 0) return true;
    if (!initVideo() || waylandSession()) return false;
    // Without RandR there is nothing the guardian could put back from outside.
    const std::uint64_t primary = randr().primaryCrtc();
    if (primary == 0) return false;
    originalMode_ = randr().readMode(primary);
    if (gammaPath() == GammaPath::Randr && originalRamps_.empty()) originalRamps_ = randr().realRamps();
    int sockets[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) return false;
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        close(sockets[0]);
        close(sockets[1]);
        return false;
    }
    if (pid == 0) runGuardianProcess(sockets[1]);
    close(sockets[1]);
    guardianSocket_ = sockets[0];
    guardianPid_ = static_cast<int>(pid);
    for (const DeviceRamp& original : originalRamps_) tellGuardian(encodeRampMessage(GuardianMessage::OriginalRamp, original));
    if (originalMode_) tellGuardian(encodeModeMessage(GuardianMessage::OriginalMode, *originalMode_));
    return guardianSocket_ >= 0;
}

void SdlPlatform::releaseDisplayGuardian() {
    if (guardianSocket_ < 0 && guardianPid_ < 0) return;
    tellGuardian(encodeRestoredMessage());
    if (guardianSocket_ >= 0) close(guardianSocket_);
    guardianSocket_ = -1;
    // It ends at once after the message; reap it, but never wait long for it.
    for (int i = 0; i < 100 && guardianPid_ > 0; ++i) {
        int status = 0;
        if (waitpid(guardianPid_, &status, WNOHANG) != 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    guardianPid_ = -1;
}

void SdlPlatform::tellGuardian(const std::vector<std::uint8_t>& message) {
    if (guardianSocket_ < 0) return;
    std::size_t sent = 0;
    while (sent < message.size()) {
        const ssize_t n = send(guardianSocket_, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // The guardian is gone: there is no one left to tell.
            close(guardianSocket_);
            guardianSocket_ = -1;
            return;
        }
        sent += static_cast<std::size_t>(n);
    }
}

void SdlPlatform::showCursor(bool visible) {
    if (videoReady_) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

ScreenPoint SdlPlatform::cursorPosition() {
    if (!initVideo()) return {};
    ScreenPoint p;
    SDL_GetGlobalMouseState(&p.x, &p.y);
    return p;
}

void SdlPlatform::setCursorPosition(ScreenPoint point) {
    if (initVideo()) SDL_WarpMouseGlobal(point.x, point.y);
}

bool SdlPlatform::queryCounter(std::int64_t& count) {
    if (options_.fixedDelta) {
        virtualCounter_ += static_cast<std::int64_t>(*options_.fixedDelta * 1'000'000.0);
        count = virtualCounter_;
        return true;
    }
    count = static_cast<std::int64_t>(SDL_GetPerformanceCounter());
    return true;
}

std::int64_t SdlPlatform::counterFrequency() {
    if (options_.fixedDelta) return kVirtualFrequency;
    return static_cast<std::int64_t>(SDL_GetPerformanceFrequency());
}

std::uint32_t SdlPlatform::milliseconds() {
    if (options_.fixedDelta) return static_cast<std::uint32_t>(virtualCounter_ / (kVirtualFrequency / 1000));
    return SDL_GetTicks();
}

double SdlPlatform::elapsedSeconds() {
    if (options_.fixedDelta) return static_cast<double>(virtualCounter_) / kVirtualFrequency;
    return SDL_GetTicks() * 0.001;
}

LocalTime SdlPlatform::localTime() {
    if (options_.startTime) {
        const LocalTime& start = *options_.startTime;
        const double startSeconds = start.hour * 3600.0 + start.minute * 60.0 + start.second;
        const auto total = static_cast<long long>((startSeconds + elapsedSeconds()) * 1000.0) % (24LL * 3600 * 1000);
        return {static_cast<int>(total / 3600000), static_cast<int>(total / 60000 % 60),
                static_cast<int>(total / 1000 % 60), static_cast<int>(total % 1000)};
    }
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    return {local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(now.tv_nsec / 1'000'000)};
}

void SdlPlatform::sleepMilliseconds(int ms) { SDL_Delay(static_cast<Uint32>(ms)); }

std::int64_t SdlPlatform::realMicroseconds() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SdlPlatform::messageBox(std::string_view text, std::string_view caption) {
    // Our own box (SDL's ignores termination signals); once the process is asked to end,
    // nothing waits for a click any more.
    if (options_.messagesToStderr || terminationRequested() || !showGtkMessageBox(text, caption, nativeWindowId())) {
        std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(caption.size()), caption.data(),
                     static_cast<int>(text.size()), text.data());
    }
}

bool SdlPlatform::endRequested() { return terminationRequested(); }

std::span<const std::uint8_t> SdlPlatform::findResource(std::string_view type, int number) {
    for (const EmbeddedResource& r : resources_)
        if (r.number == number && type == r.type) return {r.data, r.size};
    return {};
}

void SdlPlatform::releaseResourcePages(std::span<const std::uint8_t> bytes) {
    // Only the executable's own read-only bytes: a page dropped there is read back from
    // the file, where anywhere else it would come back as zeros.
    const auto begin = reinterpret_cast<std::uintptr_t>(bytes.data());
    const auto end = begin + bytes.size();
    const bool embedded = std::any_of(resources_.begin(), resources_.end(), [&](const EmbeddedResource& r) {
        const auto first = reinterpret_cast<std::uintptr_t>(r.data);
        return r.data && begin >= first && end <= first + r.size;
    });
    if (!embedded || bytes.empty()) return;
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t from = (begin + page - 1) / page * page;
    const std::uintptr_t to = end / page * page;
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
}

bool SdlPlatform::registryKeyExists(std::string_view key) { return registry_.keyExists(key); }

std::optional<std::uint32_t> SdlPlatform::registryReadDword(std::string_view key, std::string_view name) {
    return registry_.readDword(key, name);
}

bool SdlPlatform::registryWriteDword(std::string_view key, std::string_view name, std::uint32_t value) {
    return registry_.writeDword(key, name, value);
}

bool SdlPlatform::openUrl(std::string_view url) {
    // Started with an argument vector: the address can never become shell syntax.
    std::string address(url);
    std::string program = "xdg-open";
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t child = 0;
    return posix_spawnp(&child, "xdg-open", nullptr, nullptr, argv, environ) == 0;
}

std::uint64_t SdlPlatform::nativeWindowId() {
    if (!window_) return 0;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return static_cast<std::uint64_t>(info.info.x11.window);
}

}  // namespace veldmoor

namespace veldmoor {

bool SdlPlatform::displayAvailable() {
    if (!initVideo()) return false;
    const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
    if (chosen && *chosen) return true;
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

std::uint64_t SdlPlatform::rootWindowId() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 0;
    const std::uint64_t root = static_cast<std::uint64_t>(DefaultRootWindow(display));
    XCloseDisplay(display);
    return root;
}

}  // namespace veldmoor
