/*
 * Moves the settings record between memory, the registry and the default table. loadSettings reads
 * the registry key if it exists; otherwise it takes the defaults and writes them out, so that the
 * next start finds the key. Both ways end in the same final step, which makes currRes agree with
 * the desktop setting. saveSettings writes the same value names that loadSettings reads, so a name
 * has to be changed in both.
 */
#include "config/settings.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace veldmoor {
namespace {

// Floats are stored truncated toward zero and read back as unsigned integers.
std::uint32_t storedFloat(float value) {
    // Values between -1 and 0 pass this test and truncate to 0 below.
    if (!(value > -1.0f)) return 0;  // negatives and NaN
    // As a float this limit rounds to 4294967296; the next float below it is 4294967040, which
    // fits in 32 bits. A gamma of 1.2 is stored as 1.
    if (value >= 4294967295.0f) return 4294967295u;
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(value));
}

}  // namespace

// Each lookup of a missing key shows a message box and yields 0 or false. One key, "Music", sets
// both enable flags, and "MusicVolume" sets both volumes.
void resetToDefaults(Settings& s, const DefaultsTable& d, Platform& p) {
    s.currRes = defaultInt(d, "CurrRes", p);
    s.gamma = static_cast<float>(defaultInt(d, "Gamma", p));
    s.showFps = defaultInt(d, "ShowFPS", p) != 0;
    s.showTime = defaultInt(d, "ShowTime", p) != 0;
    s.exitOnMouseMove = defaultInt(d, "ExitOnMouseMove", p) != 0;
    s.enableSound = defaultInt(d, "Music", p) != 0;
    s.enableMusic = defaultInt(d, "Music", p) != 0;
    s.musicVolume = static_cast<float>(defaultInt(d, "MusicVolume", p));
    s.soundVolume = s.musicVolume;
    s.useDesktopMode = defaultInt(d, "UseDktpSet", p) != 0;
    s.clock24h = defaultInt(d, "DigClock_24H", p) != 0;
    // These two fields are not looked up in the default table, so they return to the values built
    // into Settings.
    const Settings builtIn{};
    s.maxFps = builtIn.maxFps;
    s.monitors = builtIn.monitors;
    // The full-screen run indexes modes with currRes: keep it inside the table.
    if (s.currRes < 0 || s.currRes > kDesktopModeSlot) s.currRes = 0;
}

// Asks for the screen size on each call, so the slot follows a changed desktop. useDesktopMode is
// not looked at here: callers test it first.
void applyDesktopMode(Settings& settings, Platform& platform) {
    const ScreenMode screen = platform.primaryScreenSize();
    settings.modes[kDesktopModeSlot] = {screen.width, screen.height, 16};
    settings.currRes = kDesktopModeSlot;
}

void loadSettings(Settings& s, const DefaultsTable& defaults, Platform& p) {
    if (!p.registryKeyExists(kSettingsKey)) {
        resetToDefaults(s, defaults, p);
        saveSettings(s, p);
    } else {
        // A value that is missing or of another type reads as the field's built-in value.
        const Settings builtIn{};
        auto read = [&](std::string_view name) { return p.registryReadDword(kSettingsKey, name); };
        auto readBool = [&](std::string_view name, bool& field, bool fallback) {
            const auto v = read(name);
            field = v ? *v != 0 : fallback;
        };
        auto readFloat = [&](std::string_view name, float& field, float fallback) {
            const auto v = read(name);
            field = v ? static_cast<float>(*v) : fallback;
        };
        const auto resolution = read("Resolution:");
        // The registry holds the index unsigned; the cast turns 4294967295 into -1, which the
        // range check below makes 0.
        const auto index = resolution ? static_cast<std::int32_t>(*resolution) : builtIn.currRes;
        s.currRes = index >= 0 && index <= kDesktopModeSlot ? index : 0;
        readFloat("Gamma:", s.gamma, builtIn.gamma);
        readBool("Fps:", s.showFps, builtIn.showFps);
        readBool("Clock:", s.showTime, builtIn.showTime);
        readBool("ExitMM:", s.exitOnMouseMove, builtIn.exitOnMouseMove);
        readBool("Enable sound:", s.enableSound, builtIn.enableSound);
        readBool("Enable music:", s.enableMusic, builtIn.enableMusic);
        readFloat("Music volume:", s.musicVolume, builtIn.musicVolume);
        readFloat("Sound volume:", s.soundVolume, builtIn.soundVolume);
        readBool("Usemon:", s.useDesktopMode, builtIn.useDesktopMode);
        readBool("Style24h:", s.clock24h, builtIn.clock24h);
        const auto maxFps = read("Max fps:");
        // Compared while still unsigned, so a huge value cannot turn negative in the cast. One
        // above the limit gives the built-in value, whereas saveSettings clamps to the limit.
        s.maxFps = maxFps && *maxFps <= static_cast<std::uint32_t>(kMaxFpsLimit) ? static_cast<int>(*maxFps) : builtIn.maxFps;
        const auto monitors = read("Monitors:");
        s.monitors = monitors && *monitors <= 1 ? static_cast<int>(*monitors) : builtIn.monitors;
    }
    // Slot 10 holds a mode only in desktop mode: without it, 10 is out of range too.
    if (!s.useDesktopMode && s.currRes >= kFixedModeCount) s.currRes = 0;
    // Replaces whatever index was read. The screen size itself is not kept in the registry, so the
    // slot has to be filled again on each load.
    if (s.useDesktopMode) applyDesktopMode(s, p);
}

// The colon is part of each value name. Flags are written as 1 or 0, though on reading any nonzero
// number counts as true.
void saveSettings(const Settings& s, Platform& p) {
    auto write = [&](std::string_view name, std::uint32_t value) { p.registryWriteDword(kSettingsKey, name, value); };
    write("Resolution:", static_cast<std::uint32_t>(s.currRes));
    write("Gamma:", storedFloat(s.gamma));
    write("Fps:", s.showFps ? 1 : 0);
    write("Clock:", s.showTime ? 1 : 0);
    write("ExitMM:", s.exitOnMouseMove ? 1 : 0);
    write("Enable sound:", s.enableSound ? 1 : 0);
    write("Enable music:", s.enableMusic ? 1 : 0);
    write("Music volume:", storedFloat(s.musicVolume));
    write("Sound volume:", storedFloat(s.soundVolume));
    write("Usemon:", s.useDesktopMode ? 1 : 0);
    write("Style24h:", s.clock24h ? 1 : 0);
    write("Max fps:", static_cast<std::uint32_t>(std::clamp(s.maxFps, 0, kMaxFpsLimit)));
    write("Monitors:", s.monitors == 1 ? 1 : 0);
}

}  // namespace veldmoor
