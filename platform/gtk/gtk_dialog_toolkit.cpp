/*
 * Builds dialogs out of GTK widgets placed by a DialogSpec, and turns GTK's signals into a queue
 * of DialogEvents that the caller takes one at a time. createDialog makes the window, a GtkFixed
 * and one ControlRecord per control; the control methods then look records up by dialog and
 * control id, and do nothing or return a neutral value when there is none. Signal handlers append
 * to the queue only while quietDepth is zero, so changes made by code are not taken for the
 * user's. GTK's pending work runs inside pollDialogEvent and destroyDialog, so the caller has to
 * keep polling for the dialogs to respond.
 */
#include "platform/gtk/gtk_dialog_toolkit.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "platform/posix/signals.h"

namespace veldmoor {

// Both conversions multiply before dividing, so truncation costs less than a pixel: 5 units across
// give 30 / 4 = 7, where dividing first would give 5. Likewise 10 units down give 130 / 8 = 16.
int dialogUnitsToPixelsX(int units) { return units * 6 / 4; }
int dialogUnitsToPixelsY(int units) { return units * 13 / 8; }

namespace {

// Compact widgets in the 8-point dialog font, so the controls fit the template's
// rectangles as they do on the system the templates were drawn for.
constexpr const char* kStyle =
    "* { font-family: \"DejaVu Sans\", sans-serif; font-size: 7.5pt; }\n"
    "button { padding: 0 4px; min-height: 0; min-width: 0; }\n"
    "combobox button { padding: 0 4px; min-height: 0; }\n"
    "checkbutton, radiobutton { padding: 0; min-height: 0; }\n"
    "checkbutton check, radiobutton radio { min-width: 12px; min-height: 12px; margin: 0 4px 0 0; }\n"
    "scale { padding: 0; min-height: 0; }\n"
    "scale trough { min-height: 4px; }\n"
    "scale slider { min-width: 10px; min-height: 14px; margin: -6px 0; }\n"
    "frame > label { padding: 0 2px; }\n";

// Declared ahead because DialogRecord holds pointers to it.
struct ControlRecord;

struct DialogRecord {
    DialogSpec spec{};
    DialogId id = 0;
    DialogId owner = 0;
    GtkWidget* window = nullptr;
    GtkWidget* fixed = nullptr;
    int width = 0;  // client area in pixels
    int height = 0;
    // Points into State::controls and owns nothing, so an entry must not outlive its record there.
    // If two controls share an id, the later one is the one found.
    std::map<int, ControlRecord*> controls;
};

// One control of one dialog. Its address is handed to GTK as the data of the "clicked" handler, so
// the record must neither move nor go away while its widget lives.
struct ControlRecord {
    GtkDialogToolkit::State* state = nullptr;
    DialogId dialog = 0;
    ControlSpec spec{};
    GtkWidget* widget = nullptr;  // what sits in the GtkFixed
    GtkWidget* image = nullptr;   // pictures: the image inside the frame
    // Set for track bars alone; the track methods test it to turn away other kinds. The scale owns
    // it.
    GtkAdjustment* adjustment = nullptr;
    int x = 0;  // pixels
    int y = 0;
};

}  // namespace

struct GtkDialogToolkit::State {
    bool available = false;
    // Starts at 1 because 0 means "no dialog": a failed createDialog, or a dialog without an
    // owner.
    int nextId = 1;
    std::map<DialogId, DialogRecord> dialogs;
    std::list<ControlRecord> controls;  // stable addresses for the signal handlers
    std::deque<DialogEvent> events;
    int quietDepth = 0;  // > 0 while code (not the user) changes a control
    bool quitReported = false;

    ControlRecord* find(DialogId dialog, int control) {
        auto d = dialogs.find(dialog);
        if (d == dialogs.end()) return nullptr;
        auto c = d->second.controls.find(control);
        return c == d->second.controls.end() ? nullptr : c->second;
    }
    // Events raised while quietDepth is above zero are dropped, not held back for later.
    void push(DialogEventKind kind, DialogId dialog, int control) {
        if (quietDepth == 0) events.push_back({kind, dialog, control});
    }
};

namespace {

// Mutes push for the life of a scope. GTK calls handlers before the setter that caused them
// returns, so the object has to be alive across that call. A count rather than a flag lets scopes
// nest without the inner one ending the silence early.
struct Quiet {
    explicit Quiet(GtkDialogToolkit::State& s) : state(s) { ++state.quietDepth; }
    ~Quiet() { --state.quietDepth; }
    GtkDialogToolkit::State& state;
};

// Runs for code as well as for the user, since switching a toggle button with
// gtk_toggle_button_set_active also emits "clicked"; push sorts the two apart by quietDepth.
void onClicked(GtkButton* button, gpointer data) {
    auto* c = static_cast<ControlRecord*>(data);
    // A radio button that another one of its group switches off reports a click too:
    // only the one being switched on counts, as a user clicks only that one.
    if (c->spec.kind == ControlKind::RadioButton && !gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(button))) return;
    c->state->push(DialogEventKind::Command, c->dialog, c->spec.id);
}

// What a window's handlers need. It holds the dialog's id rather than a pointer to its record, so
// a handler has to look the record up and can find it gone.
struct WindowData {
    GtkDialogToolkit::State* state;
    DialogId dialog;
};

gboolean onDelete(GtkWidget*, GdkEvent*, gpointer data) {
    auto* w = static_cast<WindowData*>(data);
    w->state->push(DialogEventKind::Close, w->dialog, 0);
    return TRUE;  // the dialog logic decides; the window stays until destroyDialog
}

// Makes Escape act as a click on the dialog's cancel button. FALSE passes the key on to GTK's own
// handling, which happens for other keys and for a dialog whose cancelButton is 0.
gboolean onKey(GtkWidget*, GdkEventKey* key, gpointer data) {
    auto* w = static_cast<WindowData*>(data);
    if (key->keyval != GDK_KEY_Escape) return FALSE;
    auto d = w->state->dialogs.find(w->dialog);
    if (d == w->state->dialogs.end() || d->second.spec.cancelButton == 0) return FALSE;
    w->state->push(DialogEventKind::Command, w->dialog, d->second.spec.cancelButton);
    return TRUE;
}

// GTK calls this when the handler is disconnected, at the latest when the window is destroyed, so
// no other code may delete the data.
void freeWindowData(gpointer data, GClosure*) { delete static_cast<WindowData*>(data); }

// Makes the widget for one control with an empty caption, to be filled by setCaption. Besides
// returning the widget it sets c.adjustment for a track bar and c.image for a picture; both stay
// null for other kinds.
GtkWidget* makeWidget(ControlRecord& c) {
    switch (c.spec.kind) {
        case ControlKind::GroupBox: {
            GtkWidget* frame = gtk_frame_new("");
            gtk_frame_set_shadow_type(GTK_FRAME(frame), GTK_SHADOW_ETCHED_IN);
            return frame;
        }
        case ControlKind::DropDownList:
            return gtk_combo_box_text_new();
        case ControlKind::CheckBox:
            return gtk_check_button_new_with_label("");
        case ControlKind::RadioButton:
            return gtk_radio_button_new_with_label(nullptr, "");
        case ControlKind::Label:
        case ControlKind::CentredLabel: {
            GtkWidget* label = gtk_label_new("");
            gtk_label_set_xalign(GTK_LABEL(label), c.spec.kind == ControlKind::Label ? 0.0f : 0.5f);
            gtk_label_set_yalign(GTK_LABEL(label), 0.0f);
            return label;
        }
        case ControlKind::TrackBar: {
            // Starts at 0 in a range of 0 to 100, with steps of 1 and pages of 10. The last
            // argument, the page size, is 0 because GTK stops the value at upper minus page size;
            // a larger one would keep the slider from reaching its maximum.
            c.adjustment = gtk_adjustment_new(0, 0, 100, 1, 10, 0);
            GtkWidget* scale = gtk_scale_new(GTK_ORIENTATION_HORIZONTAL, c.adjustment);
            gtk_scale_set_draw_value(GTK_SCALE(scale), FALSE);
            gtk_scale_set_digits(GTK_SCALE(scale), 0);
            return scale;
        }
        case ControlKind::PushButton:
            return gtk_button_new_with_label("");
        case ControlKind::Picture: {
            GtkWidget* frame = gtk_frame_new(nullptr);
            gtk_frame_set_shadow_type(GTK_FRAME(frame), GTK_SHADOW_IN);
            c.image = gtk_image_new();
            // Aligned to the start both ways so that a picture smaller than its frame sits in the
            // top left corner instead of the middle.
            gtk_widget_set_halign(c.image, GTK_ALIGN_START);
            gtk_widget_set_valign(c.image, GTK_ALIGN_START);
            gtk_container_add(GTK_CONTAINER(frame), c.image);
            return frame;
        }
    }
    // A kind outside the switch still gets a widget, so the caller never has to place a null one.
    return gtk_label_new("");
}

}  // namespace

GtkDialogToolkit::GtkDialogToolkit(std::span<const std::uint8_t> iconPng) : state_(std::make_unique<State>()) {
    // Unlike gtk_init, this reports a missing display instead of ending the program. The toolkit
    // then stays unavailable and createDialog returns 0.
    state_->available = gtk_init_check(nullptr, nullptr);
    if (!state_->available) return;
    GtkCssProvider* css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css, kStyle, -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    // The screen keeps its own reference to the provider, so the style stays in force after this
    // one is dropped.
    g_object_unref(css);
    // Every dialog window carries the saver's icon.
    if (!iconPng.empty()) {
        GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
        const bool written = gdk_pixbuf_loader_write(loader, iconPng.data(), iconPng.size(), nullptr);
        // Closed even after a failed write, because a loader must be closed before its last
        // reference goes. Closing also completes the decoding, so the image is fetched only
        // afterwards.
        const bool closed = gdk_pixbuf_loader_close(loader, nullptr);
        if (GdkPixbuf* icon = written && closed ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr)
            gtk_window_set_default_icon(icon);
        // The loader owns the pixbuf, so it is released only after GTK has taken the icon.
        g_object_unref(loader);
    }
}

// Collects the ids first, since destroyDialog erases from the map being walked. Only dialogs
// without an owner are listed; each takes the ones it owns with it.
GtkDialogToolkit::~GtkDialogToolkit() {
    std::vector<DialogId> open;
    for (auto& [id, d] : state_->dialogs)
        if (d.owner == 0) open.push_back(id);
    for (DialogId id : open) destroyDialog(id);
}

bool GtkDialogToolkit::available() const { return state_->available; }

// Gives 0 for an unknown dialog, for one whose window GTK has not realized yet, and when GTK runs
// on something other than X11, where there is no such id.
unsigned long GtkDialogToolkit::nativeWindow(DialogId dialog) {
    auto d = state_->dialogs.find(dialog);
    if (d == state_->dialogs.end()) return 0;
    GdkWindow* window = gtk_widget_get_window(d->second.window);
    return window && GDK_IS_X11_WINDOW(window) ? gdk_x11_window_get_xid(window) : 0;
}

bool GtkDialogToolkit::dialogVisible(DialogId dialog) {
    auto d = state_->dialogs.find(dialog);
    return d != state_->dialogs.end() && gtk_widget_get_mapped(d->second.window);
}

DialogId GtkDialogToolkit::createDialog(const DialogSpec& spec, DialogId owner) {
    if (!state_->available) return 0;
    // Nothing GTK emits while the dialog is being built may reach the queue as a user action.
    Quiet quiet(*state_);
    // Ids only count up and are not reused, so an id kept after destroyDialog finds nothing
    // instead of reaching a newer dialog.
    const DialogId id = state_->nextId++;
    DialogRecord& d = state_->dialogs[id];
    d.spec = spec;
    d.id = id;
    d.owner = owner;
    d.width = dialogUnitsToPixelsX(spec.width);
    d.height = dialogUnitsToPixelsY(spec.height);
    d.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* window = GTK_WINDOW(d.window);
    gtk_window_set_resizable(window, FALSE);
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    gtk_window_set_deletable(window, spec.closeButton);
    gtk_window_set_keep_above(window, spec.keepAbove);
    if (owner != 0) {
        auto o = state_->dialogs.find(owner);
        if (o != state_->dialogs.end()) gtk_window_set_transient_for(window, GTK_WINDOW(o->second.window));
        gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_DIALOG);
        gtk_window_set_skip_taskbar_hint(window, TRUE);
    }
    d.fixed = gtk_fixed_new();
    gtk_widget_set_size_request(d.fixed, d.width, d.height);
    gtk_container_add(GTK_CONTAINER(d.window), d.fixed);

    // Radio buttons that follow one another directly form a group, and any other kind between them
    // ends it: radio, radio, label, radio gives a pair and a single button.
    GSList* radioGroup = nullptr;
    ControlKind previous = ControlKind::GroupBox;
    // Inside the loop spec means the control; the dialog's own spec is reached through d.spec.
    for (const ControlSpec& spec : spec.controls) {
        ControlRecord& c = state_->controls.emplace_back();
        c.state = state_.get();
        c.dialog = id;
        c.spec = spec;
        c.widget = makeWidget(c);
        if (spec.kind == ControlKind::RadioButton) {
            if (previous == ControlKind::RadioButton && radioGroup)
                gtk_radio_button_set_group(GTK_RADIO_BUTTON(c.widget), radioGroup);
            // Read again after each button, because GTK puts a new member at the head of the list
            // and the earlier pointer no longer covers the whole group.
            radioGroup = gtk_radio_button_get_group(GTK_RADIO_BUTTON(c.widget));
        }
        previous = spec.kind;
        c.x = dialogUnitsToPixelsX(spec.x);
        c.y = dialogUnitsToPixelsY(spec.y);
        // A drop-down list's height in the template includes its open list.
        const int height = spec.kind == ControlKind::DropDownList ? -1 : dialogUnitsToPixelsY(spec.height);
        gtk_widget_set_size_request(c.widget, dialogUnitsToPixelsX(spec.width), height);
        gtk_fixed_put(GTK_FIXED(d.fixed), c.widget, c.x, c.y);
        // Only clicks are turned into events. Track bars and lists connect nothing here; their
        // values are read through trackPosition and selectedListItem.
        if (spec.kind == ControlKind::CheckBox || spec.kind == ControlKind::RadioButton ||
            spec.kind == ControlKind::PushButton)
            g_signal_connect(c.widget, "clicked", G_CALLBACK(onClicked), &c);
        if (spec.kind == ControlKind::PushButton && spec.id == d.spec.defaultButton) {
            // GTK requires a widget to be able to be the default before it is made the window's
            // default.
            gtk_widget_set_can_default(c.widget, TRUE);
            gtk_window_set_default(window, c.widget);
        }
        d.controls[spec.id] = &c;
    }
    // Each of the two handlers gets its own WindowData, because each frees its data when
    // disconnected; a shared one would be deleted twice.
    g_signal_connect_data(d.window, "delete-event", G_CALLBACK(onDelete), new WindowData{state_.get(), id},
                          freeWindowData, GConnectFlags(0));
    g_signal_connect_data(d.window, "key-press-event", G_CALLBACK(onKey), new WindowData{state_.get(), id},
                          freeWindowData, GConnectFlags(0));
    // Shows the contents but not the window, which stays hidden until showDialog.
    gtk_widget_show_all(d.fixed);
    return id;
}

// Removes owned dialogs first, depth first, then this one; an unknown id has no window to remove.
// The final loop handles pending GTK work without blocking, and its limit of 1000 rounds keeps a
// source that is always ready from holding the caller forever.
void GtkDialogToolkit::destroyDialog(DialogId dialog) {
    std::vector<DialogId> owned;
    for (auto& [id, d] : state_->dialogs)
        if (d.owner == dialog) owned.push_back(id);
    for (DialogId id : owned) destroyDialog(id);
    auto d = state_->dialogs.find(dialog);
    if (d == state_->dialogs.end()) return;
    // Must come before the records are removed: destroying the window drops the "clicked" handlers
    // that point at them.
    gtk_widget_destroy(d->second.window);
    state_->controls.remove_if([&](const ControlRecord& c) { return c.dialog == dialog; });
    state_->dialogs.erase(d);
    // Drops what the dialog had queued, so the caller is not handed an event for an id that no
    // longer exists.
    std::erase_if(state_->events, [&](const DialogEvent& e) { return e.dialog == dialog; });
    // Let the window really go before the caller moves on.
    for (int i = 0; i < 1000 && g_main_context_iteration(nullptr, FALSE); ++i) {
    }
}

void GtkDialogToolkit::showDialog(DialogId dialog, bool visible) {
    auto d = state_->dialogs.find(dialog);
    if (d == state_->dialogs.end()) return;
    if (visible)
        gtk_window_present(GTK_WINDOW(d->second.window));
    else
        gtk_widget_hide(d->second.window);
}

void GtkDialogToolkit::setTitle(DialogId dialog, std::string_view text) {
    auto d = state_->dialogs.find(dialog);
    // Copied into a string because a string_view need not end in the zero byte GTK expects.
    if (d != state_->dialogs.end()) gtk_window_set_title(GTK_WINDOW(d->second.window), std::string(text).c_str());
}

void GtkDialogToolkit::resizeDialog(DialogId dialog, int widthPixels, int heightPixels) {
    auto d = state_->dialogs.find(dialog);
    if (d == state_->dialogs.end()) return;
    DialogRecord& r = d->second;
    // The arguments are changes, not sizes, and the result stays at 1 or more: 150 with -200 gives
    // 1.
    r.width = std::max(1, r.width + widthPixels);
    r.height = std::max(1, r.height + heightPixels);
    gtk_widget_set_size_request(r.fixed, r.width, r.height);
    gtk_window_resize(GTK_WINDOW(r.window), r.width, r.height);
}

void GtkDialogToolkit::moveControl(DialogId dialog, int control, int dxPixels, int dyPixels) {
    ControlRecord* c = state_->find(dialog, control);
    if (!c) return;
    // gtk_fixed_move takes absolute positions, so the record keeps the running sum of all moves.
    c->x += dxPixels;
    c->y += dyPixels;
    gtk_fixed_move(GTK_FIXED(state_->dialogs[dialog].fixed), c->widget, c->x, c->y);
}

void GtkDialogToolkit::setCaption(DialogId dialog, int control, std::string_view text) {
    ControlRecord* c = state_->find(dialog, control);
    if (!c) return;
    const std::string caption(text);
    switch (c->spec.kind) {
        case ControlKind::GroupBox:
            gtk_frame_set_label(GTK_FRAME(c->widget), caption.c_str());
            break;
        case ControlKind::Label:
        case ControlKind::CentredLabel:
            gtk_label_set_text(GTK_LABEL(c->widget), caption.c_str());
            break;
        case ControlKind::CheckBox:
        case ControlKind::RadioButton:
        case ControlKind::PushButton:
            gtk_button_set_label(GTK_BUTTON(c->widget), caption.c_str());
            break;
        // Track bars, lists and pictures have no caption, so the text is ignored.
        default:
            break;
    }
}

// Ignores a picture with no area or with too few bytes for its size: 10 by 4 pixels need 120 at
// three bytes each. Extra bytes are allowed and unused.
void GtkDialogToolkit::setPicture(DialogId dialog, int control, PictureRows picture) {
    ControlRecord* c = state_->find(dialog, control);
    if (!c || !c->image || picture.width <= 0 || picture.height <= 0 ||
        picture.rgb.size() < static_cast<std::size_t>(picture.width) * picture.height * 3)
        return;
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, picture.width, picture.height);
    if (!pixbuf) return;
    // Pixbuf rows may be padded while the source rows are packed, so the copy goes row by row: 5
    // pixels take 15 bytes in the source but may take 16 in the pixbuf.
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(pixels + static_cast<std::size_t>(y) * stride,
                    picture.rgb.data() + static_cast<std::size_t>(y) * picture.width * 3,
                    static_cast<std::size_t>(picture.width) * 3);
    gtk_image_set_from_pixbuf(GTK_IMAGE(c->image), pixbuf);
    g_object_unref(pixbuf);
}

void GtkDialogToolkit::setChecked(DialogId dialog, int control, bool checked) {
    ControlRecord* c = state_->find(dialog, control);
    // Check boxes and radio buttons both pass, as GTK derives both from the toggle button.
    if (!c || !GTK_IS_TOGGLE_BUTTON(c->widget)) return;
    Quiet quiet(*state_);
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(c->widget), checked);
}

bool GtkDialogToolkit::isChecked(DialogId dialog, int control) {
    ControlRecord* c = state_->find(dialog, control);
    return c && GTK_IS_TOGGLE_BUTTON(c->widget) && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(c->widget));
}

void GtkDialogToolkit::setEnabled(DialogId dialog, int control, bool enabled) {
    if (ControlRecord* c = state_->find(dialog, control)) gtk_widget_set_sensitive(c->widget, enabled);
}

// Call this before setTrackPosition, which is held to the range in force at that moment: 150 would
// end at 100 under the initial range.
void GtkDialogToolkit::setTrackRange(DialogId dialog, int control, int minimum, int maximum) {
    ControlRecord* c = state_->find(dialog, control);
    if (!c || !c->adjustment) return;
    Quiet quiet(*state_);
    gtk_adjustment_set_lower(c->adjustment, minimum);
    gtk_adjustment_set_upper(c->adjustment, maximum);
}

void GtkDialogToolkit::setTrackPosition(DialogId dialog, int control, int position) {
    ControlRecord* c = state_->find(dialog, control);
    if (!c || !c->adjustment) return;
    Quiet quiet(*state_);
    gtk_adjustment_set_value(c->adjustment, position);  // GTK clamps to the range
}

int GtkDialogToolkit::trackPosition(DialogId dialog, int control) {
    ControlRecord* c = state_->find(dialog, control);
    if (!c || !c->adjustment) return 0;
    // The slider's value is a double; adding a half before truncating rounds it, so 3.6 becomes 4.
    return static_cast<int>(gtk_adjustment_get_value(c->adjustment) + 0.5);
}

void GtkDialogToolkit::setListItems(DialogId dialog, int control, std::span<const std::string> items) {
    ControlRecord* c = state_->find(dialog, control);
    if (!c || c->spec.kind != ControlKind::DropDownList) return;
    Quiet quiet(*state_);
    // Emptying the list also clears the selection, so selectListItem has to come after the new
    // items are in.
    gtk_combo_box_text_remove_all(GTK_COMBO_BOX_TEXT(c->widget));
    for (const std::string& item : items) gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(c->widget), item.c_str());
}

void GtkDialogToolkit::selectListItem(DialogId dialog, int control, int index) {
    ControlRecord* c = state_->find(dialog, control);
    if (!c || c->spec.kind != ControlKind::DropDownList) return;
    Quiet quiet(*state_);
    GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(c->widget));
    const int count = model ? gtk_tree_model_iter_n_children(model, nullptr) : 0;
    // An index outside the list clears the selection: with three items, 0 to 2 select and 3
    // becomes -1.
    gtk_combo_box_set_active(GTK_COMBO_BOX(c->widget), index >= 0 && index < count ? index : -1);
}

int GtkDialogToolkit::selectedListItem(DialogId dialog, int control) {
    ControlRecord* c = state_->find(dialog, control);
    if (!c || c->spec.kind != ControlKind::DropDownList) return -1;
    return gtk_combo_box_get_active(GTK_COMBO_BOX(c->widget));
}

// Takes at most one event per call and never blocks. True with event still at its default means
// GTK did some work but queued nothing, so the caller should poll again; false means there was
// nothing to do.
bool GtkDialogToolkit::pollDialogEvent(DialogEvent& event) {
    event = DialogEvent{};
    bool handled = false;
    // GTK gets a turn only once the queue is empty, so events already gathered are handed out
    // first.
    if (state_->events.empty() && state_->available) handled = g_main_context_iteration(nullptr, FALSE);
    // Adds one Quit for a termination request, behind any events already waiting. It needs no
    // display, so it works even when the toolkit is unavailable.
    if (terminationRequested() && !state_->quitReported) {
        state_->quitReported = true;
        state_->events.push_back({DialogEventKind::Quit, 0, 0});
    }
    if (!state_->events.empty()) {
        event = state_->events.front();
        state_->events.pop_front();
        return true;
    }
    return handled;
}

}  // namespace veldmoor
