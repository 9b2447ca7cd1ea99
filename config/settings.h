// The settings record: display modes and the chosen one, gamma, overlay switches, the
// mouse exit rule, music and its volume. Loaded from the registry key at every start
// (on the first start filled from the default-settings text and written back) and
// saved by the Options dialog.
#pragma once

#include <array>
#include <string_view>

#include "config/defaults_table.h"
#include "platform/platform.h"

namespace veldmoor {

// The key under the current user that holds the values: the eleven of the original
// saver, then ours (Max fps, Monitors), which older settings files do not have.
constexpr std::string_view kSettingsKey = "Software\\BRAMBLIX Studio\\Veldmoor 3D Screensaver";

// Slot of `modes` that holds the desktop mode while useDesktopMode is on.
constexpr int kDesktopModeSlot = 10;
// The fixed modes occupy slots 0 to 9.
constexpr int kFixedModeCount = 10;

struct DisplayMode {
    int width = 0;
    int height = 0;
    int bits = 0;
    bool operator==(const DisplayMode&) const = default;
};

struct Settings {
    std::array<DisplayMode, 20> modes{{
        {800, 600, 16}, {800, 600, 32}, {1024, 768, 16}, {1024, 768, 32}, {1280, 1024, 16},
        {1280, 1024, 32}, {1152, 864, 16}, {1152, 864, 32}, {1600, 1200, 16}, {1600, 1200, 32},
    }};
    int currRes = 0;  // index into modes; always 0..10
    float gamma = 3.0f;
    bool showFps = false;
    bool showTime = true;
    bool exitOnMouseMove = true;
    bool enableSound = false;  // stored and loaded only
    bool enableMusic = false;
    float musicVolume = 1.0f;  // stored and loaded only
    float soundVolume = 1.0f;  // 0..100
    bool useDesktopMode = true;
    bool clock24h = false;
    int maxFps = 60;   // frame cap of the full-screen run, 0..1000; 0: as fast as possible
    int monitors = 0;  // 0: the flight on the primary monitor, the others black; 1: on every one
};

// The largest frame cap a settings file or --max-fps may ask for.
constexpr int kMaxFpsLimit = 1000;

// Fills the eleven stored fields from the default-settings table (modes untouched); the
// frame cap and the monitors choice, which the table does not hold, get their built-in
// values.
void resetToDefaults(Settings& settings, const DefaultsTable& defaults, Platform& platform);

// Reads the stored values from the registry key; when the key is missing (first start)
// applies the defaults and writes them. A value that is missing or not a DWORD keeps
// the field's built-in value; a stored resolution outside 0..10 (or 10 with the desktop
// mode off, since slot 10 is then empty) reads as 0, a frame cap above 1000 and a
// monitors choice other than 0 or 1 as their built-in values. Then applies the desktop
// mode when it is on.
void loadSettings(Settings& settings, const DefaultsTable& defaults, Platform& platform);

// Writes the values in their fixed order (the eleven, then Max fps and Monitors); write
// failures are ignored.
void saveSettings(const Settings& settings, Platform& platform);

// Puts the primary screen's size (16 bits) into slot 10 and selects it.
void applyDesktopMode(Settings& settings, Platform& platform);

}  // namespace veldmoor
