// The preview: a child window of the host's native window that shows one picture, and
// the events that end it. Backend: Xlib; tests use a fake.
#pragma once

#include <cstdint>

#include "platform/picture_rows.h"

namespace veldmoor {

enum class PreviewEventKind {
    Idle,    // something of the window's own (a repaint)
    Closed,  // the preview window is gone (its parent was destroyed)
    Quit,    // the process is asked to end (a termination signal)
};

class PreviewHost {
public:
    virtual ~PreviewHost() = default;
    // Creates and shows a width x height child window at (0, 0) of the native window
    // `parent`, showing the picture at its top-left corner; false when the parent names
    // no window or there is no display.
    virtual bool createPreview(std::uint64_t parent, int width, int height, PictureRows picture) = 0;
    // Takes one event, waiting up to timeoutMs for one to come (-1: as long as it takes;
    // 0: not at all); false when there was none. A termination signal ends the wait.
    virtual bool waitPreviewEvent(PreviewEventKind& event, int timeoutMs) = 0;
    // Destroys the window (if it still exists) and lets go of the display.
    virtual void destroyPreview() = 0;
};

}  // namespace veldmoor
