// Modeless dialogs built from a control table: the small control interface the Options
// and About logic is written against (captions, check state, enabling, track bars, the
// drop-down list, show/hide), and the event source that hands that logic the dialogs'
// close requests and button commands one at a time. Backends: GTK 3, and a fake.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/picture_rows.h"

namespace veldmoor {

enum class ControlKind {
    GroupBox,      // a titled frame
    DropDownList,  // a non-editable list of texts
    CheckBox,      // toggles itself when clicked
    RadioButton,   // consecutive radio buttons of a table form one group
    Label,         // left-aligned static text
    CentredLabel,  // centred static text
    TrackBar,      // horizontal slider without ticks
    PushButton,
    Picture,       // a sunken frame around a picture
};

// One control of a dialog template; the rectangle is in dialog units.
struct ControlSpec {
    int id;
    ControlKind kind;
    int x;
    int y;
    int width;
    int height;
};

struct DialogSpec {
    int width = 0;   // client area, dialog units
    int height = 0;
    bool closeButton = true;  // a close button in the title bar
    bool keepAbove = false;   // always on top of other windows
    int defaultButton = 0;    // the button Enter presses (0: none)
    int cancelButton = 0;     // the button Esc presses (0: none)
    std::span<const ControlSpec> controls;
};

using DialogId = int;  // 0 is no dialog

enum class DialogEventKind {
    Idle,     // the toolkit handled something of its own (a repaint, a key)
    Close,    // the dialog's close was asked for (title bar, window manager)
    Command,  // a button, check box or radio button was pressed by the user
    Quit,     // the process is asked to end (a termination signal)
};

struct DialogEvent {
    DialogEventKind kind = DialogEventKind::Idle;
    DialogId dialog = 0;
    int control = 0;
};

class DialogToolkit {
public:
    virtual ~DialogToolkit() = default;

    // Creates a hidden dialog, centred on the screen, owned by `owner` (0: a top-level
    // window with its own taskbar button); 0 when it cannot be created.
    virtual DialogId createDialog(const DialogSpec& spec, DialogId owner) = 0;
    // Destroys the dialog and the dialogs it owns.
    virtual void destroyDialog(DialogId dialog) = 0;
    virtual void showDialog(DialogId dialog, bool visible) = 0;
    virtual void setTitle(DialogId dialog, std::string_view text) = 0;
    // Grows (or with negative values shrinks) the client area by pixels.
    virtual void resizeDialog(DialogId dialog, int widthPixels, int heightPixels) = 0;
    // Moves a control by pixels, keeping its size.
    virtual void moveControl(DialogId dialog, int control, int dxPixels, int dyPixels) = 0;

    // Texts are UTF-8. Setting a state from code never produces a Command event.
    virtual void setCaption(DialogId dialog, int control, std::string_view text) = 0;
    virtual void setPicture(DialogId dialog, int control, PictureRows picture) = 0;
    virtual void setChecked(DialogId dialog, int control, bool checked) = 0;
    virtual bool isChecked(DialogId dialog, int control) = 0;
    virtual void setEnabled(DialogId dialog, int control, bool enabled) = 0;
    virtual void setTrackRange(DialogId dialog, int control, int minimum, int maximum) = 0;
    // Positions outside the range are clamped to it.
    virtual void setTrackPosition(DialogId dialog, int control, int position) = 0;
    virtual int trackPosition(DialogId dialog, int control) = 0;
    virtual void setListItems(DialogId dialog, int control, std::span<const std::string> items) = 0;
    // An index outside the list (-1 among them) leaves no entry selected.
    virtual void selectListItem(DialogId dialog, int control, int index) = 0;
    // The selected entry, -1 when none is.
    virtual int selectedListItem(DialogId dialog, int control) = 0;

    // Handles one toolkit event, waiting up to timeoutMs for one to come (-1: as long as
    // it takes; 0: not at all); false when nothing at all happened. A close request or
    // command for the dialog logic comes back in event; a termination signal ends the
    // wait with a Quit event.
    virtual bool waitDialogEvent(DialogEvent& event, int timeoutMs) = 0;
};

}  // namespace veldmoor
