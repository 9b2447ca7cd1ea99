// A dialog toolkit for tests: controls are plain records a test can read, and scripted
// user actions (clicks that toggle boxes and radio groups as a user's click does, slider
// moves, list choices, close requests) are played back one per poll.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/dialog_toolkit.h"

namespace veldmoor {

class FakeDialogToolkit : public DialogToolkit {
public:
    struct Control {
        ControlSpec spec{};
        int group = 0;  // radio buttons of one group share a non-zero number
        std::string caption;
        bool checked = false;
        bool enabled = true;
        int minimum = 0;
        int maximum = 100;
        int position = 0;
        std::vector<std::string> items;
        int selected = -1;
        int dx = 0;  // pixels moved
        int dy = 0;
        PictureRows picture{};
    };
    struct Dialog {
        DialogSpec spec{};
        DialogId owner = 0;
        std::string title;
        bool visible = false;
        bool destroyed = false;
        int widthDelta = 0;  // pixels
        int heightDelta = 0;
        std::map<int, Control> controls;
    };
    enum class ActionKind { Click, Close, MoveSlider, ChooseListItem, Quit };
    struct Action {
        ActionKind kind;
        DialogId dialog;
        int control = 0;
        int value = 0;
        int idleBefore = 0;  // polls that find nothing before this action is played
    };

    // --- What a test scripts ---
    std::deque<Action> actions;  // played back one per waitDialogEvent; when they run
                                 // out, a Quit event ends the loop (exhausted is then set)
    bool refuseDialogs = false;  // createDialog fails

    // --- What a test reads back ---
    std::vector<Dialog> dialogs;  // by id - 1, kept after destruction
    int polls = 0;
    std::vector<int> waitTimeouts;  // the timeout of every waitDialogEvent
    bool exhausted = false;
    Control& control(DialogId dialog, int id) { return dialogs.at(dialog - 1).controls.at(id); }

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
};

}  // namespace veldmoor
