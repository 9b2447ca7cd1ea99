// The dialog toolkit on Win32: each dialog is a real modeless dialog box (an in-memory
// template with the 8-point "MS Shell Dlg" font, so dialog units are the system's own)
// whose controls are the standard window classes; IsDialogMessage gives keyboard
// navigation, Enter and Esc.
#pragma once

#include <windows.h>

#include <deque>
#include <map>
#include <vector>

#include "platform/dialog_toolkit.h"

namespace veldmoor {

// Owns its dialog windows and their bitmaps and destroys what is left in its destructor. Callers
// refer to dialogs by DialogId and to controls by the id in their ControlSpec, not by window
// handle.
class Win32DialogToolkit : public DialogToolkit {
public:
    explicit Win32DialogToolkit(HINSTANCE instance);
    ~Win32DialogToolkit() override;
    // Each dialog window stores this object's address, so a copied or moved toolkit would leave
    // the windows pointing at the old one.
    Win32DialogToolkit(const Win32DialogToolkit&) = delete;
    Win32DialogToolkit& operator=(const Win32DialogToolkit&) = delete;

    DialogId createDialog(const DialogSpec& spec, DialogId owner) override;
    void destroyDialog(DialogId dialog) override;
    void showDialog(DialogId dialog, bool visible) override;
    void setTitle(DialogId dialog, std::string_view text) override;
    void resizeDialog(DialogId dialog, int widthPixels, int heightPixels) override;
    void moveControl(DialogId dialog, int control, int dxPixels, int dyPixels) override;
    void setCaption(DialogId dialog, int control, std::string_view text) override;
    void setPicture(DialogId dialog, int control, PictureRows picture) override;
    void setChecked(DialogId dialog, int control, bool checked) override;
    bool isChecked(DialogId dialog, int control) override;
    void setEnabled(DialogId dialog, int control, bool enabled) override;
    void setTrackRange(DialogId dialog, int control, int minimum, int maximum) override;
    void setTrackPosition(DialogId dialog, int control, int position) override;
    int trackPosition(DialogId dialog, int control) override;
    void setListItems(DialogId dialog, int control, std::span<const std::string> items) override;
    void selectListItem(DialogId dialog, int control, int index) override;
    int selectedListItem(DialogId dialog, int control) override;
    bool waitDialogEvent(DialogEvent& event, int timeoutMs) override;

private:
    // State of one dialog; window stays null until its creation call has returned.
    struct Dialog {
        HWND window = nullptr;
        DialogSpec spec{};
        DialogId owner = 0;
        // Holds only controls whose windows were created; Windows destroys them with the dialog.
        std::map<int, HWND> controls;
        // Bitmaps owned by this dialog, at most one for a control, deleted after the window is
        // gone.
        std::map<int, HBITMAP> pictures;
    };
    static INT_PTR CALLBACK dialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    HWND control(DialogId dialog, int id);

    HINSTANCE instance_;
    // Begins at 1 because createDialog returns 0 for failure.
    int nextId_ = 1;
    std::map<DialogId, Dialog> dialogs_;
    // Filled by handle() and emptied from the front by waitDialogEvent, so events keep their
    // order.
    std::deque<DialogEvent> events_;
};

}  // namespace veldmoor
