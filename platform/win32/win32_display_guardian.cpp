/*
 * Reads and restores the primary screen's gamma ramp and display mode, and runs the process that
 * does so on behalf of another one. runWin32DisplayGuardian wraps an inherited pipe handle in a
 * read function and passes it with a Win32GuardedDisplay to runDisplayGuardian, then closes the
 * pipe. Output 0 is the sole output accepted.
 */
#include "platform/win32/win32_display_guardian.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace veldmoor {

std::optional<DeviceRamp> Win32GuardedDisplay::readRamp(std::uint64_t output) {
    if (output != 0) return std::nullopt;
    WORD table[3][256];
    HDC screen = GetDC(nullptr);
    const BOOL read = screen && GetDeviceGammaRamp(screen, table);
    if (screen) ReleaseDC(nullptr, screen);
    if (!read) return std::nullopt;
    DeviceRamp ramp{0, {}};
    // Flattens the table to 768 entries, 256 for each channel in the order red, green, blue.
    // writeRamp relies on the same layout.
    for (const auto& channel : table) ramp.entries.insert(ramp.entries.end(), std::begin(channel), std::end(channel));
    return ramp;
}

bool Win32GuardedDisplay::writeRamp(const DeviceRamp& ramp) {
    if (ramp.output != 0 || ramp.entries.size() != 3 * 256) return false;
    WORD table[3][256];
    // Entry 300 goes to table[1][44], in the green channel.
    for (std::size_t i = 0; i < ramp.entries.size(); ++i) table[i / 256][i % 256] = ramp.entries[i];
    HDC screen = GetDC(nullptr);
    const BOOL set = screen && SetDeviceGammaRamp(screen, table);
    if (screen) ReleaseDC(nullptr, screen);
    return set != FALSE;
}

std::optional<DeviceMode> Win32GuardedDisplay::readMode(std::uint64_t output) {
    DEVMODEW current{};
    current.dmSize = sizeof(current);
    if (output != 0 || !EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &current)) return std::nullopt;
    DeviceMode mode;
    mode.width = static_cast<int>(current.dmPelsWidth);
    mode.height = static_cast<int>(current.dmPelsHeight);
    return mode;
}

bool Win32GuardedDisplay::restoreMode(const DeviceMode& original) {
    // The saver's change was temporary: the settings in the registry are the desktop's.
    ChangeDisplaySettingsW(nullptr, 0);
    const std::optional<DeviceMode> now = readMode(0);
    if (now && now->width == original.width && now->height == original.height) return true;
    // The registry's mode has another size, so the recorded size is requested explicitly. dmFields
    // names width and height alone, which leaves the other settings to the driver.
    DEVMODEW wanted{};
    wanted.dmSize = sizeof(wanted);
    wanted.dmPelsWidth = static_cast<DWORD>(original.width);
    wanted.dmPelsHeight = static_cast<DWORD>(original.height);
    wanted.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    return ChangeDisplaySettingsW(&wanted, 0) == DISP_CHANGE_SUCCESSFUL;
}

int runWin32DisplayGuardian(std::string_view handleText) {
    const std::string text(handleText);
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    // The whole text must be a decimal number other than zero: "128" is accepted, while "128x" and
    // "0" return 2. An inherited handle has the same value in both processes, so the number can be
    // used directly.
    if (text.empty() || !end || *end != '\0' || value == 0) return 2;
    HANDLE pipe = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(value));
    Win32GuardedDisplay display;
    const GuardianOutcome outcome = runDisplayGuardian(
        [pipe](std::uint8_t* buffer, std::size_t size) -> long {
            DWORD got = 0;
            // A closed write end (the run ended, or died) reads as an error: the end.
            if (!ReadFile(pipe, buffer, static_cast<DWORD>(size), &got, nullptr)) return 0;
            return static_cast<long>(got);
        },
        display);
    CloseHandle(pipe);
    const std::string summary = outcome.summary();
    if (!summary.empty()) std::fprintf(stderr, "veldmoor3d: %s\n", summary.c_str());
    return 0;
}

}  // namespace veldmoor
