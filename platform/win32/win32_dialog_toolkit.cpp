/*
 * Builds modeless dialog boxes from a DialogSpec and turns their window messages into queued
 * events. createDialog makes an empty window from an in-memory template, adds the controls as
 * child windows and records them by id; the setters and getters find them again through control()
 * and have no effect, or return a default, when the dialog or id is unknown. Messages reach
 * handle() through dialogProcedure and may append to events_, which waitDialogEvent hands out one
 * at a time. That method is also the message pump, so it has to be called regularly on the thread
 * that created the dialogs.
 */
#include "platform/win32/win32_dialog_toolkit.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

#include "platform/picture_scale.h"
#include "platform/win32/win32_bitmap.h"
#include "platform/win32/win32_text.h"

namespace veldmoor {
namespace {

// An empty dialog template of the dialog's own size: the controls are added after creation.
std::vector<WORD> dialogTemplate(const DialogSpec& spec) {
    // The words follow the fixed order of DLGTEMPLATE, so one push_back moved or left out shifts
    // the meaning of what comes after it. DS_SETFONT promises the font size and face name at the
    // end.
    DWORD style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_CENTER | DS_SETFONT;
    if (spec.closeButton) style |= WS_SYSMENU;
    const DWORD exStyle = spec.keepAbove ? WS_EX_TOPMOST : 0;
    std::vector<WORD> t;
    t.push_back(LOWORD(style));
    t.push_back(HIWORD(style));
    t.push_back(LOWORD(exStyle));
    t.push_back(HIWORD(exStyle));
    t.push_back(0);  // no items
    t.push_back(0);  // x, y
    t.push_back(0);
    // Both sizes are in dialog units, which Windows turns into pixels from the template's font.
    t.push_back(static_cast<WORD>(spec.width));
    t.push_back(static_cast<WORD>(spec.height));
    t.push_back(0);  // no menu
    t.push_back(0);  // the standard dialog class
    t.push_back(0);  // no title yet
    t.push_back(8);  // font size in points
    for (const wchar_t* face = L"MS Shell Dlg"; *face; ++face) t.push_back(static_cast<WORD>(*face));
    t.push_back(0);
    return t;
}

// What CreateWindowExW needs for one kind of control. The name points at static text, so nothing
// has to free it.
struct ControlClass {
    const wchar_t* name;
    DWORD style;
};

// defaultButton matters for push buttons alone. Kinds that take keyboard input carry WS_TABSTOP,
// so Tab stops at them and passes over labels, boxes and pictures.
ControlClass controlClass(ControlKind kind, bool defaultButton) {
    switch (kind) {
    case ControlKind::GroupBox: return {L"BUTTON", BS_GROUPBOX};
    // There is no CBS_SORT here: items stay in the order they were added, which the list indexes
    // rely on.
    case ControlKind::DropDownList: return {L"COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP};
    case ControlKind::CheckBox: return {L"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP};
    case ControlKind::RadioButton: return {L"BUTTON", BS_AUTORADIOBUTTON | WS_TABSTOP};
    case ControlKind::Label: return {L"STATIC", SS_LEFT};
    case ControlKind::CentredLabel: return {L"STATIC", SS_CENTER};
    case ControlKind::TrackBar: return {TRACKBAR_CLASSW, TBS_HORZ | TBS_NOTICKS | WS_TABSTOP};
    case ControlKind::PushButton:
        return {L"BUTTON", static_cast<DWORD>((defaultButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP)};
    // SS_CENTERIMAGE keeps the control at its own size; without it a static control resizes itself
    // to its bitmap.
    case ControlKind::Picture: return {L"STATIC", SS_BITMAP | SS_CENTERIMAGE | SS_SUNKEN};
    }
    return {L"STATIC", SS_LEFT};
}

bool isButton(ControlKind kind) {
    return kind == ControlKind::PushButton || kind == ControlKind::CheckBox || kind == ControlKind::RadioButton;
}

}  // namespace

Win32DialogToolkit::Win32DialogToolkit(HINSTANCE instance) : instance_(instance) {
    // The track bar class must be registered before the first dialog that uses one, or that
    // control's window cannot be created.
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
}

// Starts again from the first entry each time, because one destroyDialog call may erase several
// entries and an iterator kept across it could be invalid.
Win32DialogToolkit::~Win32DialogToolkit() {
    while (!dialogs_.empty()) destroyDialog(dialogs_.begin()->first);
}

// Gives nullptr for an unknown dialog, an unknown id and a control whose window could not be
// created, so callers need a single check.
HWND Win32DialogToolkit::control(DialogId dialog, int id) {
    auto d = dialogs_.find(dialog);
    if (d == dialogs_.end()) return nullptr;
    auto c = d->second.controls.find(id);
    return c == d->second.controls.end() ? nullptr : c->second;
}

// Returns 0 on failure. Ids start at 1 and a failed creation still uses one up, so an id is not
// handed out twice. An owner that is not in dialogs_ gives a window without an owner.
DialogId Win32DialogToolkit::createDialog(const DialogSpec& spec, DialogId owner) {
    auto o = dialogs_.find(owner);
    HWND ownerWindow = o != dialogs_.end() ? o->second.window : nullptr;
    const std::vector<WORD> t = dialogTemplate(spec);
    const DialogId id = nextId_++;
    // The entry exists before its window does. Its window member stays null during the creation
    // call, so handle() finds no match for messages sent in that time and leaves them to the
    // default handling.
    Dialog& d = dialogs_[id];
    d.spec = spec;
    d.owner = owner;
    d.window = CreateDialogIndirectParamW(instance_, reinterpret_cast<LPCDLGTEMPLATEW>(t.data()), ownerWindow,
                                          &Win32DialogToolkit::dialogProcedure, reinterpret_cast<LPARAM>(this));
    if (!d.window) {
        dialogs_.erase(id);
        return 0;
    }
    // Child controls do not take over the dialog's font by themselves; each one is sent it below.
    const HFONT font = reinterpret_cast<HFONT>(SendMessageW(d.window, WM_GETFONT, 0, 0));
    ControlKind previous = ControlKind::GroupBox;
    bool first = true;
    for (const ControlSpec& c : spec.controls) {
        RECT r{c.x, c.y, c.x + c.width, c.y + c.height};
        // Converts dialog units to pixels using this window's font, so it can run only once the
        // window exists.
        MapDialogRect(d.window, &r);
        const ControlClass cls = controlClass(c.kind, c.id == spec.defaultButton);
        DWORD style = WS_CHILD | WS_VISIBLE | cls.style;
        // Each run of radio buttons is a group of its own; every other control starts one.
        if (first || c.kind != ControlKind::RadioButton || previous != ControlKind::RadioButton) style |= WS_GROUP;
        // A drop-down list's rectangle is its closed height; the open list gets room.
        const int height = c.kind == ControlKind::DropDownList ? (r.bottom - r.top) * 8 : r.bottom - r.top;
        HWND w = CreateWindowExW(0, cls.name, L"", style, r.left, r.top, r.right - r.left, height, d.window,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)), instance_, nullptr);
        // A control that fails to be created is left out of the map, and the dialog is still
        // returned without it.
        if (w) {
            SendMessageW(w, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
            d.controls[c.id] = w;
        }
        previous = c.kind;
        first = false;
    }
    // Tells IsDialogMessageW which button Enter stands for; without a default id Enter is reported
    // as IDOK.
    if (spec.defaultButton != 0) SendMessageW(d.window, DM_SETDEFID, static_cast<WPARAM>(spec.defaultButton), 0);
    return id;
}

void Win32DialogToolkit::destroyDialog(DialogId dialog) {
    // Owned dialogs are destroyed first, while their records are still there, because Windows
    // destroys owned windows together with their owner. The ids are collected before the
    // recursion, since each recursive call erases from the map being walked.
    std::vector<DialogId> owned;
    for (const auto& [id, d] : dialogs_)
        if (d.owner == dialog) owned.push_back(id);
    for (DialogId id : owned) destroyDialog(id);
    auto d = dialogs_.find(dialog);
    if (d == dialogs_.end()) return;
    // The window goes before its bitmaps, as its picture controls still use them. IsWindow skips a
    // window that Windows has already destroyed.
    if (IsWindow(d->second.window)) DestroyWindow(d->second.window);
    for (auto& [id, bitmap] : d->second.pictures) DeleteObject(bitmap);
    dialogs_.erase(d);
}

// The template has no WS_VISIBLE, so a new dialog stays hidden until this is called.
void Win32DialogToolkit::showDialog(DialogId dialog, bool visible) {
    auto d = dialogs_.find(dialog);
    if (d == dialogs_.end()) return;
    ShowWindow(d->second.window, visible ? SW_SHOW : SW_HIDE);
    if (visible) SetForegroundWindow(d->second.window);
}

void Win32DialogToolkit::setTitle(DialogId dialog, std::string_view text) {
    auto d = dialogs_.find(dialog);
    if (d != dialogs_.end()) SetWindowTextW(d->second.window, wideFromUtf8(text).c_str());
}

// The two sizes are amounts to add, not a new size: 20 and -10 turn a window of 300 by 200 into
// 320 by 190.
void Win32DialogToolkit::resizeDialog(DialogId dialog, int widthPixels, int heightPixels) {
    auto d = dialogs_.find(dialog);
    if (d == dialogs_.end()) return;
    RECT r{};
    GetWindowRect(d->second.window, &r);
    SetWindowPos(d->second.window, nullptr, 0, 0, r.right - r.left + widthPixels, r.bottom - r.top + heightPixels,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32DialogToolkit::moveControl(DialogId dialog, int id, int dxPixels, int dyPixels) {
    HWND w = control(dialog, id);
    if (!w) return;
    RECT r{};
    GetWindowRect(w, &r);
    // GetWindowRect answers in screen coordinates, but SetWindowPos places a child in its parent's
    // client coordinates, so both corners are converted first.
    MapWindowPoints(nullptr, GetParent(w), reinterpret_cast<POINT*>(&r), 2);
    SetWindowPos(w, nullptr, r.left + dxPixels, r.top + dyPixels, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32DialogToolkit::setCaption(DialogId dialog, int id, std::string_view text) {
    if (HWND w = control(dialog, id)) SetWindowTextW(w, wideFromUtf8(text).c_str());
}

namespace {

// The DPI a window is drawn at: its monitor's (per-monitor awareness, Windows 10 1607
// and later), else the system's.
int windowDpi(HWND window) {
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    // Looked up once at run time: older Windows versions do not export this function, and a direct
    // import would keep the program from loading there.
    static const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowFunction>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (getDpiForWindow)
        if (const UINT dpi = getDpiForWindow(window); dpi > 0) return static_cast<int>(dpi);
    HDC dc = GetDC(window);
    const int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    if (dc) ReleaseDC(window, dc);
    return dpi > 0 ? dpi : 96;
}

}  // namespace

void Win32DialogToolkit::setPicture(DialogId dialog, int id, PictureRows picture) {
    HWND w = control(dialog, id);
    // The control has grown with the dialog's font on a scaled screen: so does its picture.
    const int dpi = w ? windowDpi(w) : 96;
    // 96 is the DPI of an unscaled screen, where the picture is used as it is. At 144 DPI the
    // scaling gets 144 and 96, a ratio of 3 to 2.
    const ScaledPicture scaled = dpi != 96 ? scalePicture(picture, dpi, 96) : ScaledPicture{};
    HBITMAP bitmap = w ? makeBitmap(dpi != 96 ? scaled.rows() : picture) : nullptr;
    // With an unknown control or an unusable picture the control keeps the picture it had.
    if (!bitmap) return;
    Dialog& d = dialogs_[dialog];
    auto old = d.pictures.find(id);
    // The control is switched to the new bitmap before the old one is deleted, so it is not left
    // drawing a deleted one. The map then owns the new bitmap until the next setPicture or
    // destroyDialog.
    SendMessageW(w, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
    if (old != d.pictures.end()) DeleteObject(old->second);
    d.pictures[id] = bitmap;
}

void Win32DialogToolkit::setChecked(DialogId dialog, int id, bool checked) {
    if (HWND w = control(dialog, id)) SendMessageW(w, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool Win32DialogToolkit::isChecked(DialogId dialog, int id) {
    HWND w = control(dialog, id);
    return w && SendMessageW(w, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Win32DialogToolkit::setEnabled(DialogId dialog, int id, bool enabled) {
    if (HWND w = control(dialog, id)) EnableWindow(w, enabled ? TRUE : FALSE);
}

void Win32DialogToolkit::setTrackRange(DialogId dialog, int id, int minimum, int maximum) {
    // Both limits travel in one LPARAM with 16 bits each, so they must fit in that size.
    if (HWND w = control(dialog, id)) SendMessageW(w, TBM_SETRANGE, TRUE, MAKELPARAM(minimum, maximum));
}

void Win32DialogToolkit::setTrackPosition(DialogId dialog, int id, int position) {
    HWND w = control(dialog, id);
    if (!w) return;
    // Clamps to the control's current range, so the range has to be set before the position: with
    // 0 to 10, a position of 15 becomes 10.
    const auto minimum = static_cast<int>(SendMessageW(w, TBM_GETRANGEMIN, 0, 0));
    const auto maximum = static_cast<int>(SendMessageW(w, TBM_GETRANGEMAX, 0, 0));
    SendMessageW(w, TBM_SETPOS, TRUE, std::clamp(position, minimum, maximum));
}

int Win32DialogToolkit::trackPosition(DialogId dialog, int id) {
    HWND w = control(dialog, id);
    return w ? static_cast<int>(SendMessageW(w, TBM_GETPOS, 0, 0)) : 0;
}

void Win32DialogToolkit::setListItems(DialogId dialog, int id, std::span<const std::string> items) {
    HWND w = control(dialog, id);
    if (!w) return;
    // Emptying the list also drops the selection, so selectListItem has to come after this. The
    // temporary wide string lives until SendMessageW returns, and the list keeps its own copy.
    SendMessageW(w, CB_RESETCONTENT, 0, 0);
    for (const std::string& item : items)
        SendMessageW(w, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wideFromUtf8(item).c_str()));
}

void Win32DialogToolkit::selectListItem(DialogId dialog, int id, int index) {
    HWND w = control(dialog, id);
    if (!w) return;
    const auto count = static_cast<int>(SendMessageW(w, CB_GETCOUNT, 0, 0));
    // An index outside the list clears the selection: with three items, 3 is sent as -1.
    SendMessageW(w, CB_SETCURSEL, index >= 0 && index < count ? index : -1, 0);
}

int Win32DialogToolkit::selectedListItem(DialogId dialog, int id) {
    HWND w = control(dialog, id);
    if (!w) return -1;
    const LRESULT selected = SendMessageW(w, CB_GETCURSEL, 0, 0);
    return selected == CB_ERR ? -1 : static_cast<int>(selected);
}

INT_PTR CALLBACK Win32DialogToolkit::dialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // Stores the toolkit's address, passed as the creation parameter, in the window. Messages
        // that arrive before WM_INITDIALOG find null there and get FALSE, the default handling.
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        return FALSE;  // no focus set here: showDialog activates the window
    }
    auto* self = reinterpret_cast<Win32DialogToolkit*>(GetWindowLongPtrW(window, DWLP_USER));
    return self ? self->handle(window, message, wParam, lParam) : FALSE;
}

INT_PTR Win32DialogToolkit::handle(HWND window, UINT message, WPARAM wParam, LPARAM) {
    auto d = std::find_if(dialogs_.begin(), dialogs_.end(), [&](const auto& entry) { return entry.second.window == window; });
    if (d == dialogs_.end()) return FALSE;  // still being created
    const DialogId dialog = d->first;
    const DialogSpec& spec = d->second.spec;
    // The window is not destroyed here; it stays until the receiver of the Close event calls
    // destroyDialog.
    if (message == WM_CLOSE) {
        events_.push_back({DialogEventKind::Close, dialog, 0});
        return TRUE;
    }
    // BN_CLICKED is 0, which is also the high word of the commands that Enter and Esc produce, so
    // both pass this test.
    if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return FALSE;
    int id = LOWORD(wParam);
    if (!d->second.controls.count(id)) {
        // Enter and Esc without a control of that id: the template's default and cancel buttons.
        if (id == IDOK) id = spec.defaultButton;
        else if (id == IDCANCEL) id = spec.cancelButton;
        else id = 0;
    } else {
        const auto kind = std::find_if(spec.controls.begin(), spec.controls.end(),
                                       [&](const ControlSpec& c) { return c.id == id; });
        // Other controls can send a notification with the same code 0, so the kind decides whether
        // it was a click. An id of 0 means there is nothing to report.
        if (kind == spec.controls.end() || !isButton(kind->kind)) id = 0;
    }
    if (id != 0) events_.push_back({DialogEventKind::Command, dialog, id});
    return TRUE;
}

// Returns false when no message was there to take, which can happen before the time is up.
// Otherwise it handles at most one message and returns an event, with Idle when that message
// produced none. A negative timeout waits without limit, and 0 does not wait.
bool Win32DialogToolkit::waitDialogEvent(DialogEvent& event, int timeoutMs) {
    if (events_.empty()) {
        MSG message;
        // The wait wakes for new input only, so a message already in the queue has to be looked
        // for first or it could be slept over.
        if (!PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE) && timeoutMs != 0) {
            // Sleeps until a message arrives for this thread (or the time is up).
            MsgWaitForMultipleObjects(0, nullptr, FALSE, timeoutMs < 0 ? INFINITE : static_cast<DWORD>(timeoutMs),
                                      QS_ALLINPUT);
        }
        if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) return false;
        if (message.message == WM_QUIT) {
            event = {DialogEventKind::Quit, 0, 0};
            return true;
        }
        bool handled = false;
        // handle() runs inside IsDialogMessageW, so it must only queue events: creating or
        // destroying a dialog there would change the map during this loop.
        for (const auto& [id, d] : dialogs_)
            if (IsDialogMessageW(d.window, &message)) {
                handled = true;
                break;
            }
        if (!handled) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    if (events_.empty()) {
        event = {DialogEventKind::Idle, 0, 0};
        return true;
    }
    event = events_.front();
    events_.pop_front();
    return true;
}

}  // namespace veldmoor
