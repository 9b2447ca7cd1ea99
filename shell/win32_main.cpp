// The Windows saver's entry: our long options, then the screensaver's own start-up order
// and the run mode chosen by the command line (/c the Options dialog, /s the flight, /p the preview).
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config/options_dialog.h"
#include "platform/win32/win32_audio.h"
#include "platform/win32/win32_dialog_toolkit.h"
#include "platform/win32/win32_display_guardian.h"
#include "platform/win32/win32_platform.h"
#include "platform/win32/win32_preview_host.h"
#include "shell/command_line.h"
#include "shell/full_screen.h"
#include "shell/preview.h"
#include "shell/run_options.h"
#include "shell/runtime.h"

namespace {

using namespace veldmoor;

// The resources the saver carries, as the resource script lists them.
struct ResourceId {
    const char* type;
    int number;
};
// Type and number together identify a resource and also make its file name: Bitmap with 143
// becomes Bitmap-143.bin.
constexpr ResourceId kResources[] = {
    {"CustomData", 151}, {"CustomData", 155}, {"MediaData", 148}, {"MediaData", 150}, {"CustomData", 156},
    {"CustomData", 158}, {"CustomData", 159}, {"CustomData", 160}, {"CustomData", 161},
    {"Bitmap", 142},     {"Bitmap", 143},     {"Bitmap", 144},
};

// Writes each listed resource the platform can find to its own file in folder. The result is the
// process exit code: 1 at the first file that cannot be written, leaving the earlier ones in
// place, otherwise 0.
int exportResources(Platform& platform, const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    for (const ResourceId& r : kResources) {
        const std::span<const std::uint8_t> bytes = platform.findResource(r.type, r.number);
        // A resource that is not there is skipped without a message and does not make the export
        // fail.
        if (bytes.empty()) continue;
        const auto path = std::filesystem::path(folder) / (std::string(r.type) + "-" + std::to_string(r.number) + ".bin");
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // One test after the write covers both a file that could not be opened and a write that
        // failed, since either leaves the stream in a failed state.
        if (!out) {
            std::fprintf(stderr, "veldmoor3d: cannot write %s\n", path.string().c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The display guardian is this executable started again by a full-screen run.
    if (argc == 3 && argv[1] == kDisplayGuardianSwitch) return runWin32DisplayGuardian(argv[2]);
    std::vector<std::string> arguments(argv + 1, argv + argc);
    ParsedArguments parsed = parseLongOptions(arguments);
    // Options that only need an answer end the process here, before the platform is made or any
    // setting is read.
    if (const std::optional<int> answered = answerWithoutRunning(parsed, VELDMOOR_VERSION)) return *answered;
    const LongOptions& options = parsed.options;

    Win32PlatformOptions platformOptions;
    platformOptions.fixedDelta = options.fixedDelta;
    platformOptions.startTime = options.localTime;
    platformOptions.messagesToStderr = options.messagesToStderr;
    Win32Platform platform(GetModuleHandleW(nullptr), platformOptions);
    // The export needs the platform alone. It returns before startProcess, so exporting on a fresh
    // machine does not write default settings.
    if (options.exportResources) return exportResources(platform, *options.exportResources);

    Runtime runtime(platform);
    if (!openRunFiles(runtime, options)) return 2;
    Win32Audio audio;
    runtime.audio = audio.library();
    startProcess(runtime);

    // Stays 0 unless chooseRunMode finds a window handle in the arguments; only the preview uses
    // it.
    std::uint64_t parentWindow = 0;
    runtime.runMode = chooseRunMode(options, parsed.rest, argc > 0 ? argv[0] : "veldmoor3d", parentWindow);
    applyRunOptions(runtime, options);

    int exitCode = 0;
    // The three modes are tested by separate ifs and not an else chain, so a run mode changed by
    // an earlier branch would still be acted on in this process.
    if (runtime.runMode == RunMode::Configure) {
        Win32DialogToolkit toolkit(GetModuleHandleW(nullptr));
        runConfigure(platform, toolkit, runtime.settings, runtime.defaults, runtime.uiText, runtime.webSiteAddress,
                     runtime.runMode);
    }
    if (runtime.runMode == RunMode::Run) {
        if (!runFullScreen(runtime)) exitCode = 1;
        if (options.benchmark) {
            // The peak is read after the flight and before the JSON is built, so that it covers
            // the whole run. Bytes become mebibytes: 104857600 gives 100. If the query fails, the
            // field keeps its 0.
            PROCESS_MEMORY_COUNTERS memory{};
            if (GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof(memory)))
                runtime.statistics.peakRssMb = memory.PeakWorkingSetSize / (1024.0 * 1024.0);
            std::printf("%s\n", benchmarkJson(runtime).c_str());
        }
        // A requested screenshot that was not written turns the exit code to 1 even when the
        // flight itself succeeded. Both messages go to stderr, which keeps them out of the
        // benchmark's JSON on stdout.
        if (options.screenshot && !runtime.screenshotWritten) {
            std::fprintf(stderr, "veldmoor3d: no screenshot written to %s\n", options.screenshot->c_str());
            exitCode = 1;
        } else if (options.screenshot) {
            std::fprintf(stderr, "veldmoor3d: screenshot written to %s\n", options.screenshot->c_str());
        }
    }
    if (runtime.runMode == RunMode::Preview) {
        Win32PreviewHost previewHost(GetModuleHandleW(nullptr));
        exitCode = runPreview(runtime, previewHost, parentWindow);
    }
    // Configure, and a run mode that matches none of the branches, end with 0.
    return exitCode;
}
