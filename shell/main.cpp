// The process entry: our long options, then the screensaver's own start-up order and
// the run mode chosen by the command line.
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config/options_dialog.h"
#include "platform/gtk/gtk_dialog_toolkit.h"
#include "platform/posix/lock_file.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/x11/x11_preview_host.h"
#include "resources/embedded_resources.h"
#include "shell/command_line.h"
#include "shell/full_screen.h"
#include "shell/preview.h"
#include "shell/run_options.h"
#include "shell/runtime.h"

namespace {

using namespace veldmoor;

int exportResources(const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    for (const EmbeddedResource& r : embeddedResources()) {
        if (!r.data) continue;
        const auto path = std::filesystem::path(folder) / (std::string(r.type) + "-" + std::to_string(r.number) + ".bin");
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(r.data), static_cast<std::streamsize>(r.size));
        if (!out) {
            std::fprintf(stderr, "veldmoor3d: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}

// Why the saver or its dialog cannot be shown (no display), for the message that ends them.
std::string noDisplayText() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return "no display to show on: DISPLAY is not set (an X11 or Wayland session is needed)";
    return std::string("cannot open the display \"") + display + "\"";
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    const Invocation invocation = parseInvocation(arguments, std::getenv("XSCREENSAVER_WINDOW"));
    const ParsedArguments& parsed = invocation.parsed;
    const HostWindowRequest& host = invocation.host;
    if (const std::optional<int> answered = answerWithoutRunning(parsed, VELDMOOR_VERSION)) return *answered;
    const LongOptions& options = parsed.options;
    if (options.exportResources) return exportResources(*options.exportResources);

    SdlPlatformOptions platformOptions;
    platformOptions.fixedDelta = options.fixedDelta;
    platformOptions.startTime = options.localTime;
    platformOptions.messagesToStderr = options.messagesToStderr;
    SdlPlatform platform(embeddedResources(), platformOptions);

    Runtime runtime(platform);
    if (!openRunFiles(runtime, options)) return 2;
    std::uint64_t parentWindow = 0;
    runtime.runMode = host.requested
                          ? RunMode::Run
                          : chooseRunMode(options, parsed.rest, argc > 0 ? argv[0] : "veldmoor3d", parentWindow);
    // The flight's GL driver loads while the settings and the media are read.
    if (runtime.runMode == RunMode::Run) platform.prepareRenderer();
    SdlAudio audio;
    runtime.audio = audio.library();
    startProcess(runtime);
    if (host.requested) runtime.controls.hostWindow = host.windowId != 0 ? host.windowId : platform.rootWindowId();
    applyRunOptions(runtime, options);
    // xscreensaver runs one hack per monitor: the music comes from the one that takes the
    // lock first (a hack with no runtime folder cannot agree with the others, and plays).
    LockFile musicLock;
    if (host.requested && runtime.choices.enableMusic &&
        musicLock.tryLock(musicLockPath(std::getenv("XDG_RUNTIME_DIR"))) == LockResult::HeldElsewhere) {
        runtime.choices.enableMusic = false;
    }

    int exitCode = 0;
    // The Options dialog (GTK) and the preview (an Xlib child of the host's window).
    // Without a display both the dialog and the run end at once (SDL would otherwise fly
    // unseen on its offscreen driver).
    if (runtime.runMode == RunMode::Configure) {
        GtkDialogToolkit toolkit(platform.findResource("Icon", 135));
        if (!toolkit.available()) {
            std::fprintf(stderr, "veldmoor3d: %s\n", noDisplayText().c_str());
            return 1;
        }
        if (!runConfigure(platform, toolkit, runtime.settings, runtime.defaults, runtime.uiText,
                          runtime.webSiteAddress, runtime.runMode))
            exitCode = 1;
    }
    if (runtime.runMode == RunMode::Run && !platform.displayAvailable()) {
        std::fprintf(stderr, "veldmoor3d: %s\n", noDisplayText().c_str());
        return 1;
    }
    if (runtime.runMode == RunMode::Run) {
        if (!runFullScreen(runtime)) exitCode = 1;
        if (options.benchmark) {
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            runtime.statistics.peakRssMb = usage.ru_maxrss / 1024.0;
            std::printf("%s\n", benchmarkJson(runtime).c_str());
        }
        if (options.screenshot && !runtime.screenshotWritten) {
            std::fprintf(stderr, "veldmoor3d: no screenshot written to %s\n", options.screenshot->c_str());
            exitCode = 1;
        } else if (options.screenshot) {
            std::fprintf(stderr, "veldmoor3d: screenshot written to %s\n", options.screenshot->c_str());
        }
    }
    if (runtime.runMode == RunMode::Preview) {
        X11PreviewHost previewHost;
        exitCode = runPreview(runtime, previewHost, parentWindow);
    }
    return exitCode;
}
