// The dialog toolkit on GTK 3: each dialog is a window whose client area is a GtkFixed
// with the template's controls at their positions, dialog units converted with the base
// units of an 8-point dialog font at 96 dpi (x * 6 / 4, y * 13 / 8). GTK's own keyboard
// handling stays on: Tab moves between controls, Enter presses the default button and
// Esc the cancel button.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "platform/dialog_toolkit.h"

namespace veldmoor {

class GtkDialogToolkit : public DialogToolkit {
public:
    // Connects to the display (createDialog fails when that failed); the dialogs carry
    // the icon when iconPng holds a picture (PNG).
    explicit GtkDialogToolkit(std::span<const std::uint8_t> iconPng = {});
    ~GtkDialogToolkit() override;
    GtkDialogToolkit(const GtkDialogToolkit&) = delete;
    GtkDialogToolkit& operator=(const GtkDialogToolkit&) = delete;

    // Whether GTK could be initialised (a display is reachable).
    bool available() const;
    // The native (X11) window id of a shown dialog, 0 when there is none.
    unsigned long nativeWindow(DialogId dialog);
    // Whether a dialog is shown on the screen now.
    bool dialogVisible(DialogId dialog);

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
    bool pollDialogEvent(DialogEvent& event) override;

    struct State;

private:
    std::unique_ptr<State> state_;
};

// Dialog units to pixels, as the GTK dialogs lay them out.
int dialogUnitsToPixelsX(int units);
int dialogUnitsToPixelsY(int units);

}  // namespace veldmoor
