#include "platform/win32/win32_preview_host.h"

#include <cstring>

namespace veldmoor {
namespace {

constexpr int kPreviewDialog = 126;

// A top-down 24-bit DIB section holding the picture; nullptr when it cannot be made.
HBITMAP makeBitmap(const PictureRows& picture) {
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgb.size() < static_cast<std::size_t>(picture.width) * picture.height * 3)
        return nullptr;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = picture.width;
    info.bmiHeader.biHeight = -picture.height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits) return bitmap;
    const std::size_t stride = (static_cast<std::size_t>(picture.width) * 3 + 3) & ~std::size_t{3};
    auto* rows = static_cast<std::uint8_t*>(bits);
    for (int y = 0; y < picture.height; ++y) {
        const std::uint8_t* from = picture.rgb.data() + static_cast<std::size_t>(y) * picture.width * 3;
        std::uint8_t* to = rows + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < picture.width; ++x) {  // DIB pixels are blue, green, red
            to[x * 3] = from[x * 3 + 2];
            to[x * 3 + 1] = from[x * 3 + 1];
            to[x * 3 + 2] = from[x * 3];
        }
    }
    GdiFlush();
    return bitmap;
}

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

bool Win32PreviewHost::pollPreviewEvent(PreviewEventKind& event) {
    if (closed_) {
        event = PreviewEventKind::Closed;
        return true;
    }
    MSG message;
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
    if (bitmap_) DeleteObject(bitmap_);
    bitmap_ = nullptr;
}

}  // namespace veldmoor
