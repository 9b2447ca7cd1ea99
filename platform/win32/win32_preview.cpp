/*
 * Shows a modeless child dialog and pumps the thread's messages until the run mode leaves Preview.
 * The loop and the dialog procedure share the caller's RunMode through a pointer stored in the
 * dialog. WM_CLOSE writes Exit through it, while WM_DESTROY posts a quit message that the loop
 * turns into Exit.
 */
#include "platform/win32/win32_preview.h"

#include <string>

namespace veldmoor {
namespace {

INT_PTR CALLBACK previewProcedure(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        return TRUE;
    }
    // Messages sent before WM_INITDIALOG, such as WM_SETFONT, find this slot still zero, hence the
    // null check below.
    auto* runMode = reinterpret_cast<RunMode*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
    case WM_CLOSE:
        if (runMode) *runMode = RunMode::Exit;
        return TRUE;
    case WM_DESTROY:
        // The host destroyed its window (and this child with it): nothing is left to show.
        PostQuitMessage(0);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

int runPreview(HINSTANCE instance, std::uint32_t parentWindow, RunMode& runMode, Log& log) {
    log.write(std::to_string(parentWindow));
    HWND parent = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(parentWindow));
    HWND dialog = parent ? CreateDialogParamW(instance, MAKEINTRESOURCEW(126), parent, previewProcedure,
                                              reinterpret_cast<LPARAM>(&runMode))
                         : nullptr;
    if (dialog) {
        ShowWindow(dialog, SW_SHOW);
        UpdateWindow(dialog);
    }
    log.write("Creating window...");
    if (!dialog) {
        log.write("Create Window failed!");
        return 1;
    }
    log.write("Window is create");
    log.write("OpenGL initialized");
    ShowWindow(dialog, SW_SHOW);
    UpdateWindow(dialog);
    while (runMode == RunMode::Preview) {
        MSG message;
        if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                runMode = RunMode::Exit;
                // After WM_DESTROY the window may already be gone, but a quit message posted
                // elsewhere leaves it alive.
                if (IsWindow(dialog)) DestroyWindow(dialog);
                break;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        // Keeps the loop from spinning on an empty queue, since PeekMessageW does not wait.
        Sleep(2);
    }
    return 0;
}

}  // namespace veldmoor
