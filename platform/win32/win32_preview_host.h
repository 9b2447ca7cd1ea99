// The preview on Windows: dialog resource 126, a frameless child of the control panel's
// preview pane whose one static control shows the picture; reports when the pane's
// window goes (taking the dialog with it), the dialog is closed or a quit message comes.
#pragma once

#include <windows.h>

#include "platform/preview_host.h"

namespace veldmoor {

class Win32PreviewHost : public PreviewHost {
public:
    explicit Win32PreviewHost(HINSTANCE instance) : instance_(instance) {}
    ~Win32PreviewHost() override;
    Win32PreviewHost(const Win32PreviewHost&) = delete;
    Win32PreviewHost& operator=(const Win32PreviewHost&) = delete;

    bool createPreview(std::uint64_t parent, int width, int height, PictureRows picture) override;
    bool waitPreviewEvent(PreviewEventKind& event, int timeoutMs) override;
    void destroyPreview() override;

private:
    static INT_PTR CALLBACK dialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

    HINSTANCE instance_;
    HWND dialog_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    bool closed_ = false;  // WM_CLOSE, or the dialog destroyed with its parent
};

}  // namespace veldmoor
