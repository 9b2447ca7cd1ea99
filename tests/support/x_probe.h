// What end-to-end tests read back from the X server: windows of a process, their map
// state, pixels and properties, and the pointer.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace veldmoor::test {

// Repeats a check every 20 ms until it holds, at most `limit` long.
bool eventually(const std::function<bool()>& check, std::chrono::milliseconds limit);

class XProbe {
public:
    XProbe();  // connects to $DISPLAY
    ~XProbe();
    XProbe(const XProbe&) = delete;
    XProbe& operator=(const XProbe&) = delete;

    bool ok() const { return display_ != nullptr; }
    Display* display() const { return display_; }

    // A mapped top-level window of the test's own (an xscreensaver window's stand-in).
    Window createWindow(int width, int height);
    bool viewable(Window window);
    // The share of the window's pixels that are not black, 0 to 100.
    double litPercent(Window window);
    // A viewable window (top level or deeper) whose _NET_WM_PID is pid, 0 when there is none.
    Window windowOfProcess(pid_t pid);
    // A property of 32-bit items (CARDINAL, WINDOW...), empty when it is not set.
    std::vector<unsigned long> cardinals(Window window, const std::string& property);
    // The pointer on the screen, and moving it there.
    std::pair<int, int> pointer();
    void movePointer(int x, int y);

private:
    Display* display_ = nullptr;
};

}  // namespace veldmoor::test
