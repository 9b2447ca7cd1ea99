/*
 * Turns the program's arguments into options, a host window request and a run mode. The long
 * options are taken out of the argument list first, each value being checked as it is read. The
 * words left over are then searched for dash words that are no known switch, and weighed together
 * with the environment's window id to choose a host window. Joined to the program path they form
 * one string, in which the first slash or dash decides the run mode. Nothing is printed or kept
 * between calls: a problem travels back as a line of text, and the first one found wins.
 */
#include "shell/command_line.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <algorithm>
#include <cstring>

namespace veldmoor {

// Only the first slash or dash after the program path counts. For "C:\my dir\v.scr" /p:1234 with
// the path in quotes, the search starts behind the closing quote, the letter is p and parentWindow
// becomes 1234. The path has to be skipped because it may hold slashes or dashes itself.
RunMode parseCommandLine(std::string_view commandLine, std::uint64_t& parentWindow) {
    std::size_t i = 0;
    const std::size_t n = commandLine.size();
    // Skip the program path: a quoted path whole, an unquoted one up to its first space.
    if (n > 0 && commandLine[0] == '"') {
        const std::size_t close = commandLine.find('"', 1);
        // A quote that is never closed makes the whole line the path, so no switch is found and
        // the result is Configure. In every case i is at most n, which keeps the search below in
        // range.
        i = close == std::string_view::npos ? n : close + 1;
    } else {
        const std::size_t space = commandLine.find(' ');
        i = space == std::string_view::npos ? n : space + 1;
    }
    const std::size_t slash = commandLine.find_first_of("/-", i);
    if (slash == std::string_view::npos) return RunMode::Configure;

    const std::size_t letterAt = slash + 1;
    // A slash or dash at the very end has no letter; the zero character stands in for it and falls
    // to the default case, Run.
    const char letter = letterAt < n ? commandLine[letterAt] : '\0';
    // The decimal number that follows the letter, directly, after a colon or spaces.
    // Window handles are pointer-sized: read as unsigned 64-bit (a long is 32 bits on
    // Windows, and a handle above 2^31 would come out clamped).
    auto number = [&]() -> std::optional<std::uint64_t> {
        // The scan passes over every character that is not a digit, so /p:77 and /p 77 both give
        // 77. It runs to the end of the line if need be, and finding no digit gives nullopt
        // instead of 0.
        std::size_t d = letterAt + 1;
        while (d < n && !std::isdigit(static_cast<unsigned char>(commandLine[d]))) ++d;
        if (d >= n) return std::nullopt;
        // strtoull needs a terminated string, which a string_view does not promise, hence the
        // copy. Conversion stops at the first character after the digits, so later words do no
        // harm.
        const std::string digits(commandLine.substr(d));
        return static_cast<std::uint64_t>(std::strtoull(digits.c_str(), nullptr, 10));
    };
    switch (letter) {
    case 'C':
    case 'c':
        // A missing number sets parentWindow to 0 here, while the preview case below leaves the
        // caller's value untouched.
        parentWindow = number().value_or(0);
        return RunMode::Configure;
    case 'P':
    case 'p':
        if (auto value = number()) parentWindow = *value;
        return RunMode::Preview;
    case 'T':
    case 't':
        return RunMode::Preview;
    // The letter s has no case of its own: it arrives here like every other letter that is not
    // listed.
    default:
        return RunMode::Run;
    }
}

namespace {

// The whole text must be a decimal number: "12ab" stops at the a and is refused. strtoll accepts a
// leading sign and clamps values that are too large to the ends of its range, so limits are left
// to the callers.
bool parseInteger(const std::string& text, long long& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, 10);
    return end && *end == '\0';
}

// Works like parseInteger, but strtof also accepts exponents, infinities and NaN, so the caller's
// range check has to deal with those.
bool parseFloat(const std::string& text, float& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtof(text.c_str(), &end);
    return end && *end == '\0';
}

// Splits at the first x: "1280x720" gives 1280 and 720. A second x ends up in the height and makes
// it fail. The output is written only after every check has passed.
bool parseSize(const std::string& text, ScreenMode& size) {
    const std::size_t x = text.find('x');
    long long w = 0;
    long long h = 0;
    if (x == std::string::npos || !parseInteger(text.substr(0, x), w) || !parseInteger(text.substr(x + 1), h))
        return false;
    // Checking the range in long long first makes the narrowing to int below lossless.
    if (w < 1 || h < 1 || w > 16384 || h > 16384) return false;
    size = {static_cast<int>(w), static_cast<int>(h), 0};
    return true;
}

bool parseTime(const std::string& text, LocalTime& time) {
    int h = 0;
    int m = 0;
    int s = 0;
    char extra = 0;
    // The trailing %c is there to catch leftovers: "12:30:45" fills three fields, "12:30:45x"
    // fills four and "12:30" only two, so any count but 3 is refused.
    if (std::sscanf(text.c_str(), "%d:%d:%d%c", &h, &m, &s, &extra) != 3) return false;
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) return false;
    time = {h, m, s, 0};
    return true;
}

// A window id as X11 prints them: decimal or 0x-hex, never 0.
bool parseWindowId(const std::string& text, std::uint64_t& id) {
    // strtoull would accept a minus sign and wrap the value round to a huge positive one, so signs
    // are turned away before it runs.
    if (text.empty() || text[0] == '-' || text[0] == '+') return false;
    char* end = nullptr;
    // Base 16 needs at least one character after the prefix. "0x1c00007" gives 29360135, while a
    // bare "0x" is read as decimal, stops at the x and fails.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    // strtoull reports overflow through errno but does not reset it on success, so an old error
    // would otherwise be mistaken for one of its own.
    errno = 0;
    id = std::strtoull(text.c_str(), &end, hex ? 16 : 10);
    return end && *end == '\0' && errno == 0 && id != 0 && id <= 0xFFFFFFFFu;
}

// The options that take no value.
constexpr std::string_view kFlags[] = {"--help", "--version", "--benchmark", "--benchmark-passes", "--check-gl", "--root", "--fps"};
// The options that take one.
constexpr std::string_view kValued[] = {
    "--window", "--frames", "--fixed-delta", "--seed", "--local-time", "--screenshot", "--capture-frames",
    "--capture-dir", "--log", "--messages", "--export-resources", "--media", "--clock", "--clock-24h",
    "--show-fps", "--music", "--music-volume", "--max-fps", "--window-id",
};

// Decides whether a value after an = sign is refused. A flag absent from kFlags would have such a
// value silently ignored.
bool isFlag(std::string_view name) {
    return std::find(std::begin(kFlags), std::end(kFlags), name) != std::end(kFlags);
}

// Needed only for the single-dash spelling. A new option has to be entered in one of the two
// arrays as well as in the chain of parseLongOptions; without the entry its two-dash form would
// work, but its one-dash form would stay in the rest.
bool isLongOptionName(std::string_view name) {
    return isFlag(name) || std::find(std::begin(kValued), std::end(kValued), name) != std::end(kValued);
}

}  // namespace

ParsedArguments parseLongOptions(const std::vector<std::string>& arguments) {
    ParsedArguments parsed;
    LongOptions& o = parsed.options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string arg = arguments[i];
        std::optional<std::string> inlineValue;
        // Only the first = splits, so --log=a=b yields the value "a=b". Words without a leading
        // dash are kept whole.
        if (const std::size_t eq = arg.find('='); eq != std::string::npos && arg.rfind("-", 0) == 0) {
            inlineValue = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        }
        if (arg.rfind("--", 0) != 0) {
            // A single dash before one of our names is the same option; anything else
            // (the screensaver's switches, their numbers, other words) is left as it is.
            // -h and -v are the short forms of --help and --version.
            const std::string name = arg == "-h" ? "--help" : arg == "-v" ? "--version"
                                     : arg.size() > 1 && arg[0] == '-' ? "--" + arg.substr(1) : "";
            if (!isLongOptionName(name)) {
                // The original argument is stored, not arg, which may already have lost its =
                // part.
                parsed.rest.push_back(arguments[i]);
                continue;
            }
            arg = name;
        }
        // Fetches the option's value, from behind the = sign if there was one, else from the next
        // argument. The second way advances the loop's own index, so the value is not read again
        // as an option. It is taken as it stands, even when it begins with a dash, and false means
        // the list has ended.
        auto value = [&](std::string& out) {
            if (inlineValue) {
                out = *inlineValue;
                return true;
            }
            if (i + 1 >= arguments.size()) return false;
            out = arguments[++i];
            return true;
        };
        // Ends parsing at the first bad option. The result still carries the options read before
        // it, so callers have to look at error first.
        auto fail = [&](const std::string& why) {
            parsed.error = why;
            return parsed;
        };
        std::string v;
        if (arg == "--help") {
            o.help = true;
        } else if (arg == "--version") {
            o.version = true;
        } else if (arg == "--benchmark" || arg == "--benchmark-passes") {
            o.benchmark = true;
            // The or keeps the per-pass figures on when a plain --benchmark follows
            // --benchmark-passes.
            o.benchmarkPasses = o.benchmarkPasses || arg == "--benchmark-passes";
            o.messagesToStderr = true;
        } else if (arg == "--check-gl") {
            o.checkGl = true;
        } else if (arg == "--window") {
            ScreenMode size;
            if (!value(v) || !parseSize(v, size)) return fail("--window needs a size WxH, for example 1280x720");
            o.window = size;
        } else if (arg == "--frames") {
            long long frames = 0;
            if (!value(v) || !parseInteger(v, frames) || frames < 1)
                return fail("--frames needs a positive number of frames");
            o.frames = frames;
            o.messagesToStderr = true;
        } else if (arg == "--fixed-delta") {
            float delta = 0;
            // Written as a negated comparison because NaN fails every comparison: delta < 0 would
            // let it through. Infinity is caught by the upper limit.
            if (!value(v) || !parseFloat(v, delta) || !(delta >= 0.0f) || delta > 1000.0f)
                return fail("--fixed-delta needs a number of ticks between 0 and 1000");
            o.fixedDelta = delta;
        } else if (arg == "--seed") {
            long long seed = 0;
            // Exactly the range of 32 unsigned bits, so the cast below loses nothing.
            if (!value(v) || !parseInteger(v, seed) || seed < 0 || seed > 0xFFFFFFFFLL)
                return fail("--seed needs a number from 0 to 4294967295");
            o.seed = static_cast<std::uint32_t>(seed);
        } else if (arg == "--local-time") {
            LocalTime time;
            if (!value(v) || !parseTime(v, time)) return fail("--local-time needs a time HH:MM:SS");
            o.localTime = time;
        } else if (arg == "--screenshot") {
            if (!value(v) || v.empty()) return fail("--screenshot needs a file name");
            o.screenshot = v;
        } else if (arg == "--capture-frames") {
            if (!value(v) || v.empty()) return fail("--capture-frames needs frame numbers N,N,...");
            std::size_t start = 0;
            // For "0,12" the rounds start at 0 and 2, and the next start, 5, lies past the size 4
            // and ends the loop. Using <= gives the text after a trailing comma a round of its
            // own: in "5," that piece is empty and is refused. Repeating the option adds to the
            // list.
            while (start <= v.size()) {
                const std::size_t comma = std::min(v.find(',', start), v.size());
                long long frame = 0;
                if (!parseInteger(v.substr(start, comma - start), frame) || frame < 0)
                    return fail("--capture-frames needs frame numbers N,N,...");
                o.captureFrames.push_back(frame);
                start = comma + 1;
            }
        } else if (arg == "--capture-dir") {
            if (!value(v) || v.empty()) return fail("--capture-dir needs a folder");
            o.captureDir = v;
        } else if (arg == "--log") {
            if (!value(v) || v.empty()) return fail("--log needs a file name");
            o.log = v;
        } else if (arg == "--messages") {
            if (!value(v) || v != "stderr") return fail("--messages takes the value stderr");
            o.messagesToStderr = true;
        } else if (arg == "--export-resources") {
            if (!value(v) || v.empty()) return fail("--export-resources needs a folder");
            o.exportResources = v;
        } else if (arg == "--clock" || arg == "--clock-24h" || arg == "--show-fps" || arg == "--music") {
            // One check serves all four switches; arg holds the two-dash name by now, so the
            // message and the tests below work for both spellings.
            if (!value(v) || (v != "on" && v != "off")) return fail(arg + " takes the value on or off");
            const bool on = v == "on";
            if (arg == "--clock") o.showTime = on;
            if (arg == "--clock-24h") o.clock24h = on;
            if (arg == "--show-fps") o.showFps = on;
            if (arg == "--music") o.enableMusic = on;
        } else if (arg == "--music-volume") {
            long long volume = 0;
            if (!value(v) || !parseInteger(v, volume) || volume < 0 || volume > 100)
                return fail("--music-volume needs a number from 0 to 100");
            o.musicVolume = static_cast<int>(volume);
        } else if (arg == "--max-fps") {
            long long fps = 0;
            if (!value(v) || !parseInteger(v, fps) || fps < 0 || fps > 1000)
                return fail("--max-fps needs a number from 0 (as fast as possible) to 1000");
            o.maxFps = static_cast<int>(fps);
        } else if (arg == "--media") {
            if (!value(v) || v.empty()) return fail("--media needs an archive file");
            o.media = v;
        } else if (arg == "--root") {
            o.root = true;
        } else if (arg == "--fps") {
            o.fps = true;
        } else if (arg == "--window-id") {
            std::uint64_t id = 0;
            if (!value(v) || !parseWindowId(v, id)) return fail("--window-id needs a window id (decimal or 0x-hex)");
            o.windowId = id;
        } else {
            // Reached only by words typed with two dashes, since unknown single-dash words have
            // already gone to the rest.
            return fail("unknown option " + arg + " (see --help)");
        }
        // Flags never call value(), so an inline value would otherwise pass unnoticed. The flag is
        // already set at this point, but the error is returned with it.
        if (inlineValue && isFlag(arg)) return fail(arg + " takes no value");
    }
    return parsed;
}

std::string unknownDashArgument(const std::vector<std::string>& rest) {
    for (const std::string& arg : rest) {
        // Words without a dash, such as the window number after -p, and a lone dash are passed
        // over.
        if (arg.size() < 2 || arg[0] != '-') continue;
        const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(arg[1])));
        std::string_view number = std::string_view(arg).substr(2);
        if (!number.empty() && number[0] == ':') number.remove_prefix(1);
        // all_of is true for an empty range, so "-p" and "-p:" pass as well as "-p:1234", whereas
        // "-p12x" is reported.
        const bool digits = std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
        // -s and -t stand alone; -c and -p may carry the window number.
        const bool screensaverSwitch = ((letter == 's' || letter == 't') && arg.size() == 2) ||
                                       ((letter == 'c' || letter == 'p') && digits);
        if (!screensaverSwitch) return "unknown option " + arg + " (see --help)";
    }
    return {};
}

HostWindowRequest hostWindowRequest(const LongOptions& options, const std::vector<std::string>& rest,
                                    const char* environmentWindow) {
    HostWindowRequest request;
    // An explicit id wins over everything else, the environment variable included; its range was
    // checked when the option was parsed.
    if (options.windowId) {
        request.requested = true;
        request.windowId = *options.windowId;
        return request;
    }
    const bool environment = environmentWindow && *environmentWindow && !options.window;
    // With --root the variable counts even if a switch is present. Without it, a switch such as -p
    // 77 keeps the run out of the host's window although the variable is set.
    if (environment && (options.root || !holdsSwitch(rest))) {
        request.requested = true;
        // A malformed variable still counts as a request and does not fall back to the root
        // window; the error tells the caller why.
        if (!parseWindowId(environmentWindow, request.windowId)) request.error = "XSCREENSAVER_WINDOW does not name a window";
        return request;
    }
    // The window id stays 0 here, which together with requested stands for the root window.
    request.requested = options.root;
    return request;
}

Invocation parseInvocation(const std::vector<std::string>& arguments, const char* environmentWindow) {
    Invocation invocation;
    ParsedArguments& parsed = invocation.parsed;
    parsed = parseLongOptions(arguments);
    // Worked out even when an option was bad. Its error is merged last, so a bad option or an
    // unknown dash word is reported before a bad variable.
    invocation.host = hostWindowRequest(parsed.options, parsed.rest, environmentWindow);
    // A host's option we do not know is refused, not taken for a screensaver switch.
    if (parsed.error.empty()) parsed.error = unknownDashArgument(parsed.rest);
    if (parsed.error.empty()) parsed.error = invocation.host.error;
    return invocation;
}

std::string joinCommandLine(std::string_view programPath, const std::vector<std::string>& rest) {
    std::string line;
    // The quotes let parseCommandLine find the end of a path with spaces: /opt/my app/v with -p
    // and 77 becomes "/opt/my app/v" -p 77. Unquoted, the path would seem to end after /opt/my.
    // The arguments themselves are joined without quotes.
    if (programPath.find(' ') != std::string_view::npos) {
        line = "\"" + std::string(programPath) + "\"";
    } else {
        line = std::string(programPath);
    }
    for (const std::string& arg : rest) line += " " + arg;
    return line;
}

// Looks for the same two characters as parseCommandLine, anywhere in a word, so the two agree on
// whether a switch is present: even "a-b" counts.
bool holdsSwitch(const std::vector<std::string>& rest) {
    for (const std::string& arg : rest)
        if (arg.find_first_of("/-") != std::string::npos) return true;
    return false;
}

// Adjacent literals are joined into one string. The names and limits are repeated here by hand and
// have to be kept in step with the checks in parseLongOptions.
std::string usageText() {
    return "Usage: veldmoor3d [SWITCH] [OPTIONS]\n"
           "A screensaver that flies through a furnished interior.\n"
           "\n"
           "Switches:\n"
           "  /s            run the screensaver full screen\n"
           "  /c            show the Options dialog (also: no switch at all)\n"
           "  /p ID         draw the preview into the window ID\n"
           "  (also -s, -c, -p ID, /c:ID, /p:ID, /t; only the first switch counts)\n"
           "\n"
           "As an xscreensaver hack:\n"
           "  --root                  draw into XSCREENSAVER_WINDOW, or the root window\n"
           "  --window-id ID          draw into the window ID (decimal or 0x-hex)\n"
           "  --fps                   show the frame rate\n"
           "  In a host's window there is no mode switch, gamma change or cursor change, keys\n"
           "  and the mouse belong to the host (SIGTERM ends the run), the stored settings do\n"
           "  not count, and the clock, the frame rate and the music stay off unless asked for.\n"
           "\n"
           "Options (each also with one dash; a value may follow an = sign):\n"
           "  --clock on|off          show the time\n"
           "  --clock-24h on|off      24-hour clock\n"
           "  --show-fps on|off       show the frame rate\n"
           "  --music on|off          play the music\n"
           "  --music-volume N        its volume, 0 to 100\n"
           "  --max-fps N             at most N frames a second (0: as fast as possible)\n"
           "  --window WxH            fly in an ordinary window (no mode switch, no gamma, cursor kept)\n"
           "  --frames N              end after N frames\n"
           "  --fixed-delta D         a virtual clock advancing D ticks (1/55 s) per frame\n"
           "  --seed S                seed of the random camera order\n"
           "  --local-time HH:MM:SS   the time the clocks show\n"
           "  --screenshot FILE.png   save the last frame drawn\n"
           "  --capture-frames N,...  save these frames as frame-N.png (0: the loading screen)\n"
           "  --capture-dir DIR       where --capture-frames writes (default: the current folder)\n"
           "  --benchmark             print start-up and frame-time statistics as JSON\n"
           "  --benchmark-passes      the same, with pixels and time of each render pass on every\n"
           "                          8th frame (those frames are fenced and left out of the times)\n"
           "  --log FILE              write the diagnostic log\n"
           "  --check-gl              check glGetError after every frame (counted in --benchmark)\n"
           "  --messages stderr       print messages instead of showing message boxes\n"
           "  --export-resources DIR  write every embedded resource to DIR and exit\n"
           "  --media ARCHIVE         read the media archive from a file\n"
           "  --help, -h              this text\n"
           "  --version, -v           the version\n"
           "\n"
           "--window, --frames, --benchmark and --screenshot select the flight when no switch is given.\n"
           "A bad option prints one line on stderr and exits with code 2.\n";
}

}  // namespace veldmoor
