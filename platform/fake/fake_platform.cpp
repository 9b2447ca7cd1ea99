/*
 * Plays the platform from plain public members: a test sets some beforehand, the overrides act on
 * them, and the test reads the rest afterwards. Calls that change the display mode, window,
 * context, gamma, guardian or cursor visibility log their name before a failure switch is looked
 * at, so a refused attempt still appears in the recorded order. Time moves when the code under
 * test reads a clock or waits; realClock, counter and millisecondTimer run separately, so
 * advancing one leaves the others still.
 */
#include "platform/fake/fake_platform.h"

#include <utility>

namespace veldmoor {

FakePlatform::FakePlatform() {
    for (int i = 0; i < 256; ++i) {
        const auto v = static_cast<std::uint16_t>(i * 256);
        gamma.red[i] = gamma.green[i] = gamma.blue[i] = v;
    }
    // Member initialisers have already run, so this copies the default desktop. If a test changes
    // desktop later, currentMode follows only at restoreDisplayMode.
    currentMode = desktop;
}

bool FakePlatform::readDisplayMode(ScreenMode& mode) {
    if (!displayReadable) return false;
    mode = currentMode;
    return true;
}

bool FakePlatform::switchDisplayMode(int width, int height) {
    calls.push_back("switchDisplayMode " + std::to_string(width) + "x" + std::to_string(height));
    if (refuseDisplayChange) return false;
    currentMode.width = width;
    currentMode.height = height;
    return true;
}

void FakePlatform::restoreDisplayMode() {
    calls.push_back("restoreDisplayMode");
    currentMode = desktop;
}

ScreenMode FakePlatform::primaryScreenSize() { return {desktop.width, desktop.height, desktop.bits}; }

bool FakePlatform::createWindow(const WindowRequest& request) {
    calls.push_back("createWindow");
    // Kept even when the window is refused, while window_ takes only a request that succeeded, so
    // clientSize goes on answering for the last window made.
    lastWindowRequest = request;
    if (refuseWindow) return false;
    window_ = request;
    windowExists = true;
    covers.clear();
    if (request.fullScreen && request.coverMonitors) covers = monitors;
    coverSwaps.assign(covers.size(), 0);
    drawTarget = -1;
    return true;
}

ScreenMode FakePlatform::clientSize() { return {window_.width, window_.height, 0}; }

bool FakePlatform::choosePixelFormat(const PixelFormatRequest& request) {
    calls.push_back("choosePixelFormat");
    lastPixelFormatRequest = request;
    return !noPixelFormat;
}

bool FakePlatform::setPixelFormat() {
    calls.push_back("setPixelFormat");
    return !refusePixelFormat;
}

bool FakePlatform::createGlContext() {
    calls.push_back("createGlContext");
    contextCurrent = true;
    return true;
}

void FakePlatform::destroyGlContext() {
    calls.push_back("destroyGlContext");
    contextCurrent = false;
}

void FakePlatform::destroyWindow() {
    calls.push_back("destroyWindow");
    windowExists = false;
    covers.clear();  // coverSwaps stays for the test to read
    drawTarget = -1;
}

void FakePlatform::swapBuffers() {
    if (drawTarget >= 0)
        ++coverSwaps.at(static_cast<std::size_t>(drawTarget));
    else
        ++swapCount;
    // Only swaps of the render window move swapCount. The default of -1 never matches, because the
    // count starts at 0 and grows.
    if (swapCount == endSignalledAtSwap) endSignalled = true;
}

bool FakePlatform::setSwapInterval(int interval) {
    calls.push_back("setSwapInterval " + std::to_string(interval));
    // A negative interval needs adaptiveSwap as well as swapControl; a rejected one leaves
    // swapInterval as it was.
    if (!swapControl || (interval < 0 && !adaptiveSwap)) return false;
    swapInterval = interval;
    return true;
}

int FakePlatform::coverCount() { return static_cast<int>(covers.size()); }

ScreenMode FakePlatform::coverSize(int cover) { return covers.at(static_cast<std::size_t>(cover)); }

// A negative index selects the render window again. With two covers, 0 and 1 are accepted, and 2
// fails without moving the target.
bool FakePlatform::drawInto(int cover) {
    if (cover >= coverCount()) return false;
    drawTarget = cover;
    return true;
}

void FakePlatform::waitForEvents(int timeoutMs) {
    waits.push_back(timeoutMs);
    // Widened before multiplying so that a long timeout can't overflow int: 16 ms adds 16000
    // microseconds.
    realClock += static_cast<std::int64_t>(timeoutMs) * 1000;
}

std::int64_t FakePlatform::realMicroseconds() {
    realClock += realStepPerQuery;
    return realClock;
}

// The Close for a termination signal goes ahead of the queued events, which stay for later calls;
// endReported keeps it from being given twice.
bool FakePlatform::pollEvent(WindowEvent& event) {
    // As on the real platforms, a termination signal arrives as one Close.
    if (endSignalled && !endReported) {
        endReported = true;
        event = {WindowEventKind::Close, 0, false, 0};
        return true;
    }
    if (events.empty()) return false;
    event = events.front();
    events.pop_front();
    return true;
}

void FakePlatform::postQuit(int exitCode) {
    calls.push_back("postQuit");
    WindowEvent quit;
    quit.kind = WindowEventKind::Quit;
    quit.exitCode = exitCode;
    events.push_back(quit);
}

bool FakePlatform::leftButtonDown() { return leftButton; }

bool FakePlatform::takeLeftPress() { return std::exchange(leftPress, false); }

bool FakePlatform::getGammaRamp(GammaRamp& ramp) {
    if (!gammaReadable) return false;
    ramp = gamma;
    return true;
}

bool FakePlatform::setGammaRamp(const GammaRamp& ramp) {
    calls.push_back("setGammaRamp");
    gammaWrites.push_back(ramp);
    if (refuseGamma) return false;
    // Saved once, before the first accepted ramp overwrites gamma. Saving again later would make
    // restoreGammaRamp bring back an altered ramp.
    if (!savedGamma && gammaReadable) savedGamma = gamma;
    gamma = ramp;
    return true;
}

bool FakePlatform::restoreGammaRamp() {
    calls.push_back("restoreGammaRamp");
    // savedGamma is not cleared on success, so a restore can be repeated.
    if (!savedGamma || refuseGamma) return false;
    gamma = *savedGamma;
    gammaWrites.push_back(gamma);
    return true;
}

bool FakePlatform::startDisplayGuardian() {
    calls.push_back("startDisplayGuardian");
    guardianRunning = guardianAvailable;
    return guardianAvailable;
}

void FakePlatform::releaseDisplayGuardian() {
    calls.push_back("releaseDisplayGuardian");
    guardianRunning = false;
}

void FakePlatform::showCursor(bool visible) {
    calls.push_back(visible ? "showCursor" : "hideCursor");
    // Hides and shows must balance: two hides give 2, and one show leaves 1, still hidden. An
    // extra show at 0 gives -1, and the next hide then leaves the cursor visible.
    cursorHideCount += visible ? -1 : 1;
    cursorVisible = cursorHideCount <= 0;
}

ScreenPoint FakePlatform::cursorPosition() { return cursor; }

void FakePlatform::setCursorPosition(ScreenPoint point) { cursor = point; }

bool FakePlatform::queryCounter(std::int64_t& count) {
    if (!counterAvailable) return false;
    // The step is added before the read: from 0 with a step of 5, two calls give 5 and 10.
    counter += counterStepPerQuery;
    count = counter;
    return true;
}

std::int64_t FakePlatform::counterFrequency() { return frequency; }

std::uint32_t FakePlatform::milliseconds() {
    millisecondTimer += millisecondsStepPerQuery;
    return millisecondTimer;
}

LocalTime FakePlatform::localTime() { return time; }

void FakePlatform::sleepMilliseconds(int ms) { millisecondTimer += static_cast<std::uint32_t>(ms); }

void FakePlatform::messageBox(std::string_view text, std::string_view caption) {
    messages.push_back({std::string(text), std::string(caption)});
}

// The result views the bytes held in resources, so it is good only while that entry is left alone.
// An unlisted type and number gives an empty span.
std::span<const std::uint8_t> FakePlatform::findResource(std::string_view type, int number) {
    auto it = resources.find({std::string(type), number});
    if (it == resources.end()) return {};
    return it->second;
}

bool FakePlatform::registryKeyExists(std::string_view key) { return registry.count(std::string(key)) != 0; }

std::optional<std::uint32_t> FakePlatform::registryReadDword(std::string_view key, std::string_view name) {
    auto k = registry.find(std::string(key));
    if (k == registry.end()) return std::nullopt;
    auto v = k->second.find(std::string(name));
    if (v == k->second.end()) return std::nullopt;
    return v->second;
}

bool FakePlatform::registryWriteDword(std::string_view key, std::string_view name, std::uint32_t value) {
    if (!registryWritable) return false;
    registry[std::string(key)][std::string(name)] = value;
    return true;
}

bool FakePlatform::openUrl(std::string_view url) {
    openedUrls.emplace_back(url);
    return urlOpens;
}

bool FakePlatform::endRequested() { return endSignalled; }

}  // namespace veldmoor
