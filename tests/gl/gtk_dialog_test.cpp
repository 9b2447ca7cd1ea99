// The Options dialog on GTK under the test run's X server, driven with xdotool (XTEST)
// as a user drives it: a click on a check box, the About box, Enter and Esc.
#include <gtest/gtest.h>

#include <glib.h>
#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "assets/custom_data.h"
#include "config/options_dialog.h"
#include "platform/fake/fake_platform.h"
#include "platform/gtk/gtk_dialog_toolkit.h"
#include "resources/embedded_resources.h"
#include "tests/support/private_x_server.h"
#include "tests/support/process.h"

namespace veldmoor {
namespace {

namespace oc = options_control;
constexpr DialogId kOptions = 1;
constexpr DialogId kAbout = 2;

// One step of a user's script: runs when its condition holds on a main-loop tick.
struct Step {
    std::function<bool()> ready;
    std::function<void()> act;
};

// Plays the steps from a GLib timeout while runConfigure takes the dialog's events. A
// script that gets stuck ends the mode after a bounded number of ticks.
struct Driver {
    std::vector<Step> steps;
    std::size_t next = 0;
    int ticks = 0;
    RunMode* runMode = nullptr;

    static gboolean tick(gpointer data) {
        auto* d = static_cast<Driver*>(data);
        if (++d->ticks > 600) *d->runMode = RunMode::Exit;
        if (d->next < d->steps.size() && d->steps[d->next].ready()) d->steps[d->next++].act();
        return G_SOURCE_CONTINUE;
    }
};

// The tests click and type on an X server of their own, so the pointer and keyboard
// belong to them alone. GTK connects to one display per process: the server is shared by
// the process's tests and stops only when the process exits.
bool privateServerReady() {
    static std::unique_ptr<test::PrivateXServer> server = std::make_unique<test::PrivateXServer>();
    return server->ready();
}

struct GtkOptions : ::testing::Test {
    FakePlatform platform;
    DefaultsTable defaults;
    UiText text;
    Settings settings;
    RunMode runMode = RunMode::Configure;

    void SetUp() override {
        ASSERT_TRUE(privateServerReady());
        for (const EmbeddedResource& r : embeddedResources())
            if (r.data) platform.resources[{r.type, r.number}] = std::vector<std::uint8_t>(r.data, r.data + r.size);
        loadDefaultsText(defaults, customData(platform, kDefaultSettingsResource), platform);
        loadUiText(text, customData(platform, kUiTextResource), platform);
        loadSettings(settings, defaults, platform);
        platform.registry.clear();
    }
    void run(GtkDialogToolkit& toolkit, std::vector<Step> steps) {
        Driver driver{std::move(steps), 0, 0, &runMode};
        const guint source = g_timeout_add(50, &Driver::tick, &driver);
        runConfigure(platform, toolkit, settings, defaults, text, "https://veldmoor3d.example/", runMode);
        g_source_remove(source);
        EXPECT_EQ(driver.next, driver.steps.size()) << "the script got stuck";
    }
    // A click at a point given in dialog units inside a dialog.
    static void clickAt(GtkDialogToolkit& toolkit, DialogId dialog, int xUnits, int yUnits) {
        test::runTool("xdotool mousemove --window " + std::to_string(toolkit.nativeWindow(dialog)) + " " +
                      std::to_string(dialogUnitsToPixelsX(xUnits)) + " " + std::to_string(dialogUnitsToPixelsY(yUnits)) +
                      " click 1");
    }
    const std::map<std::string, std::uint32_t>& stored() { return platform.registry[std::string(kSettingsKey)]; }
};

// Waits a few ticks once the dialog is on screen: GTK draws after the map.
std::function<bool()> shownFor(GtkDialogToolkit& toolkit, DialogId dialog, int ticks) {
    auto count = std::make_shared<int>(0);
    return [&toolkit, dialog, ticks, count] { return toolkit.dialogVisible(dialog) && ++*count >= ticks; };
}

TEST_F(GtkOptions, AClickTogglesACheckBoxAndEnterPressesOk) {
    GtkDialogToolkit toolkit;
    ASSERT_TRUE(toolkit.available());
    run(toolkit, {
                     {shownFor(toolkit, kOptions, 6), [&] { clickAt(toolkit, kOptions, 18, 82); }},  // Enable Music
                     {[&] { return !toolkit.isChecked(kOptions, oc::kEnableMusic); },
                      [&] { test::runTool("xdotool key Return"); }},
                 });
    EXPECT_EQ(runMode, RunMode::Exit);
    EXPECT_FALSE(settings.enableMusic);
    EXPECT_EQ(stored().size(), 13u);
    EXPECT_EQ(stored().at("Enable music:"), 0u);
    EXPECT_EQ(stored().at("Clock:"), 1u);
    EXPECT_EQ(stored().at("Gamma:"), 3u);
    EXPECT_EQ(stored().at("Sound volume:"), 50u);
}

TEST_F(GtkOptions, TheAboutBoxOpensAndClosesAndEscCancels) {
    GtkDialogToolkit toolkit;
    ASSERT_TRUE(toolkit.available());
    run(toolkit, {
                     {shownFor(toolkit, kOptions, 6), [&] { clickAt(toolkit, kOptions, 300, 160); }},  // About...
                     {shownFor(toolkit, kAbout, 6), [&] { clickAt(toolkit, kAbout, 180, 74); }},      // its OK
                     {[&] { return !toolkit.dialogVisible(kAbout); },
                      [&] { clickAt(toolkit, kOptions, 212, 109); }},  // Show FPS
                     {[&] { return toolkit.isChecked(kOptions, oc::kShowFps); },
                      [&] { test::runTool("xdotool key Escape"); }},
                 });
    EXPECT_EQ(runMode, RunMode::Exit);
    EXPECT_TRUE(stored().empty());
}

TEST_F(GtkOptions, TabMovesToTheNextControlAndSpaceTicksIt) {
    GtkDialogToolkit toolkit;
    ASSERT_TRUE(toolkit.available());
    run(toolkit, {
                     {shownFor(toolkit, kOptions, 6), [&] { clickAt(toolkit, kOptions, 212, 110); }},  // Show FPS
                     {[&] { return toolkit.isChecked(kOptions, oc::kShowFps); },
                      [&] { test::runTool("xdotool key Tab space"); }},  // on to Show Time
                     {[&] { return !toolkit.isChecked(kOptions, oc::kShowTime); },
                      [&] { test::runTool("xdotool key Escape"); }},
                 });
    EXPECT_FALSE(settings.showTime);  // the box updated the record at once
    EXPECT_TRUE(stored().empty());    // Esc cancelled
}

TEST_F(GtkOptions, ControlsReadBackWhatCodeSetWithoutCommands) {
    GtkDialogToolkit toolkit;
    ASSERT_TRUE(toolkit.available());
    const DialogId dialog = toolkit.createDialog(optionsDialogSpec(), 0);
    ASSERT_NE(dialog, 0);
    toolkit.setListItems(dialog, oc::kModeList, modeNames());
    const std::vector<int> selections = {3, -1, 12, 0};
    const std::vector<int> expected = {3, -1, -1, 0};
    for (std::size_t i = 0; i < selections.size(); ++i) {
        toolkit.selectListItem(dialog, oc::kModeList, selections[i]);
        EXPECT_EQ(toolkit.selectedListItem(dialog, oc::kModeList), expected[i]) << selections[i];
    }
    toolkit.setTrackRange(dialog, oc::kGamma, 0, 100);
    for (const auto& [position, shown] : {std::pair{75, 75}, {2500, 100}, {-3, 0}}) {
        toolkit.setTrackPosition(dialog, oc::kGamma, position);
        EXPECT_EQ(toolkit.trackPosition(dialog, oc::kGamma), shown) << position;
    }
    toolkit.setChecked(dialog, oc::k24h, true);
    EXPECT_FALSE(toolkit.isChecked(dialog, oc::k12h));
    toolkit.setChecked(dialog, oc::k12h, true);
    EXPECT_FALSE(toolkit.isChecked(dialog, oc::k24h));
    toolkit.setChecked(dialog, oc::kShowFps, true);
    EXPECT_TRUE(toolkit.isChecked(dialog, oc::kShowFps));
    DialogEvent event;
    int commands = 0;
    for (int i = 0; i < 100; ++i)
        if (toolkit.waitDialogEvent(event, 0) && event.kind == DialogEventKind::Command) ++commands;
    EXPECT_EQ(commands, 0);
    toolkit.destroyDialog(dialog);
}

}  // namespace
}  // namespace veldmoor
