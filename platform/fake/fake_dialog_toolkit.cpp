/*
 * Keeps dialogs purely in memory and plays back a scripted queue of user actions in place of real
 * input. The setters record what the dialog logic asked for, and waitDialogEvent applies the next
 * action to that same state before reporting it, so the logic reads back what a user would have
 * left there. Dialog ids are positions in the dialogs vector plus one, which is why entries are
 * marked destroyed and not erased.
 */
#include "platform/fake/fake_dialog_toolkit.h"

#include <algorithm>

namespace veldmoor {

// Numbers each unbroken run of radio buttons in the table: radio, radio, label, radio gives groups
// 1, 1 and 2. Other controls get no number here. Ids must be unique within a dialog, since a
// repeated one replaces the earlier control.
DialogId FakeDialogToolkit::createDialog(const DialogSpec& spec, DialogId owner) {
    if (refuseDialogs) return 0;
    Dialog dialog;
    dialog.spec = spec;
    dialog.owner = owner;
    int group = 0;
    // Any kind but RadioButton would do; it makes a radio button at the very start of the table
    // open group 1.
    ControlKind previous = ControlKind::GroupBox;
    for (const ControlSpec& c : spec.controls) {
        Control control;
        control.spec = c;
        if (c.kind == ControlKind::RadioButton) {
            if (previous != ControlKind::RadioButton) ++group;
            control.group = group;
        }
        previous = c.kind;
        dialog.controls[c.id] = control;
    }
    dialogs.push_back(dialog);
    // Taken after the push, so the first dialog gets id 1 and 0 stays free to mean no dialog.
    return static_cast<DialogId>(dialogs.size());
}

// Owned dialogs go first, to any depth: if 1 owns 2 and 2 owns 3, the order is 3, 2, 1. The loop
// can recurse because destroying never changes the vector's size.
void FakeDialogToolkit::destroyDialog(DialogId dialog) {
    for (std::size_t i = 0; i < dialogs.size(); ++i)
        if (dialogs[i].owner == dialog) destroyDialog(static_cast<DialogId>(i + 1));
    dialogs.at(dialog - 1).destroyed = true;
    dialogs.at(dialog - 1).visible = false;
}

void FakeDialogToolkit::showDialog(DialogId dialog, bool visible) { dialogs.at(dialog - 1).visible = visible; }
void FakeDialogToolkit::setTitle(DialogId dialog, std::string_view text) { dialogs.at(dialog - 1).title = text; }

// Deltas add up over calls, so growing by 20 and later by -20 ends at the starting size.
void FakeDialogToolkit::resizeDialog(DialogId dialog, int widthPixels, int heightPixels) {
    dialogs.at(dialog - 1).widthDelta += widthPixels;
    dialogs.at(dialog - 1).heightDelta += heightPixels;
}

void FakeDialogToolkit::moveControl(DialogId dialog, int id, int dxPixels, int dyPixels) {
    control(dialog, id).dx += dxPixels;
    control(dialog, id).dy += dyPixels;
}

void FakeDialogToolkit::setCaption(DialogId dialog, int id, std::string_view text) { control(dialog, id).caption = text; }
void FakeDialogToolkit::setPicture(DialogId dialog, int id, PictureRows picture) { control(dialog, id).picture = picture; }

void FakeDialogToolkit::setChecked(DialogId dialog, int id, bool checked) {
    Control& c = control(dialog, id);
    c.checked = checked;
    // Checking a radio button clears the others of its group; unchecking one leaves the rest as
    // they are, so a group may have none checked. Group 0 marks a control outside any group.
    if (checked && c.group != 0)
        for (auto& [otherId, other] : dialogs.at(dialog - 1).controls)
            if (otherId != id && other.group == c.group) other.checked = false;
}

bool FakeDialogToolkit::isChecked(DialogId dialog, int id) { return control(dialog, id).checked; }
void FakeDialogToolkit::setEnabled(DialogId dialog, int id, bool enabled) { control(dialog, id).enabled = enabled; }

void FakeDialogToolkit::setTrackRange(DialogId dialog, int id, int minimum, int maximum) {
    Control& c = control(dialog, id);
    c.minimum = minimum;
    c.maximum = maximum;
    // A new range pulls the position along: at 80, a range of 0 to 50 leaves it at 50.
    c.position = std::clamp(c.position, minimum, maximum);
}

void FakeDialogToolkit::setTrackPosition(DialogId dialog, int id, int position) {
    Control& c = control(dialog, id);
    c.position = std::clamp(position, c.minimum, c.maximum);
}

int FakeDialogToolkit::trackPosition(DialogId dialog, int id) { return control(dialog, id).position; }

void FakeDialogToolkit::setListItems(DialogId dialog, int id, std::span<const std::string> items) {
    control(dialog, id).items.assign(items.begin(), items.end());
}

void FakeDialogToolkit::selectListItem(DialogId dialog, int id, int index) {
    Control& c = control(dialog, id);
    c.selected = index >= 0 && index < static_cast<int>(c.items.size()) ? index : -1;
}

int FakeDialogToolkit::selectedListItem(DialogId dialog, int id) { return control(dialog, id).selected; }

// Each call is recorded with its timeout and then uses up one idle turn or one action; it never
// really waits.
bool FakeDialogToolkit::waitDialogEvent(DialogEvent& event, int timeoutMs) {
    ++polls;
    waitTimeouts.push_back(timeoutMs);
    if (actions.empty()) {
        exhausted = true;
        // An empty script answers with Quit, so an event loop that ends on Quit finishes instead
        // of spinning, while exhausted records that the script ran out.
        event = DialogEvent{DialogEventKind::Quit, 0, 0};
        return true;
    }
    // An action with idleBefore 2 yields two calls that return false and leave event untouched;
    // the third call performs it.
    if (actions.front().idleBefore > 0) {
        --actions.front().idleBefore;
        return false;
    }
    // Copied, because pop_front destroys the queue's element while its fields are still needed
    // below.
    const Action action = actions.front();
    actions.pop_front();
    event = DialogEvent{DialogEventKind::Idle, action.dialog, action.control};
    switch (action.kind) {
        case ActionKind::Click: {
            Control& c = control(action.dialog, action.control);
            // The ignored click still uses up its action and returns true with an Idle event, as
            // something the toolkit handled by itself.
            if (!c.enabled || dialogs.at(action.dialog - 1).destroyed) return true;  // a disabled control ignores clicks
            // The state changes before the Command is reported, so a handler that calls isChecked
            // sees the new value.
            if (c.spec.kind == ControlKind::CheckBox) c.checked = !c.checked;
            if (c.spec.kind == ControlKind::RadioButton) setChecked(action.dialog, action.control, true);
            event.kind = DialogEventKind::Command;
            break;
        }
        case ActionKind::Close:
            event.kind = DialogEventKind::Close;
            break;
        case ActionKind::MoveSlider:
            // Slider moves and list choices stay Idle events: the logic learns of them only by
            // reading the position or selection. Both go through the public setters, so scripted
            // values get the same range checks.
            setTrackPosition(action.dialog, action.control, action.value);
            break;
        case ActionKind::ChooseListItem:
            selectListItem(action.dialog, action.control, action.value);
            break;
        case ActionKind::Quit:
            event.kind = DialogEventKind::Quit;
            break;
    }
    return true;
}

}  // namespace veldmoor
