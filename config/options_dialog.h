// The Options dialog and the About box of the configure mode: their control tables, the
// transfer between the settings record and the controls, the two dialog procedures and
// the modeless loop that runs until the run mode leaves Configure. Written against the
// platform's dialog toolkit; captions come from the UI text table.
#pragma once

#include <span>
#include <string>

#include "config/defaults_table.h"
#include "config/settings.h"
#include "config/ui_text.h"
#include "platform/dialog_toolkit.h"
#include "platform/platform.h"
#include "shell/run_mode.h"

namespace veldmoor {

// Control ids of the Options dialog.
namespace options_control {
constexpr int kVideoModeGroup = 1048;
constexpr int kModeList = 1016;
constexpr int kUseDesktop = 1015;
constexpr int kSoundGroup = 1049;
constexpr int kVolumeLabel = 1047;
constexpr int kVolume = 1013;
constexpr int kEnableMusic = 1012;
constexpr int kGraphicsGroup = 1050;
constexpr int kGammaLabel = 1054;
constexpr int kGamma = 1007;
constexpr int kMiscGroup = 1053;
constexpr int kShowFps = 1008;
constexpr int kShowTime = 1037;
constexpr int k12h = 1024;
constexpr int k24h = 1038;
constexpr int kExitOnMouseMove = 1010;
constexpr int kProductsGroup = 1051;
constexpr int kProductsLabel = 1055;
constexpr int kVisit = 1028;
constexpr int kAbout = 1019;
constexpr int kRestoreDefaults = 1031;
constexpr int kOk = 1032;
constexpr int kCancel = 1034;
constexpr int kPicture = 1101;  // our own id: the template's picture has none
constexpr int kAllMonitors = 1060;  // our own: the flight on every monitor (Monitors 1)
}  // namespace options_control

// Control ids of the About box.
namespace about_control {
constexpr int kOk = 1;
constexpr int kFirstLine = 1072;  // lines 1072 to 1078
constexpr int kLineCount = 7;
constexpr int kGroup = 1102;    // our own ids: the template's group and picture have none
constexpr int kPicture = 1103;
}  // namespace about_control

// The dialog templates (sizes and positions in dialog units).
const DialogSpec& optionsDialogSpec();
const DialogSpec& aboutDialogSpec();

// The ten names of list 1016, for modes slots 0 to 9 (separator: Cyrillic kha).
std::span<const std::string> modeNames();

// What the procedures work on while the configure mode runs.
struct ConfigureContext {
    Platform& platform;
    DialogToolkit& toolkit;
    Settings& settings;
    const DefaultsTable& defaults;
    const UiText& text;
    std::string webSiteAddress;
    RunMode& runMode;
    DialogId options = 0;
    DialogId about = 0;
};

// Shows the record in the Options dialog's controls (and enables them to match).
void settingsToControls(ConfigureContext& context);
// Reads the Options dialog's controls into the record; with the desktop setting off and
// no list entry selected the first mode (0) is stored.
void controlsToSettings(ConfigureContext& context);
// Handles one event of the Options dialog.
void optionsDialogProcedure(ConfigureContext& context, const DialogEvent& event);
// Handles one event of the About box: OK or close hides it.
void aboutDialogProcedure(ConfigureContext& context, const DialogEvent& event);

// Runs the configure mode: builds and shows the dialogs, then waits for their events
// until runMode is no longer Configure (OK saves the settings first), and destroys them.
// False when the dialog could not be created (runMode is then Exit).
bool runConfigure(Platform& platform, DialogToolkit& toolkit, Settings& settings, const DefaultsTable& defaults,
                  const UiText& text, const std::string& webSiteAddress, RunMode& runMode);

}  // namespace veldmoor
