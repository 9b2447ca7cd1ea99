// What both entry points (Linux and Windows) do with our long options once the runtime
// exists: the log and media file they name, the run mode, and the run's controls and
// choices (the stored settings with this run's overrides).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shell/command_line.h"
#include "shell/runtime.h"

namespace veldmoor {

// What a command line is answered with before any runtime exists: a parse error (one
// line on stderr, exit code 2), --help (the usage, 0) or --version (the version, 0);
// nothing when the run goes on.
std::optional<int> answerWithoutRunning(const ParsedArguments& parsed, const char* version);

// Attaches the --log file and reads the --media archive; false (after one line on
// stderr) when either cannot be used.
bool openRunFiles(Runtime& runtime, const LongOptions& options);

// The run mode: the flight when an option of ours asks for it and no switch is left,
// otherwise what the screensaver's command line says (may set parentWindow).
RunMode chooseRunMode(const LongOptions& options, const std::vector<std::string>& rest,
                      const std::string& programPath, std::uint64_t& parentWindow);

// The choices of a run: in a host's window (xscreensaver) the host's options alone, over
// hack defaults where every switch the host can set is off (no clock, no frame rate, no
// music, volume 50); otherwise the stored settings with this run's overrides.
FullScreenChoices runChoices(const Settings& settings, const LongOptions& options, bool hosted);

// The run's controls from the options (runtime.controls.hostWindow already set), and its
// choices from the settings loaded by startProcess.
void applyRunOptions(Runtime& runtime, const LongOptions& options);

}  // namespace veldmoor
