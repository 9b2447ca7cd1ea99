/*
 * Keeps one child dialog and its bitmap in a pane the caller names, and turns its messages into
 * events to poll. The dialog procedure finds its object through a pointer stored in the dialog and
 * reports back through closed_, so the object must not move while the dialog lives. Create, wait
 * and destroy belong on one thread, because a window's messages go to the thread that created it.
 */
#include "platform/win32/win32_preview_host.h"

#include "platform/win32/win32_bitmap.h"

namespace veldmoor {
namespace {

constexpr int kPreviewDialog = 126;

}  // namespace

Win32PreviewHost::~Win32PreviewHost() { destroyPreview(); }

INT_PTR CALLBACK Win32PreviewHost::dialogProcedure(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        return TRUE;
    }
    auto* self = reinterpret_cast<Win32PreviewHost*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (!self) return FALSE;
    switch (message) {
    case WM_CLOSE:
        self->closed_ = true;
        return TRUE;
    case WM_DESTROY:
        // The pane's window was destroyed and took this child with it.
        self->closed_ = true;
        self->dialog_ = nullptr;
        return TRUE;
    default:
        return FALSE;
    }
}

bool Win32PreviewHost::createPreview(std::uint64_t parent, int width, int height, PictureRows picture) {
    HWND pane = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(parent));
    if (dialog_ || !pane || !IsWindow(pane)) return false;
    // An earlier destroyPreview leaves this set, because DestroyWindow sends WM_DESTROY.
    closed_ = false;
    dialog_ = CreateDialogParamW(instance_, MAKEINTRESOURCEW(kPreviewDialog), pane, &Win32PreviewHost::dialogProcedure,
                                 reinterpret_cast<LPARAM>(this));
    if (!dialog_) return false;
    SetWindowPos(dialog_, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    bitmap_ = makeBitmap(picture);
    if (HWND control = GetWindow(dialog_, GW_CHILD); control && bitmap_)
        SendMessageW(control, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap_));
    ShowWindow(dialog_, SW_SHOW);
    UpdateWindow(dialog_);
    return true;
}

bool Win32PreviewHost::waitPreviewEvent(PreviewEventKind& event, int timeoutMs) {
    if (closed_) {
        event = PreviewEventKind::Closed;
        return true;
    }
    MSG message;
    // The wait can ignore messages already seen in the queue, so it starts only when the queue is
    // empty. A negative timeout waits without limit, zero not at all.
    if (!PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE) && timeoutMs != 0) {
        // Sleeps until a message arrives for this thread (or the time is up).
        MsgWaitForMultipleObjects(0, nullptr, FALSE, timeoutMs < 0 ? INFINITE : static_cast<DWORD>(timeoutMs),
                                  QS_ALLINPUT);
    }
    // PeekMessageW also delivers sent messages such as WM_DESTROY, so closed_ can be set even when
    // this returns false; the next call then reports Closed.
    if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) return false;
    if (message.message == WM_QUIT) {
        event = PreviewEventKind::Quit;
        return true;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
    event = closed_ ? PreviewEventKind::Closed : PreviewEventKind::Idle;
    return true;
}

void Win32PreviewHost::destroyPreview() {
    if (dialog_ && IsWindow(dialog_)) DestroyWindow(dialog_);
    dialog_ = nullptr;
    // The control does not own the picture set by STM_SETIMAGE, so it is deleted here, after the
    // window that shows it.
    if (bitmap_) DeleteObject(bitmap_);
    bitmap_ = nullptr;
}

}  // namespace veldmoor
