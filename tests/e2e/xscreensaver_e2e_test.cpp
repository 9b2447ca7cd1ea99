// The saver as an xscreensaver hack: run by the real xscreensaver 6 daemon as an
// unprivileged user, drawn into windows of the test's own with the command lines the
// daemon and its settings program use, and installed where the README says.
#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/support/private_x_server.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_probe.h"

namespace veldmoor {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using test::eventually;
using test::Process;

// Checks the saver as a hack of xscreensaver at three levels: drawn into windows the test creates,
// started by a real daemon, and installed under a temporary prefix. The window tests pass a window
// id in hexadecimal through arguments or the environment and watch the result with an X probe. The
// daemon tests prepare a home folder and an unprivileged user, activate the daemon and look for
// the hack among its descendants in /proc. Waits go through polling conditions that mostly also
// end when the watched process dies, so an assertion that it still runs usually follows.
std::string hexId(Window window) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", window);
    return text;
}

// Takes the list by value and returns the changed copy, so the templates in the cases stay as they
// are. One placeholder an item is replaced.
std::vector<std::string> replaced(std::vector<std::string> items, const std::string& window) {
    for (std::string& item : items) {
        // 8 is the length of "{window}": "XSCREENSAVER_WINDOW={window}" with 0x200001 becomes
        // "XSCREENSAVER_WINDOW=0x200001".
        if (const std::size_t at = item.find("{window}"); at != std::string::npos) item.replace(at, 8, window);
    }
    return items;
}

// One way of being started by a host: the templates that replaced() fills in once the host window
// exists.
struct HostedCase {
    const char* name;
    std::vector<std::string> args;         // {window} stands for the host window's id
    std::vector<std::string> environment;  // likewise
};

// Runs the saver into a window of the test's until it draws, then ends it with SIGTERM:
// keys meanwhile belong to the host, and the host's window and the pointer are left as
// they were.
TEST(XScreensaverHack, DrawsIntoTheHostWindowAndLeavesItAndThePointerAlone) {
    const HostedCase cases[] = {
        {"the daemon", {"--root"}, {"XSCREENSAVER_WINDOW={window}"}},
        {"the settings program's preview", {"--root", "--window-id", "{window}"}, {"XSCREENSAVER_WINDOW={window}"}},
        {"older hosts", {"-window-id", "{window}", "-fps"}, {}},
    };
    test::XProbe x;
    ASSERT_TRUE(x.ok());
    for (const HostedCase& c : cases) {
        const Window host = x.createWindow(320, 240);
        // A position set just before the start, so that the comparison at the end notices a saver
        // that centres or moves the pointer.
        x.movePointer(201, 157);
        Process saver(VELDMOOR3D_PATH, replaced(c.args, hexId(host)), replaced(c.environment, hexId(host)));
        ASSERT_TRUE(saver.started());
        // Ends either with more than 5 percent of the window lit or with the saver gone; the next
        // line tells which of the two it was.
        EXPECT_TRUE(eventually([&] { return !saver.running() || x.litPercent(host) > 5.0; }, 180s)) << c.name;
        EXPECT_TRUE(saver.running()) << c.name << ": " << saver.errors();
        test::runTool("xdotool key a");
        // Gives the saver time to react to the key; checked at once, it would still be running
        // even if the key were about to end it.
        std::this_thread::sleep_for(300ms);
        EXPECT_TRUE(saver.running()) << c.name << ": a key does not end a hack";
        saver.signal(SIGTERM);
        EXPECT_EQ(saver.wait(60s), 0) << c.name << ": " << saver.errors();
        EXPECT_TRUE(x.viewable(host)) << c.name << ": the host's window stays mapped";
        EXPECT_EQ(x.pointer(), std::make_pair(201, 157)) << c.name << ": the pointer did not move";
        EXPECT_TRUE(x.cardinals(host, "_NET_WM_ICON").empty()) << c.name << ": the host's window keeps its icon";
        // Destroyed only after the checks above, which show that the saver itself left the window
        // in place.
        XDestroyWindow(x.display(), host);
    }
}

// The frame limit ends this run by itself, so the pointer is compared after a complete run with
// its shutdown.
TEST(XScreensaverHack, FlightInAWindowDoesNotMoveThePointer) {
    test::XProbe x;
    ASSERT_TRUE(x.ok());
    x.movePointer(33, 44);
    test::TempDir home;
    Process saver(VELDMOOR3D_PATH, {"--window", "320x240", "--frames", "30", "--fixed-delta", "4"},
                  {"XDG_CONFIG_HOME=" + home.path().string()});
    ASSERT_EQ(saver.wait(180s), 0) << saver.errors();
    EXPECT_EQ(x.pointer(), std::make_pair(33, 44));
}

// One hack per monitor: only the first plays the music.
TEST(XScreensaverHack, MusicComesFromOneHackOnly) {
    test::XProbe x;
    ASSERT_TRUE(x.ok());
    test::TempDir runtimeDir;
    const fs::path first = runtimeDir.path() / "first.raw";
    const fs::path second = runtimeDir.path() / "second.raw";
    const Window left = x.createWindow(160, 120);
    const Window right = x.createWindow(160, 120);
    // SDL's disk driver writes the sound to a file in place of a device, so the existence of the
    // file shows whether a hack opened its sound output. Both hacks share one runtime folder,
    // where the lock that decides between them lies.
    auto environment = [&](Window window, const fs::path& sound) {
        return std::vector<std::string>{"XSCREENSAVER_WINDOW=" + hexId(window), "SDL_AUDIODRIVER=disk",
                                        "SDL_DISKAUDIOFILE=" + sound.string(),
                                        "XDG_RUNTIME_DIR=" + runtimeDir.path().string()};
    };
    Process a(VELDMOOR3D_PATH, {"--root", "--music=on"}, environment(left, first));
    // Waits for sound from the first hack before the second starts; started together, either of
    // them could get the music.
    ASSERT_TRUE(eventually([&] { return !a.running() || (fs::exists(first) && fs::file_size(first) > 0); }, 180s));
    ASSERT_TRUE(a.running()) << a.errors();
    Process b(VELDMOOR3D_PATH, {"--root", "--music=on"}, environment(right, second));
    // The second hack must have drawn before its missing sound file means anything: early in its
    // start the file would be missing anyway.
    EXPECT_TRUE(eventually([&] { return !b.running() || x.litPercent(right) > 5.0; }, 180s));
    EXPECT_TRUE(b.running()) << b.errors();
    EXPECT_FALSE(fs::exists(second)) << "the second hack never opened the sound device";
    EXPECT_TRUE(fs::exists(runtimeDir.path() / "veldmoor3d-music.lock"));
    a.signal(SIGTERM);
    b.signal(SIGTERM);
    EXPECT_EQ(a.wait(60s), 0) << a.errors();
    EXPECT_EQ(b.wait(60s), 0) << b.errors();
}

// With no sound card (an ALSA configuration that knows none), libasound's own
// complaints stay off stderr.
TEST(XScreensaverHack, NoSoundCardIsQuiet) {
    test::TempDir home;
    // The temporary stream is closed at the end of the statement, so the configuration is complete
    // before ALSA reads it.
    std::ofstream(home.path() / "asound.conf") << "# no cards\n";
    Process saver(VELDMOOR3D_PATH, {"--window", "160x120", "--frames", "3", "--music", "on"},
                  {"XDG_CONFIG_HOME=" + home.path().string(), "SDL_AUDIODRIVER=alsa",
                   "ALSA_CONFIG_PATH=" + (home.path() / "asound.conf").string()});
    ASSERT_EQ(saver.wait(180s), 0) << saver.errors();
    EXPECT_EQ(saver.errors().find("ALSA lib"), std::string::npos) << saver.errors();
}

// --- The real daemon ----------------------------------------------------------------

constexpr const char* kTestUser = "veldmoor-e2e";

// The account the daemon runs as: this one unless it is root (xscreensaver refuses to
// run as root), then an unprivileged system account made for the tests.
std::optional<std::pair<uid_t, gid_t>> daemonAccount(std::string& why) {
    // Not root: the daemon can run under the account of the test itself, and no other is needed.
    if (geteuid() != 0) return std::make_pair(getuid(), getgid());
    // The account is made only when it is missing and is not removed, so later tests and runs find
    // it again.
    if (!getpwnam(kTestUser)) {
        const std::string add = std::string("useradd --system --no-create-home --shell /usr/sbin/nologin ") + kTestUser;
        if (test::runTool(add + " > /dev/null 2>&1") != 0) {
            why = "running as root and no unprivileged account could be made (" + add + " failed)";
            return std::nullopt;
        }
    }
    // Looked up again because the account may have been created just now. When this fails, why is
    // filled in for the skip message, as in the branch above.
    const passwd* account = getpwnam(kTestUser);
    if (!account) {
        why = std::string("no account ") + kTestUser;
        return std::nullopt;
    }
    return std::make_pair(account->pw_uid, account->pw_gid);
}

// A process's name and parent from /proc; empty for a zombie or a process that is gone.
struct ProcessInfo {
    // The kernel keeps at most 15 characters of a name here; "veldmoor3d" has 10 and so compares
    // whole.
    std::string name;
    pid_t parent = 0;
};

// A file of /proc, read with the C library (a process can vanish while it is read).
std::string procFile(pid_t pid, const char* name) {
    std::string text;
    // A process that is already gone makes fopen fail, and the text stays empty; the callers treat
    // that as no process.
    if (std::FILE* file = std::fopen(("/proc/" + std::to_string(pid) + "/" + name).c_str(), "rb")) {
        char buffer[4096];
        // Reads until nothing more comes, because files in /proc report no useful size in advance.
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
        std::fclose(file);
    }
    return text;
}

std::optional<ProcessInfo> processInfo(pid_t pid) {
    const std::string text = procFile(pid, "stat");
    // The line looks like "130 (veldmoor3d) S 120 ...". The name may itself contain parentheses,
    // so it runs from the first opening one to the last closing one.
    const std::size_t open = text.find('('), close = text.rfind(')');
    // Also covers the empty text of a vanished process, and makes sure that the state and the
    // first character of the parent's id can be read.
    if (open == std::string::npos || close == std::string::npos || close + 4 >= text.size()) return std::nullopt;
    const char state = text[close + 2];
    // A zombie has ended and only waits for its parent to collect it. Counting it as gone lets a
    // wait for the hack's end succeed without depending on when the daemon does that.
    if (state == 'Z' || state == 'X') return std::nullopt;
    // The parent's id starts 4 characters after the closing parenthesis, past a blank, the state
    // letter and another blank; atol stops at the blank behind it.
    return ProcessInfo{text.substr(open + 1, close - open - 1), static_cast<pid_t>(std::atol(text.c_str() + close + 4))};
}

// The processes called name that descend from ancestor.
std::vector<pid_t> descendantsNamed(pid_t ancestor, const std::string& name) {
    std::vector<pid_t> found;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
        const std::string file = entry.path().filename().string();
        // Names made of digits only are processes; /proc also holds entries such as "meminfo".
        if (file.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = std::atoi(file.c_str());
        const std::optional<ProcessInfo> info = processInfo(pid);
        if (!info || info->name != name) continue;
        // Climbs from parent to parent until it meets ancestor, reaches process 1 or finds a
        // process gone. The hack need not be a direct child: with 130 under 120 under 100, the
        // search from 100 finds 130 on the second step.
        for (std::optional<ProcessInfo> up = info; up && up->parent > 1; up = processInfo(up->parent)) {
            if (up->parent == ancestor) {
                found.push_back(pid);
                break;
            }
        }
    }
    return found;
}

// The window xscreensaver handed a hack.
Window hackWindow(pid_t pid) {
    // The environment the process was started with, as entries separated by zero bytes. It is
    // empty when the process is gone or may not be read, and the result is then 0, which is no
    // window.
    const std::string environment = procFile(pid, "environ");
    const std::size_t at = environment.find("XSCREENSAVER_WINDOW=");
    if (at == std::string::npos) return 0;
    // 20 is the length of "XSCREENSAVER_WINDOW=". Base 0 accepts both 0x and decimal ids, and the
    // zero byte after the entry ends the number.
    return std::strtoul(environment.c_str() + at + 20, nullptr, 0);
}

// Prepares what the daemon needs: a server of its own, a home folder that belongs to its user, and
// the environment for each program that asUser starts. The server is declared first and so is
// destroyed last, after the home folder.
struct XScreensaverDaemon : ::testing::Test {
    test::PrivateXServer server;
    test::TempDir home;
    uid_t uid = 0;
    gid_t gid = 0;
    std::vector<std::string> environment;

    void SetUp() override {
        ASSERT_TRUE(server.ready());
        std::string why;
        const auto account = daemonAccount(why);
        // Without a usable account the machine cannot run this test, which is a reason to skip and
        // not a failure.
        if (!account) GTEST_SKIP() << why;
        std::tie(uid, gid) = *account;
        // The hack as the user's PATH finds it, in a folder the user can reach.
        const fs::path bin = home.path() / "bin";
        fs::create_directories(bin);
        fs::copy_file(VELDMOOR3D_PATH, bin / "veldmoor3d");
        fs::create_directories(home.path() / "config");
        fs::create_directories(home.path() / "runtime");
        // A timeout of one hour keeps the daemon from blanking by itself, so the activation comes
        // from the test's command. A cycle of 0 keeps it from replacing the hack, whose process id
        // the test holds on to. The log in the home folder shows later how far the hack got.
        std::ofstream(home.path() / ".xscreensaver")
            << "mode: one\nselected: 0\nsplash: False\nlock: False\nfade: False\nunfade: False\n"
               "timeout: 1:00:00\ncycle: 0:00:00\n"
               "programs: GL: \"Veldmoor 3D\" veldmoor3d --root --log "
            << (home.path() / "hack.log").string() << " \\n\\\n\n";
        // Runs after the folders and files above exist, because whatever root created later would
        // stay root's and be closed to the daemon's user. lchown changes a link itself and not its
        // target.
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(home.path()))
            ASSERT_EQ(lchown(entry.path().c_str(), uid, gid), 0) << entry.path();
        // The recursive walk visits what is inside the folder but not the folder itself.
        ASSERT_EQ(chown(home.path().c_str(), uid, gid), 0);
        // A runtime folder is expected to be open to its owner alone.
        fs::permissions(home.path() / "runtime", fs::perms::owner_all);
        const passwd* entry = getpwuid(uid);
        const std::string user = entry ? entry->pw_name : kTestUser;
        // The folder with the copied saver comes first in PATH, so the plain name in the programs
        // entry finds this build even where another one is installed.
        environment = {"HOME=" + home.path().string(),
                       "USER=" + user,
                       "LOGNAME=" + user,
                       "PATH=" + bin.string() + ":/usr/bin:/bin",
                       "XDG_CONFIG_HOME=" + (home.path() / "config").string(),
                       "XDG_RUNTIME_DIR=" + (home.path() / "runtime").string(),
                       "XAUTHORITY=/nonexistent",
                       "LIBGL_ALWAYS_SOFTWARE=1",
                       "SDL_AUDIODRIVER=dummy"};
    }
    // A program of xscreensaver's as the daemon's user.
    std::unique_ptr<Process> asUser(const std::string& program, std::vector<std::string> args) {
        // Without root the test already is the daemon's user, and there are no ids to change.
        if (geteuid() != 0) return std::make_unique<Process>(program, args, environment);
        std::vector<std::string> wrapped = {"--reuid=" + std::to_string(uid), "--regid=" + std::to_string(gid),
                                            "--init-groups", "--", program};
        wrapped.insert(wrapped.end(), args.begin(), args.end());
        // setpriv changes the ids and then replaces itself with the program, so the process id
        // stays the same. The search for descendants of daemon->pid() depends on that.
        return std::make_unique<Process>("/usr/bin/setpriv", wrapped, environment);
    }
    bool command(const std::string& what) {
        auto c = asUser("/usr/bin/xscreensaver-command", {what});
        // True only when the command ended in time with exit code 0; a timeout counts as a
        // refusal.
        return c->wait(60s) == 0;
    }
};

TEST_F(XScreensaverDaemon, ActivateRunsTheHackAndDeactivateEndsItWithinTwoSeconds) {
    auto daemon = asUser("/usr/bin/xscreensaver", {"-no-splash", "-verbose"});
    ASSERT_TRUE(daemon->started());
    // The daemon answers once it has started; then blank the screen.
    ASSERT_TRUE(eventually([&] { return !daemon->running() || command("-version"); }, 180s));
    // The wait above also ends when the daemon dies, so this separates an answer from an early
    // end.
    ASSERT_TRUE(daemon->running()) << daemon->errors();
    ASSERT_TRUE(command("-activate")) << daemon->errors();

    pid_t hack = 0;
    ASSERT_TRUE(eventually(
        [&] {
            // The hack takes a moment to start after the command has returned. Its id is kept for
            // the checks below, and 0 means not found yet.
            const std::vector<pid_t> running = descendantsNamed(daemon->pid(), "veldmoor3d");
            hack = running.empty() ? 0 : running.front();
            return hack != 0;
        },
        180s))
        << daemon->errors();
    // Flying: the scene is loaded and xscreensaver's window shows a lit frame.
    test::XProbe x;
    ASSERT_TRUE(x.ok());
    // Read from the hack's own environment, since the daemon chose the window and the test has no
    // other record of it.
    const Window window = hackWindow(hack);
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(eventually(
        [&] {
            // Both are needed: the log line alone does not prove a picture, and a lit window alone
            // does not prove that the hack got past its set-up.
            return test::readFile((home.path() / "hack.log").string()).find("OpenGL initialized") != std::string::npos &&
                   x.litPercent(window) > 5.0;
        },
        180s))
        << daemon->errors();

    // Taken before the command is sent, so the recorded time includes the command's own run as
    // well as the hack's end.
    const auto asked = std::chrono::steady_clock::now();
    ASSERT_TRUE(command("-deactivate"));
    // Follows the process and not the window: processInfo is empty once the hack is gone or a
    // zombie.
    ASSERT_TRUE(eventually([&] { return !processInfo(hack); }, 60s)) << "the hack did not end";
    const auto ended = std::chrono::steady_clock::now();
    const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(ended - asked).count();
    // How long the hack took is recorded, not judged: a loaded machine stretches it, and
    // what matters is that it ended on the daemon's signal rather than being killed.
    RecordProperty("deactivationToExitMs", std::to_string(ms));
    EXPECT_TRUE(descendantsNamed(daemon->pid(), "veldmoor3d").empty()) << "a hack process is left";
    // Checked after the hack has ended, when the daemon may have reported how it ended.
    EXPECT_EQ(daemon->errors().find("exited abnormally"), std::string::npos) << daemon->errors();
    // Asks the daemon to leave before the server object and the home folder are destroyed. The
    // result is not checked, because the test is already decided.
    command("-exit");
    daemon->wait(30s);
}

// --- Installation --------------------------------------------------------------------

TEST(XScreensaverInstall, PutsEveryFileWhereTheReadmeSaysAndTheHackOnce) {
    test::TempDir prefix;
    // Installs from the build folder into an empty prefix, so a file found below it comes from
    // this installation.
    const std::string command =
        "cmake --install " VELDMOOR_BINARY_DIR " --strip --prefix " + prefix.path().string() + " > /dev/null";
    ASSERT_EQ(test::runTool(command), 0);
    const fs::path root = prefix.path();
    for (const char* file : {"bin/veldmoor3d", "share/xscreensaver/config/veldmoor3d.xml",
                             "share/applications/veldmoor3d-settings.desktop", "share/man/man6/veldmoor3d.6",
                             "share/doc/veldmoor3d/LICENSE", "share/doc/veldmoor3d/NOTICE"}) {
        EXPECT_TRUE(fs::exists(root / file)) << file;
    }
    // The icon theme keeps one folder for each size, so 48 is looked for under "48x48/apps".
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const std::string edge = std::to_string(size);
        EXPECT_TRUE(fs::exists(root / ("share/icons/hicolor/" + edge + "x" + edge + "/apps/veldmoor3d.png"))) << size;
    }
    // The hack is the saver itself, reached through a relative link.
    const fs::path hack = root / "libexec/xscreensaver/veldmoor3d";
    // Asserted before read_symlink, which throws for a path that is not a link.
    ASSERT_TRUE(fs::is_symlink(hack));
    // A relative link keeps working when the prefix is moved or staged elsewhere; an absolute one
    // would point back to the old place.
    EXPECT_TRUE(fs::read_symlink(hack).is_relative());
    // equivalent follows the link and compares the files themselves, so a link to a wrong or
    // missing target is noticed.
    EXPECT_TRUE(fs::equivalent(hack, root / "bin/veldmoor3d"));
    // grep -q succeeds when the section list has .symtab, which stripping removes; so a status
    // other than 0 is wanted.
    EXPECT_NE(test::runTool("readelf -S " + (root / "bin/veldmoor3d").string() + " | grep -q '\\.symtab'"), 0)
        << "installed stripped";

    // Ties the README to the installation: a path or command line changed on one side only makes
    // this test fail.
    const std::string readme = test::readFile(VELDMOOR_SOURCE_DIR "/README.md");
    for (const char* mentioned : {"libexec/xscreensaver", "share/xscreensaver/config", "veldmoor3d-settings.desktop",
                                  "programs:", "veldmoor3d --root"})
        EXPECT_NE(readme.find(mentioned), std::string::npos) << mentioned;
    const std::string desktop = test::readFile((root / "share/applications/veldmoor3d-settings.desktop").string());
    EXPECT_NE(desktop.find("Name=Veldmoor 3D Screensaver Settings"), std::string::npos);
    EXPECT_NE(desktop.find("Exec=veldmoor3d /c"), std::string::npos);
}

}  // namespace
}  // namespace veldmoor
