// The preview on X11: an Xlib child window of the host's window that shows one picture,
// repaints it on exposure and reports when it is destroyed with its parent.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/preview_host.h"

namespace veldmoor {

class X11PreviewHost : public PreviewHost {
public:
    X11PreviewHost() = default;
    ~X11PreviewHost() override;
    X11PreviewHost(const X11PreviewHost&) = delete;
    X11PreviewHost& operator=(const X11PreviewHost&) = delete;

    bool createPreview(std::uint64_t parent, int width, int height, PictureRows picture) override;
    bool waitPreviewEvent(PreviewEventKind& event, int timeoutMs) override;
    void destroyPreview() override;

    // The child window's id (0 when there is none), for tests.
    std::uint64_t window() const { return window_; }

private:
    void paint();

    void* display_ = nullptr;  // Display*
    std::uint64_t window_ = 0;
    bool windowGone_ = false;
    bool quitReported_ = false;
    int width_ = 0;
    int height_ = 0;
    int pictureWidth_ = 0;
    int pictureHeight_ = 0;
    std::vector<std::uint8_t> picture_;  // RGB, top row first
};

}  // namespace veldmoor
