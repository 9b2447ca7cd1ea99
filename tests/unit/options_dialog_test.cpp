/*
 * Runs the configuration dialogs against a fake toolkit that plays back scripted user actions,
 * then checks the controls, the settings record and the registry. Each run needs a fresh script
 * and a run mode of Configure, because the previous run leaves Exit behind. Two kinds of state
 * have to be kept apart: clicks change the settings record at once, while the registry is written
 * only on OK. The shipped resources supply captions and defaults, so many expected values come
 * from them.
 */
#include <gtest/gtest.h>

#include "assets/custom_data.h"
#include "config/options_dialog.h"
#include "platform/fake/fake_dialog_toolkit.h"
#include "platform/fake/fake_platform.h"
#include "resources/embedded_resources.h"

namespace veldmoor {
namespace {

namespace oc = options_control;
namespace ac = about_control;
using Action = FakeDialogToolkit::Action;
using AK = FakeDialogToolkit::ActionKind;

constexpr DialogId kOptions = 1;  // the fake numbers dialogs in creation order
constexpr DialogId kAbout = 2;

// The dialog defaults to the options dialog; clicks in the About box have to name kAbout.
Action click(int control, DialogId dialog = kOptions) { return {AK::Click, dialog, control}; }

// The configure mode over the shipped texts, a fake platform and fake dialogs.
struct Configure : ::testing::Test {
    FakePlatform platform;
    FakeDialogToolkit toolkit;
    DefaultsTable defaults;
    UiText text;
    Settings settings;
    RunMode runMode = RunMode::Configure;
    std::string webSite = "https://veldmoor3d.example/";

    void SetUp() override {
        // The program's embedded resources are copied into the fake platform so that the loaders
        // below find the shipped data. Entries without data are skipped.
        for (const EmbeddedResource& r : embeddedResources())
            if (r.data) platform.resources[{r.type, r.number}] = std::vector<std::uint8_t>(r.data, r.data + r.size);
        platform.desktop = {1600, 900, 24};
        // The defaults table has to be filled before loadSettings, which takes the values of a
        // first start from it.
        loadDefaultsText(defaults, customData(platform, kDefaultSettingsResource), platform);
        loadUiText(text, customData(platform, kUiTextResource), platform);
        loadSettings(settings, defaults, platform);  // first start: the shipped defaults
        // The registry is emptied after loading so that stored() shows just what a dialog run has
        // written.
        platform.registry.clear();
    }
    // The script has to end with an action that closes the dialog; several tests check
    // toolkit.exhausted to be sure that the loop ended for that reason and not because the actions
    // ran out.
    void run(std::initializer_list<Action> actions) {
        toolkit.actions.assign(actions.begin(), actions.end());
        runConfigure(platform, toolkit, settings, defaults, text, webSite, runMode);
    }
    FakeDialogToolkit::Control& control(int id, DialogId dialog = kOptions) { return toolkit.control(dialog, id); }
    // Indexing the map creates an empty entry if the key is absent, so this can be called, and
    // found empty, after a run that saved nothing.
    const std::map<std::string, std::uint32_t>& stored() { return platform.registry[std::string(kSettingsKey)]; }
};

TEST_F(Configure, OpensWithCaptionsLayoutAndTheDesktopModeListDisabled) {
    run({click(oc::kCancel)});
    EXPECT_EQ(runMode, RunMode::Exit);
    EXPECT_FALSE(toolkit.exhausted);
    ASSERT_EQ(toolkit.dialogs.size(), 2u);
    const auto& options = toolkit.dialogs[0];
    const auto& about = toolkit.dialogs[1];
    EXPECT_EQ(options.title, "Veldmoor 3D Screensaver Configuration");
    EXPECT_EQ(options.owner, 0);
    EXPECT_EQ(about.owner, kOptions);
    // The dialog is made 50 units shorter, so the bottom row of buttons has to move up by the same
    // amount to stay inside it, while the Visit button keeps its place.
    EXPECT_EQ(options.heightDelta, -50);
    EXPECT_TRUE(options.destroyed && about.destroyed);
    for (int id : {oc::kRestoreDefaults, oc::kOk, oc::kCancel}) EXPECT_EQ(control(id).dy, -50) << id;
    EXPECT_EQ(control(oc::kVisit).dy, 0);

    const std::pair<int, const char*> captions[] = {
        {oc::kVideoModeGroup, "Video Mode"}, {oc::kUseDesktop, "Use Desktop Settings"},
        {oc::kSoundGroup, "Sound Control"},  {oc::kVolumeLabel, "Master Volume"},
        {oc::kEnableMusic, "Enable Music"},  {oc::kGraphicsGroup, "Graphics"},
        {oc::kGammaLabel, "Gamma Control:"}, {oc::kProductsGroup, "Products"},
        {oc::kMiscGroup, "Misc Options"},    {oc::kShowFps, "Show FPS"},
        {oc::kShowTime, "Show Time"},        {oc::k24h, "24h format"},
        {oc::k12h, "12h format"},            {oc::kExitOnMouseMove, "Exit on Mouse Move"},
        {oc::kAllMonitors, "All monitors"},
        {oc::kVisit, "Visit..."},            {oc::kAbout, "About..."},
        {oc::kRestoreDefaults, "Restore Defaults"}, {oc::kOk, "OK"},
        {oc::kCancel, "Cancel"},
        {oc::kProductsLabel, "Visit our official web-site for more great 3D screensavers"},
    };
    for (const auto& [id, caption] : captions) EXPECT_EQ(control(id).caption, caption) << id;
    EXPECT_EQ(about.title, "About");
    EXPECT_EQ(control(ac::kOk, kAbout).caption, "OK");
    EXPECT_EQ(control(ac::kFirstLine, kAbout).caption, "Veldmoor 3D Screensaver");
    EXPECT_EQ(control(ac::kFirstLine + 1, kAbout).caption, "");
    EXPECT_EQ(control(ac::kPicture, kAbout).picture.width, 70);
    EXPECT_EQ(control(oc::kPicture).picture.width, 208);
    EXPECT_EQ(control(oc::kPicture).picture.height, 150);

    const auto& list = control(oc::kModeList);
    ASSERT_EQ(list.items.size(), 10u);
    // The sign between the numbers is the Cyrillic letter U+0445, not a Latin x, so a search or
    // comparison with a typed x would fail.
    EXPECT_EQ(list.items[0], "800\u0445600\u044516");
    EXPECT_EQ(list.items[9], "1600\u04451200\u044532");
    // While the desktop mode is in use, the list has no selection and is disabled.
    EXPECT_EQ(list.selected, -1);
    EXPECT_FALSE(list.enabled);
    EXPECT_TRUE(control(oc::kUseDesktop).checked);
    EXPECT_EQ(control(oc::kVolume).maximum, 100);
    // The slider runs from 0 to 100 in steps of 0.04 gamma, so the shipped gamma of 3 is at 3 /
    // 0.04 = 75.
    EXPECT_EQ(control(oc::kGamma).position, 75);
    EXPECT_TRUE(stored().empty());  // Cancel saves nothing
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(Configure, RestoreDefaultsShowsTheShippedText) {
    // The record is first filled with values that mostly differ from the shipped ones, so that a
    // control left alone by Restore Defaults would show it.
    settings = Settings{};
    settings.useDesktopMode = false;
    settings.currRes = 1;
    settings.enableMusic = false;
    settings.showFps = true;
    settings.clock24h = true;
    settings.soundVolume = 7;
    settings.gamma = 1;
    run({click(oc::kRestoreDefaults), click(oc::kCancel)});
    // The default mode is selected in the list although the list stays disabled, because the
    // defaults also turn desktop mode on.
    EXPECT_EQ(control(oc::kModeList).selected, 3);
    EXPECT_FALSE(control(oc::kModeList).enabled);
    for (int id : {oc::kUseDesktop, oc::kEnableMusic, oc::kShowTime, oc::kExitOnMouseMove, oc::k12h})
        EXPECT_TRUE(control(id).checked) << id;
    for (int id : {oc::kShowFps, oc::k24h}) EXPECT_FALSE(control(id).checked) << id;
    EXPECT_EQ(control(oc::kVolume).position, 50);
    EXPECT_TRUE(control(oc::kVolume).enabled);
    EXPECT_EQ(control(oc::kGamma).position, 75);
    EXPECT_TRUE(control(oc::k12h).enabled);
}

TEST_F(Configure, GammaSliderPositionsAreStoredAsGamma) {
    // The registry holds whole numbers, so gamma is cut off, not rounded: position 70 is 2.8 and
    // is stored as 2. Position 150 is first limited to 100, which gives 4.
    const std::pair<int, std::uint32_t> cases[] = {{75, 3}, {100, 4}, {0, 0}, {70, 2}, {150, 4}};
    for (const auto& [position, storedGamma] : cases) {
        runMode = RunMode::Configure;
        toolkit = FakeDialogToolkit{};
        platform.registry.clear();
        run({{AK::MoveSlider, kOptions, oc::kGamma, position}, click(oc::kOk)});
        EXPECT_EQ(stored().at("Gamma:"), storedGamma) << position;
        // The record in memory keeps the fraction that the registry loses, so it still has 2.8 for
        // position 70.
        EXPECT_FLOAT_EQ(settings.gamma, std::min(position, 100) * 0.04f) << position;
    }
}

TEST_F(Configure, StoredValuesBeyondTheSlidersPutThemAtTheirEnds) {
    const struct {
        std::uint32_t gamma, volume;  // as stored
        // Gamma 5 would be position 125 and is limited to 100, while 2 is 2 / 0.04 = 50. The
        // largest 32-bit value checks that a huge number lands at the upper end and does not wrap
        // to a negative position.
        int gammaPosition, volumePosition;
    } cases[] = {{0xFFFFFFFF, 0xFFFFFFFF, 100, 100}, {5, 250, 100, 100}, {2, 37, 50, 37}, {0, 0, 0, 0}};
    for (const auto& c : cases) {
        platform.registry[std::string(kSettingsKey)] = {{"Gamma:", c.gamma}, {"Sound volume:", c.volume}};
        // The settings are loaded again because the dialog shows the record and does not read the
        // registry itself.
        loadSettings(settings, defaults, platform);
        runMode = RunMode::Configure;
        toolkit = FakeDialogToolkit{};
        run({click(oc::kOk)});
        EXPECT_EQ(control(oc::kGamma).position, c.gammaPosition) << c.gamma;
        EXPECT_EQ(control(oc::kVolume).position, c.volumePosition) << c.volume;
        // OK stores what the sliders show.
        EXPECT_EQ(stored().at("Gamma:"), static_cast<std::uint32_t>(c.gammaPosition * 0.04)) << c.gamma;
        EXPECT_EQ(stored().at("Sound volume:"), static_cast<std::uint32_t>(c.volumePosition)) << c.volume;
    }
}

TEST_F(Configure, OkWithMusicOffKeepsTheVolumeAndClearsTheUnusedFields) {
    // Turning the music off disables the volume slider, yet its position is still taken over and
    // saved, so the volume is there when music is turned on again.
    run({click(oc::kEnableMusic), {AK::MoveSlider, kOptions, oc::kVolume, 30}, click(oc::kOk)});
    EXPECT_FALSE(control(oc::kVolume).enabled);
    EXPECT_FALSE(control(oc::kVolumeLabel).enabled);
    EXPECT_FALSE(settings.enableMusic);
    EXPECT_FLOAT_EQ(settings.soundVolume, 30.0f);
    // Resolution 10 is the entry just past the ten listed modes 0 to 9 and stands for the desktop
    // mode.
    const std::pair<const char*, std::uint32_t> expected[] = {
        {"Resolution:", 10}, {"Gamma:", 3},         {"Fps:", 0},          {"Clock:", 1},
        {"ExitMM:", 1},      {"Enable sound:", 0},  {"Enable music:", 0}, {"Music volume:", 0},
        {"Sound volume:", 30}, {"Usemon:", 1},      {"Style24h:", 0},  {"Max fps:", 60},
        {"Monitors:", 0},
    };
    // Together with the loop below, the count shows that no value outside the table was written.
    EXPECT_EQ(stored().size(), 13u);
    for (const auto& [name, value] : expected) EXPECT_EQ(stored().at(name), value) << name;
    // The desktop entry takes its width and height from the desktop but has a depth of 16,
    // although the fake desktop reports 24.
    EXPECT_EQ(settings.modes[10], (DisplayMode{1600, 900, 16}));
}

TEST_F(Configure, ACheckBoxClickedTwiceRestoresRecordAndBox) {
    struct Case {
        int box;
        int dependent;
        // A pointer to member lets one loop body read and restore a different flag for each case.
        bool Settings::*field;
    };
    const Case cases[] = {
        {oc::kEnableMusic, oc::kVolume, &Settings::enableMusic},
        {oc::kUseDesktop, oc::kModeList, &Settings::useDesktopMode},
        {oc::kShowTime, oc::k24h, &Settings::showTime},
    };
    for (const Case& c : cases) {
        toolkit = FakeDialogToolkit{};
        runMode = RunMode::Configure;
        const bool before = settings.*c.field;
        run({click(c.box), click(c.box), click(oc::kCancel)});
        // The second click has to undo the first completely, in the record as well as on the
        // control.
        EXPECT_EQ(settings.*c.field, before) << c.box;
        EXPECT_EQ(control(c.box).checked, before) << c.box;
        toolkit = FakeDialogToolkit{};
        runMode = RunMode::Configure;
        run({click(c.box), click(oc::kCancel)});
        // Cancel does not roll the record back: the changed flag remains in memory and only the
        // registry is left alone.
        EXPECT_EQ(settings.*c.field, !before) << c.box;
        // The mode list works the other way round from the other two: it is enabled when its box
        // is off. After one click the flag is !before, so the list is enabled exactly when before
        // was true.
        const bool dependentEnabled = c.box == oc::kUseDesktop ? before : !before;
        EXPECT_EQ(control(c.dependent).enabled, dependentEnabled) << c.box;
        // The flag is put back by hand because the record outlives the run and the next case would
        // start from the changed value.
        settings.*c.field = before;
    }
}

TEST_F(Configure, AllMonitorsShowsAndStoresTheMonitorsChoiceAndRestoreDefaultsClearsIt) {
    for (int before : {0, 1}) {
        toolkit = FakeDialogToolkit{};
        runMode = RunMode::Configure;
        platform.registry.clear();
        settings.monitors = before;
        settings.maxFps = 24;
        run({click(oc::kAllMonitors), click(oc::kOk)});
        // One click flips the choice between 0 and 1, so 1 - before is expected from either start.
        EXPECT_EQ(settings.monitors, 1 - before);
        EXPECT_EQ(stored().at("Monitors:"), static_cast<std::uint32_t>(1 - before));
        EXPECT_EQ(stored().at("Max fps:"), 24u) << "no control of its own: kept as it was";
    }
    toolkit = FakeDialogToolkit{};
    runMode = RunMode::Configure;
    settings.monitors = 1;
    settings.maxFps = 24;
    run({click(oc::kRestoreDefaults), click(oc::kCancel)});
    EXPECT_FALSE(control(oc::kAllMonitors).checked);
    EXPECT_EQ(settings.monitors, 0);
    // Restore Defaults also resets the frame limit, which has no control, so a value of 24 does
    // not survive it.
    EXPECT_EQ(settings.maxFps, 60);
}

TEST_F(Configure, OkWithDesktopOffAndNoSelectionStoresTheFirstMode) {
    run({click(oc::kUseDesktop), click(oc::kOk)});
    // Without a selection the list reports -1, which must not reach the registry; the first mode
    // is stored instead.
    EXPECT_EQ(settings.currRes, 0);
    EXPECT_EQ(stored().at("Resolution:"), 0u);
    EXPECT_EQ(stored().at("Usemon:"), 0u);

    runMode = RunMode::Configure;
    toolkit = FakeDialogToolkit{};
    // Desktop mode is still off from the first run, so the list can be used without another click
    // on the box.
    run({{AK::ChooseListItem, kOptions, oc::kModeList, 5}, click(oc::kOk)});
    EXPECT_EQ(stored().at("Resolution:"), 5u);
}

TEST_F(Configure, VisitOpensOnlyWebAddresses) {
    // Only the http and https schemes are opened, in upper or lower case. Other schemes, text that
    // looks like a command line option and an empty address open nothing.
    const std::pair<const char*, bool> cases[] = {
        {"https://veldmoor3d.example/", true}, {"HTTP://example.org/x", true},
        {"file:///etc/passwd", false},          {"javascript:alert(1)", false},
        {"--help", false},                      {"", false},
    };
    for (const auto& [address, opens] : cases) {
        platform.openedUrls.clear();
        runMode = RunMode::Configure;
        toolkit = FakeDialogToolkit{};
        webSite = address;
        run({click(oc::kVisit), click(oc::kCancel)});
        EXPECT_EQ(platform.openedUrls.size(), opens ? 1u : 0u) << address;
    }
}

TEST_F(Configure, AboutBoxOpensAndClosesWhileTheDialogRuns) {
    // The box is closed once by its button and once by its window frame, and has to open again
    // after both. The last Cancel arrives while the box is open and still ends the whole mode.
    run({click(oc::kAbout), click(ac::kOk, kAbout), click(oc::kAbout), {AK::Close, kAbout}, click(oc::kAbout),
         click(oc::kCancel)});
    EXPECT_FALSE(toolkit.exhausted);
    EXPECT_EQ(runMode, RunMode::Exit);
    EXPECT_TRUE(toolkit.dialogs[1].destroyed);

    runMode = RunMode::Configure;
    toolkit = FakeDialogToolkit{};
    toolkit.actions = {click(oc::kAbout), click(ac::kOk, kAbout), click(oc::kAbout)};
    // Stop after three events to look at the box while the dialog still runs.
    ConfigureContext c{platform, toolkit, settings, defaults, text, webSite, runMode};
    // The options dialog has to be created first so that the ids match kOptions and kAbout in the
    // script.
    c.options = toolkit.createDialog(optionsDialogSpec(), 0);
    c.about = toolkit.createDialog(aboutDialogSpec(), c.options);
    DialogEvent event;
    std::vector<bool> visible;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(toolkit.waitDialogEvent(event, 0));
        // Events are passed on by dialog id, since each dialog has its own procedure and control
        // numbers are meaningful only within one dialog.
        if (event.dialog == c.about) aboutDialogProcedure(c, event); else optionsDialogProcedure(c, event);
        visible.push_back(toolkit.dialogs[1].visible);
    }
    // The box is one window that is shown and hidden, not created anew, so index 1 is valid
    // throughout.
    EXPECT_EQ(visible, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(runMode, RunMode::Configure);
}

TEST_F(Configure, CloseAndQuitEndWithoutSaving) {
    for (AK kind : {AK::Close, AK::Quit}) {
        runMode = RunMode::Configure;
        toolkit = FakeDialogToolkit{};
        // Changing an option first makes sure there is something that could wrongly be saved.
        run({click(oc::kShowFps), {kind, kOptions}});
        EXPECT_EQ(runMode, RunMode::Exit);
        EXPECT_FALSE(toolkit.exhausted);
        EXPECT_TRUE(stored().empty());
    }
}

TEST_F(Configure, TheLoopWaitsForTheToolkitAndNeverSleepsOnItsOwn) {
    Action cancel = click(oc::kCancel);
    // The fake lets 150 waits pass without an event before it delivers the click, so the loop has
    // to come back and wait again each time.
    cancel.idleBefore = 150;
    run({cancel});
    EXPECT_EQ(runMode, RunMode::Exit);
    // That makes 150 empty waits and one with the click, 151 in all. The timeout of -1 means
    // waiting without a limit, so the idle dialog does not poll.
    EXPECT_EQ(toolkit.waitTimeouts, std::vector<int>(151, -1));
    EXPECT_EQ(platform.millisecondTimer, 0u);
}

TEST_F(Configure, ADialogThatCannotBeCreatedEndsTheMode) {
    toolkit.refuseDialogs = true;
    // The failure is reported by the return value, and the run mode is also set to Exit so that a
    // caller looping on it does not stay in Configure.
    EXPECT_FALSE(runConfigure(platform, toolkit, settings, defaults, text, webSite, runMode));
    EXPECT_EQ(runMode, RunMode::Exit);
    EXPECT_TRUE(toolkit.dialogs.empty());
}

}  // namespace
}  // namespace veldmoor
