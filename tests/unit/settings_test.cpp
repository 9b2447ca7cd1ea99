/*
 * Checks how settings travel between the shipped defaults text, the registry and the Settings
 * record, and that the embedded texts hold the keys the program asks for. ShippedPlatform serves
 * the embedded resources; FilePlatform also keeps the registry in a file, so a second object on
 * the same path plays the part of the next process. A DefaultsTable has to be filled from the
 * platform before loadSettings can use it. Problems show up in the platform's message list, which
 * is why several tests expect it to be empty.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "assets/custom_data.h"
#include "config/settings.h"
#include "config/ui_text.h"
#include "platform/fake/fake_platform.h"
#include "platform/posix/registry_file.h"
#include "resources/embedded_resources.h"
#include "tests/support/temp_dir.h"

namespace veldmoor {
namespace {

// A fake platform carrying the executable's own resources.
struct ShippedPlatform : FakePlatform {
    ShippedPlatform() {
        // Entries without data are left out, so looking them up finds nothing rather than an empty
        // resource.
        for (const EmbeddedResource& r : embeddedResources())
            if (r.data) resources[{r.type, r.number}] = std::vector<std::uint8_t>(r.data, r.data + r.size);
    }
};

// The registry of the fake platform kept in a settings file, as on Linux.
struct FilePlatform : ShippedPlatform {
    explicit FilePlatform(const std::filesystem::path& path) : file(path) {}
    // With these three overrides the registry map inherited from FakePlatform is bypassed. Tests
    // on this platform have to look at file and not at registry.
    bool registryKeyExists(std::string_view key) override { return file.keyExists(key); }
    std::optional<std::uint32_t> registryReadDword(std::string_view key, std::string_view name) override {
        return file.readDword(key, name);
    }
    bool registryWriteDword(std::string_view key, std::string_view name, std::uint32_t value) override {
        return file.writeDword(key, name, value);
    }
    RegistryFile file;
};

DefaultsTable shippedDefaults(Platform& platform) {
    DefaultsTable table;
    loadDefaultsText(table, customData(platform, kDefaultSettingsResource), platform);
    return table;
}

// The order is that of expected[] in the first-start test, which walks both arrays with one index.
// The colon is part of each name.
const char* const kValueNames[] = {"Resolution:",   "Gamma:",        "Fps:",         "Clock:",
                                   "ExitMM:",       "Enable sound:", "Enable music:", "Music volume:",
                                   "Sound volume:", "Usemon:",       "Style24h:",     "Max fps:",
                                   "Monitors:"};

TEST(Settings, FirstStartWritesTheShippedDefaultsThenSelectsTheDesktopMode) {
    ShippedPlatform platform;
    // The registry has no settings key yet, which is what makes loadSettings write the defaults.
    // The desktop mode lands in slot 10 with a depth of 16, although the desktop reports 24.
    platform.desktop = {1920, 1080, 24};
    const DefaultsTable defaults = shippedDefaults(platform);
    Settings settings;
    loadSettings(settings, defaults, platform);
    EXPECT_TRUE(platform.messages.empty());

    // The stored resolution stays 3 while currRes becomes 10: "Usemon:" is 1, so the desktop mode
    // wins for this run without changing what was written.
    const std::uint32_t expected[] = {3, 3, 0, 1, 1, 1, 1, 50, 50, 1, 0, 60, 0};
    const auto& stored = platform.registry[std::string(kSettingsKey)];
    EXPECT_EQ(stored.size(), 13u);
    for (int i = 0; i < 13; ++i) EXPECT_EQ(stored.at(kValueNames[i]), expected[i]) << kValueNames[i];

    EXPECT_EQ(settings.currRes, 10);
    EXPECT_EQ(settings.modes[10], (DisplayMode{1920, 1080, 16}));
    EXPECT_EQ(settings.modes[3], (DisplayMode{1024, 768, 32}));
    EXPECT_FLOAT_EQ(settings.gamma, 3.0f);
    EXPECT_FLOAT_EQ(settings.soundVolume, 50.0f);
    EXPECT_TRUE(settings.enableMusic);
    EXPECT_FALSE(settings.clock24h);
    EXPECT_EQ(defaultValue(defaults, "main_web_site_url", platform).rfind("https://", 0), 0u);
}

TEST(Settings, StoredValuesAreConvertedAndMissingOnesKeepTheirBuiltInValues) {
    struct Case {
        std::map<std::string, std::uint32_t> values;
        int currRes;
        float gamma;
        bool showTime;
        float soundVolume;
        // These two initialisers equal the built-in values, so cases that do not mention the frame
        // cap or the monitors expect 60 and 0.
        int maxFps = 60;
        int monitors = 0;
    };
    // With "Usemon:" at 0 a stored resolution counts only if its slot is filled: 9 is kept, while
    // 10, 11 and 0xFFFFFFFF fall back to 0. With "Usemon:" at 1, or missing, the result is slot 10
    // whatever is stored. Any "Clock:" value but 0 means true, as 7 shows. The frame cap accepts 0
    // to 1000, and 1001 gives 60; a monitors value other than 0 or 1 gives 0.
    const Case cases[] = {
        {{{"Usemon:", 0}, {"Resolution:", 5}, {"Gamma:", 2}, {"Clock:", 7}, {"Sound volume:", 80}}, 5, 2.0f, true, 80.0f},
        {{{"Usemon:", 1}, {"Resolution:", 5}}, 10, 3.0f, true, 1.0f},
        {{{"Usemon:", 0}, {"Resolution:", 11}, {"Clock:", 0}}, 0, 3.0f, false, 1.0f},
        {{{"Usemon:", 0}, {"Resolution:", 0xFFFFFFFF}}, 0, 3.0f, true, 1.0f},
        {{{"Usemon:", 0}, {"Resolution:", 10}}, 0, 3.0f, true, 1.0f},  // slot 10 is empty without the desktop mode
        {{{"Usemon:", 0}, {"Resolution:", 9}}, 9, 3.0f, true, 1.0f},
        {{}, 10, 3.0f, true, 1.0f},  // an empty key: built-in values, desktop mode on
        // The frame cap and the monitors choice: stored, out of range, at the limits.
        {{{"Max fps:", 24}, {"Monitors:", 1}}, 10, 3.0f, true, 1.0f, 24, 1},
        {{{"Max fps:", 0}, {"Monitors:", 0}}, 10, 3.0f, true, 1.0f, 0, 0},
        {{{"Max fps:", 1000}}, 10, 3.0f, true, 1.0f, 1000, 0},
        {{{"Max fps:", 1001}, {"Monitors:", 2}}, 10, 3.0f, true, 1.0f, 60, 0},
        {{{"Max fps:", 0xFFFFFFFF}, {"Monitors:", 0xFFFFFFFF}}, 10, 3.0f, true, 1.0f, 60, 0},
    };
    for (const Case& c : cases) {
        FakePlatform platform;
        // Assigning the map creates the key even when it has no values, so this is not a first
        // start. Missing values then come from the built-in ones, such as a sound volume of 1, and
        // not from the shipped 50.
        platform.registry[std::string(kSettingsKey)] = c.values;
        DefaultsTable noDefaults;
        Settings settings;
        settings.gamma = 0.5f;  // whatever the record held before, missing values read as built in
        settings.showTime = !c.showTime;
        settings.soundVolume = 99;
        settings.maxFps = 7;
        // The opposite of the expected value, so a setting that loadSettings left alone would be
        // noticed.
        settings.monitors = 1 - c.monitors;
        loadSettings(settings, noDefaults, platform);
        EXPECT_EQ(settings.currRes, c.currRes);
        EXPECT_FLOAT_EQ(settings.gamma, c.gamma);
        EXPECT_EQ(settings.showTime, c.showTime);
        EXPECT_FLOAT_EQ(settings.soundVolume, c.soundVolume);
        EXPECT_EQ(settings.maxFps, c.maxFps);
        EXPECT_EQ(settings.monitors, c.monitors);
        EXPECT_TRUE(platform.messages.empty());
    }
}

TEST(Settings, SavedValuesAreTruncatedAndReadBackByTheNextProcess) {
    test::TempDir dir;
    const auto path = dir.path() / "veldmoor3d" / "settings.reg";
    {
        // The block ends this platform's life before the second one opens the path, so values can
        // pass between them only through the file. The test does not create the veldmoor3d
        // directory itself, so saving has to.
        FilePlatform first(path);
        const DefaultsTable defaults = shippedDefaults(first);
        Settings settings;
        loadSettings(settings, defaults, first);
        settings.gamma = 2.8f;
        settings.soundVolume = 37.9f;
        // Without this the next load would select slot 10 again and the saved 7 would not show.
        settings.useDesktopMode = false;
        settings.currRes = 7;
        settings.showFps = true;
        settings.maxFps = 24;
        settings.monitors = 1;
        // The registry holds whole numbers, so the fraction is cut off and not rounded: 2.8 is
        // stored as 2 and 37.9 as 37.
        saveSettings(settings, first);
    }
    FilePlatform second(path);
    const DefaultsTable defaults = shippedDefaults(second);
    Settings settings;
    loadSettings(settings, defaults, second);
    EXPECT_FLOAT_EQ(settings.gamma, 2.0f);
    EXPECT_FLOAT_EQ(settings.soundVolume, 37.0f);
    EXPECT_EQ(settings.currRes, 7);
    EXPECT_TRUE(settings.showFps);
    EXPECT_FALSE(settings.useDesktopMode);
    EXPECT_EQ(settings.maxFps, 24);
    EXPECT_EQ(settings.monitors, 1);
    EXPECT_EQ(second.file.readDword(kSettingsKey, "Gamma:"), 2u);
}

TEST(Settings, AMalformedFileGivesTheDefaultsWrittenBackAndIsKept) {
    test::TempDir dir;
    const auto path = dir.path() / "settings.reg";
    // The unnamed stream closes at the end of this statement, so the text is on disk before
    // FilePlatform opens the file.
    std::ofstream(path) << "this is not a registry file\n";
    FilePlatform platform(path);
    const DefaultsTable defaults = shippedDefaults(platform);
    Settings settings;
    // A value unlike the shipped 50, so the check below cannot pass on what the record already
    // held.
    settings.soundVolume = 5;
    loadSettings(settings, defaults, platform);
    EXPECT_FLOAT_EQ(settings.soundVolume, 50.0f);
    // readDword returns an optional, so this tests that the value is present; a stored 0 passes
    // too.
    for (const char* name : kValueNames) EXPECT_TRUE(platform.file.readDword(kSettingsKey, name)) << name;
    // The unreadable text is set aside under a new name instead of being overwritten by the
    // defaults.
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "settings.reg.bad"));
}

TEST(Settings, ShippedTextsAreEmbeddedWithEveryKeyTheProgramAsks) {
    ShippedPlatform platform;
    const auto defaultsText = customData(platform, kDefaultSettingsResource);
    const auto uiBytes = customData(platform, kUiTextResource);
    ASSERT_FALSE(defaultsText.empty());
    ASSERT_GE(uiBytes.size(), 3u);
    // A resource number that does not exist gives empty data, not an error.
    EXPECT_TRUE(customData(platform, 157).empty());
    // These three bytes are the UTF-8 byte order mark, so loadUiText is handed the text with the
    // mark still in front.
    EXPECT_EQ(uiBytes[0], 0xEF);
    EXPECT_EQ(uiBytes[1], 0xBB);
    EXPECT_EQ(uiBytes[2], 0xBF);
    EXPECT_EQ(defaultsText.back(), '\n');
    EXPECT_EQ(defaultsText[defaultsText.size() - 2], '\r');

    const DefaultsTable defaults = shippedDefaults(platform);
    // The returned values are dropped on purpose: the lookups matter for the message list, checked
    // after the captions.
    for (const char* key : {"Music", "ShowTime", "ShowFPS", "UseDktpSet", "ExitOnMouseMove", "DigClock_24H",
                            "MusicVolume", "SFX", "CurrRes", "Gamma", "main_web_site_url"})
        defaultValue(defaults, key, platform);
    UiText text;
    loadUiText(text, uiBytes, platform);
    const std::pair<const char*, const char*> captions[] = {
        {"video_mode_selection", "Video Mode"},
        {"use_desktop_settings", "Use Desktop Settings"},
        {"sound_control", "Sound Control"},
        {"master_volume:", "Master Volume"},
        {"enable_music", "Enable Music"},
        {"graphics", "Graphics"},
        {"gamma_control:", "Gamma Control:"},
        {"products", "Products"},
        {"visit_our_official_web-site_for_more_great_3D_screensavers",
         "Visit our official web-site for more great 3D screensavers"},
        {"misc_options", "Misc Options"},
        {"show_fps", "Show FPS"},
        {"show_time", "Show Time"},
        {"24h_style", "24h format"},
        {"12h_style", "12h format"},
        {"exit_on_mouse_move", "Exit on Mouse Move"},
        {"all_monitors", "All monitors"},
        {"visit...", "Visit..."},
        {"about", "About"},
        {"restore_defaults", "Restore Defaults"},
        {"ok", "OK"},
        {"cancel", "Cancel"},
        {"fullscreen_antialiasing", ""},
        {"screensaver_configuration", "Veldmoor 3D Screensaver Configuration"},
        {"screensaver_name", "Veldmoor 3D Screensaver"},
    };
    // An empty caption is a valid entry, as for "fullscreen_antialiasing".
    for (const auto& [key, caption] : captions) EXPECT_EQ(uiTextUtf8(text, key, platform), caption) << key;
    // The streamed part is evaluated only on failure, when the list has a first message to show.
    EXPECT_TRUE(platform.messages.empty()) << platform.messages[0].text;
    EXPECT_EQ(text.aboutLines[0], u"Veldmoor 3D Screensaver");
    // Blank lines of the about text keep their place as empty entries, so the index of a line is
    // its position in the text.
    EXPECT_EQ(text.aboutLines[1], u"");
    EXPECT_EQ(text.aboutLines[4], u"");
    EXPECT_FALSE(text.aboutLines[6].empty());
    EXPECT_TRUE(text.aboutLines[7].empty());
}

}  // namespace
}  // namespace veldmoor
