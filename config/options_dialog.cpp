/*
 * Builds the Options dialog and the About box from constant tables and runs their event loop.
 * runConfigure fills captions, ranges and list entries, copies the settings into the controls,
 * then passes each event to one of the two procedures. They share a ConfigureContext, whose
 * references let a change of the settings or the run mode reach the caller directly. A few check
 * boxes update the settings at once to enable or disable related controls; the rest is read back
 * when OK is pressed, just before saving.
 */
#include "config/options_dialog.h"

#include <cstdio>

#include "config/dialog_pictures.h"

namespace veldmoor {
namespace {

namespace oc = options_control;
namespace ac = about_control;
using K = ControlKind;

// Each row gives id, kind, position and size. The bottom buttons stand at y 216 although the
// Products group ends at 144 + 31 = 175; runConfigure lifts them to close that gap.
constexpr ControlSpec kOptionsControls[] = {
    {oc::kVideoModeGroup, K::GroupBox, 6, 7, 194, 40},
    {oc::kModeList, K::DropDownList, 15, 17, 119, 84},
    {oc::kUseDesktop, K::CheckBox, 15, 32, 108, 12},
    {oc::kSoundGroup, K::GroupBox, 6, 48, 194, 46},
    {oc::kVolumeLabel, K::Label, 15, 62, 62, 10},
    {oc::kVolume, K::TrackBar, 83, 60, 104, 12},
    {oc::kEnableMusic, K::CheckBox, 15, 76, 76, 12},
    {oc::kGraphicsGroup, K::GroupBox, 6, 95, 194, 48},
    {oc::kGammaLabel, K::Label, 15, 115, 62, 10},
    {oc::kGamma, K::TrackBar, 83, 113, 104, 12},
    {oc::kMiscGroup, K::GroupBox, 202, 95, 149, 48},
    {oc::kShowFps, K::CheckBox, 209, 106, 66, 10},
    {oc::kShowTime, K::CheckBox, 289, 106, 56, 10},
    {oc::k12h, K::RadioButton, 297, 117, 47, 10},
    {oc::k24h, K::RadioButton, 297, 128, 45, 10},
    {oc::kExitOnMouseMove, K::CheckBox, 209, 122, 82, 10},
    {oc::kAllMonitors, K::CheckBox, 209, 132, 82, 9},
    {oc::kProductsGroup, K::GroupBox, 6, 144, 345, 31},
    {oc::kProductsLabel, K::Label, 15, 157, 198, 8},
    {oc::kVisit, K::PushButton, 218, 154, 61, 14},
    {oc::kAbout, K::PushButton, 284, 154, 61, 14},
    {oc::kRestoreDefaults, K::PushButton, 15, 216, 85, 14},
    {oc::kOk, K::PushButton, 218, 216, 61, 14},
    {oc::kCancel, K::PushButton, 283, 216, 61, 14},
    {oc::kPicture, K::Picture, 209, 2, 140, 94},
};

// The seven text lines use consecutive ids from kFirstLine, because runConfigure fills them in a
// loop over kLineCount. Adding a line means changing that count and the lines' texts as well.
constexpr ControlSpec kAboutControls[] = {
    {ac::kGroup, K::GroupBox, 7, 3, 210, 85},
    {ac::kPicture, K::Picture, 161, 14, 48, 44},
    {ac::kFirstLine + 0, K::CentredLabel, 14, 13, 140, 8},
    {ac::kFirstLine + 1, K::CentredLabel, 14, 23, 140, 8},
    {ac::kFirstLine + 2, K::CentredLabel, 14, 32, 140, 8},
    {ac::kFirstLine + 3, K::CentredLabel, 14, 42, 140, 8},
    {ac::kFirstLine + 4, K::CentredLabel, 14, 51, 140, 8},
    {ac::kFirstLine + 5, K::CentredLabel, 14, 61, 140, 8},
    {ac::kFirstLine + 6, K::CentredLabel, 14, 71, 140, 8},
    {ac::kOk, K::PushButton, 161, 67, 48, 14},
};

// The captions of the Options dialog by control id.
struct Caption {
    int id;
    // Key into the UI text table, not the text shown.
    const char* key;
};
// kAbout is left out because runConfigure appends "..." to its text.
constexpr Caption kCaptions[] = {
    {oc::kVideoModeGroup, "video_mode_selection"},
    {oc::kUseDesktop, "use_desktop_settings"},
    {oc::kSoundGroup, "sound_control"},
    {oc::kVolumeLabel, "master_volume:"},
    {oc::kEnableMusic, "enable_music"},
    {oc::kGraphicsGroup, "graphics"},
    {oc::kGammaLabel, "gamma_control:"},
    {oc::kProductsGroup, "products"},
    {oc::kProductsLabel, "visit_our_official_web-site_for_more_great_3D_screensavers"},
    {oc::kMiscGroup, "misc_options"},
    {oc::kShowFps, "show_fps"},
    {oc::kShowTime, "show_time"},
    {oc::k24h, "24h_style"},
    {oc::k12h, "12h_style"},
    {oc::kExitOnMouseMove, "exit_on_mouse_move"},
    {oc::kAllMonitors, "all_monitors"},
    {oc::kVisit, "visit..."},
    {oc::kRestoreDefaults, "restore_defaults"},
    {oc::kOk, "ok"},
    {oc::kCancel, "cancel"},
};

constexpr int kButtonLift = 50;  // pixels: closes the empty band below the Products group

bool isWebAddress(const std::string& address) {
    const std::string lower = asciiLower(address);
    return lower.starts_with("http://") || lower.starts_with("https://");
}

// A track-bar position from a stored value: truncated, and kept inside the bars' range
// 0..100 before the conversion, so a huge or NaN value cannot overflow it.
int trackPositionOf(float value) {
    // The negated test also catches NaN, for which each comparison is false. Fractions are cut:
    // 99.9 gives 99.
    if (!(value > 0.0f)) return 0;
    if (value >= 100.0f) return 100;
    return static_cast<int>(value);
}

// This helper and the two after it read the settings record, not the check boxes, so the record
// must be up to date before they are called.
void enableVolume(ConfigureContext& c) {
    c.toolkit.setEnabled(c.options, oc::kVolume, c.settings.enableMusic);
    c.toolkit.setEnabled(c.options, oc::kVolumeLabel, c.settings.enableMusic);
}
void enableModeList(ConfigureContext& c) { c.toolkit.setEnabled(c.options, oc::kModeList, !c.settings.useDesktopMode); }
void enableClockStyle(ConfigureContext& c) {
    c.toolkit.setEnabled(c.options, oc::k12h, c.settings.showTime);
    c.toolkit.setEnabled(c.options, oc::k24h, c.settings.showTime);
}

}  // namespace

// The spec is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const DialogSpec& optionsDialogSpec() {
    static const DialogSpec spec{358, 237, true, false, oc::kOk, oc::kCancel, kOptionsControls};
    return spec;
}

const DialogSpec& aboutDialogSpec() {
    // The box has one button, so its id stands in both places where the Options dialog names OK
    // and Cancel.
    static const DialogSpec spec{224, 94, false, true, ac::kOk, ac::kOk, kAboutControls};
    return spec;
}

std::span<const std::string> modeNames() {
    static const std::string names[] = {
        "800\u0445600\u044516",   "800\u0445600\u044532",   "1024\u0445768\u044516",  "1024\u0445768\u044532",
        "1280\u04451024\u044516", "1280\u04451024\u044532", "1152\u0445864\u044516",  "1152\u0445864\u044532",
        "1600\u04451200\u044516", "1600\u04451200\u044532",
    };
    return names;
}

void settingsToControls(ConfigureContext& c) {
    DialogToolkit& t = c.toolkit;
    const Settings& s = c.settings;
    // The desktop slot has no entry in the list; for it -1 is passed, meaning no selection.
    t.selectListItem(c.options, oc::kModeList, s.currRes < kFixedModeCount ? s.currRes : -1);
    t.setChecked(c.options, oc::kShowFps, s.showFps);
    t.setChecked(c.options, oc::kShowTime, s.showTime);
    t.setChecked(c.options, oc::kExitOnMouseMove, s.exitOnMouseMove);
    t.setChecked(c.options, oc::kEnableMusic, s.enableMusic);
    t.setChecked(c.options, oc::kUseDesktop, s.useDesktopMode);
    t.setChecked(c.options, oc::kAllMonitors, s.monitors == 1);
    // Both radio buttons are set explicitly, so exactly one of them ends up checked.
    t.setChecked(c.options, oc::k24h, s.clock24h);
    t.setChecked(c.options, oc::k12h, !s.clock24h);
    t.setTrackPosition(c.options, oc::kVolume, trackPositionOf(s.soundVolume));
    // Gamma 0 to 4 is spread over the bar's 0 to 100: 1.0 stands at 25, and anything from 4.0 up
    // at 100.
    t.setTrackPosition(c.options, oc::kGamma, trackPositionOf(s.gamma * 25.0f));
    // Enabling follows the same record as the check marks above, so the two agree from the start.
    // The toggles in optionsDialogProcedure depend on that.
    enableVolume(c);
    enableModeList(c);
    enableClockStyle(c);
}

void controlsToSettings(ConfigureContext& c) {
    DialogToolkit& t = c.toolkit;
    Settings& s = c.settings;
    s.currRes = 0;
    s.useDesktopMode = t.isChecked(c.options, oc::kUseDesktop);
    if (s.useDesktopMode) {
        // Stores the desktop slot as currRes and fills it with the present screen size; the list
        // selection is ignored.
        applyDesktopMode(s, c.platform);
    } else {
        const int selected = t.selectedListItem(c.options, oc::kModeList);
        // No selection stores the first mode: the full-screen run needs an index 0..10.
        s.currRes = selected >= 0 && selected < kFixedModeCount ? selected : 0;
    }
    s.showFps = t.isChecked(c.options, oc::kShowFps);
    s.clock24h = t.isChecked(c.options, oc::k24h);
    s.showTime = t.isChecked(c.options, oc::kShowTime);
    s.exitOnMouseMove = t.isChecked(c.options, oc::kExitOnMouseMove);
    s.enableMusic = t.isChecked(c.options, oc::kEnableMusic);
    s.monitors = t.isChecked(c.options, oc::kAllMonitors) ? 1 : 0;
    s.soundVolume = static_cast<float>(t.trackPosition(c.options, oc::kVolume));
    // Inverse of the factor 25 in settingsToControls: position 25 gives 1.0 and position 30 gives
    // 1.2.
    s.gamma = static_cast<float>(t.trackPosition(c.options, oc::kGamma) * 0.04);
    // No control shows these two fields, so each OK stores off and zero whatever the record held.
    // maxFps has no control either, but keeps its value.
    s.enableSound = false;
    s.musicVolume = 0.0f;
}

void optionsDialogProcedure(ConfigureContext& c, const DialogEvent& event) {
    // Leaves without saving, as Cancel does. Check boxes already toggled stay changed in the
    // record in memory.
    if (event.kind == DialogEventKind::Close || event.kind == DialogEventKind::Quit) {
        c.runMode = RunMode::Exit;
        return;
    }
    if (event.kind != DialogEventKind::Command) return;
    switch (event.control) {
        case oc::kEnableMusic:
            // Flips the record in step with the box instead of reading the box. controlsToSettings
            // reads the box itself on OK, so that reading is the one saved.
            c.settings.enableMusic = !c.settings.enableMusic;
            enableVolume(c);
            break;
        case oc::kUseDesktop:
            c.settings.useDesktopMode = !c.settings.useDesktopMode;
            enableModeList(c);
            break;
        case oc::kShowTime:
            c.settings.showTime = !c.settings.showTime;
            enableClockStyle(c);
            break;
        case oc::kAbout:
            c.toolkit.showDialog(c.about, true);
            break;
        case oc::kVisit:
            // Only web addresses go to the browser launcher; anything else in the
            // default text is not ours to open.
            if (isWebAddress(c.webSiteAddress)) c.platform.openUrl(c.webSiteAddress);
            break;
        case oc::kRestoreDefaults:
            // Changes the record and the controls only; the registry keeps the old values until
            // OK.
            resetToDefaults(c.settings, c.defaults, c.platform);
            settingsToControls(c);
            break;
        case oc::kOk:
            // Must come before saveSettings, because most controls reach the record only here.
            controlsToSettings(c);
            saveSettings(c.settings, c.platform);
            c.runMode = RunMode::Exit;
            break;
        case oc::kCancel:
            c.runMode = RunMode::Exit;
            break;
        default:
            break;
    }
}

void aboutDialogProcedure(ConfigureContext& c, const DialogEvent& event) {
    if (event.kind == DialogEventKind::Quit) {
        c.runMode = RunMode::Exit;
    } else if (event.kind == DialogEventKind::Close ||
               (event.kind == DialogEventKind::Command && event.control == ac::kOk)) {
        // Hidden, not destroyed, so that the About button can show the same box again.
        c.toolkit.showDialog(c.about, false);
    }
}

bool runConfigure(Platform& platform, DialogToolkit& toolkit, Settings& settings, const DefaultsTable& defaults,
                  const UiText& text, const std::string& webSiteAddress, RunMode& runMode) {
    // The initialisers follow the member order of ConfigureContext. webSiteAddress is copied while
    // the others are bound as references; both dialog ids start at 0, which stands for no dialog.
    ConfigureContext c{platform, toolkit, settings, defaults, text, webSiteAddress, runMode};
    c.options = toolkit.createDialog(optionsDialogSpec(), 0);
    if (c.options == 0) {
        std::fprintf(stderr, "veldmoor3d: the Options dialog could not be created\n");
        runMode = RunMode::Exit;
        return false;
    }
    // The buttons and the dialog's lower edge move up by the same amount, which keeps the margin
    // under the buttons.
    for (int button : {oc::kRestoreDefaults, oc::kOk, oc::kCancel}) toolkit.moveControl(c.options, button, 0, -kButtonLift);
    toolkit.resizeDialog(c.options, 0, -kButtonLift);

    for (const Caption& caption : kCaptions) toolkit.setCaption(c.options, caption.id, uiTextUtf8(text, caption.key, platform));
    toolkit.setCaption(c.options, oc::kAbout, uiTextUtf8(text, "about", platform) + "...");
    toolkit.setTitle(c.options, "Veldmoor 3D Screensaver Configuration");
    const DialogPicture optionsPicture = dialogPicture(platform, kOptionsBitmap);
    toolkit.setPicture(c.options, oc::kPicture, optionsPicture.rows());

    // Ranges and list entries are set before settingsToControls runs, since it sets positions and
    // a selection that need them. The limit 100 matches trackPositionOf.
    toolkit.setTrackRange(c.options, oc::kVolume, 0, 100);
    toolkit.setTrackRange(c.options, oc::kGamma, 0, 100);
    toolkit.setListItems(c.options, oc::kModeList, modeNames());
    toolkit.selectListItem(c.options, oc::kModeList, 0);

    // Unlike the Options dialog, a failure here does not end the configure mode: the block that
    // fills the box is skipped and the loop still runs.
    c.about = toolkit.createDialog(aboutDialogSpec(), c.options);
    settingsToControls(c);
    if (c.about != 0) {
        toolkit.setTitle(c.about, uiTextUtf8(text, "about", platform));
        for (int i = 0; i < ac::kLineCount; ++i)
            toolkit.setCaption(c.about, ac::kFirstLine + i, toUtf8(text.aboutLines[static_cast<std::size_t>(i)]));
        toolkit.setCaption(c.about, ac::kOk, uiTextUtf8(text, "ok", platform));
        const DialogPicture aboutPicture = dialogPicture(platform, kAboutBitmap);
        toolkit.setPicture(c.about, ac::kPicture, aboutPicture.rows());
    }
    toolkit.showDialog(c.options, true);

    // The dialogs wait for the user: the loop sleeps until the toolkit has something.
    while (runMode == RunMode::Configure) {
        DialogEvent event;
        // A wait that brings no event goes back to the loop condition, leaving the unfilled event
        // unused.
        if (!toolkit.waitDialogEvent(event, -1)) continue;
        // Quit concerns the whole program, so it goes to the Options procedure whichever dialog it
        // names. The About test also rules out id 0, so an event without a dialog is not taken for
        // one of a box that was never created.
        if (event.dialog == c.options || event.kind == DialogEventKind::Quit)
            optionsDialogProcedure(c, event);
        else if (event.dialog == c.about && c.about != 0)
            aboutDialogProcedure(c, event);
    }
    toolkit.destroyDialog(c.options);
    return true;
}

}  // namespace veldmoor
