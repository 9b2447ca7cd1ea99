/*
 * Checks a settings store that keeps DWORD values in a .reg text file, addressed by key path and
 * value name. Each test works in its own temporary folder: it writes the text a user might have
 * there, goes through RegistryFile, then looks at both the answers and the files left on disk.
 * Because one object keeps what it first read, tests make a second object wherever the disk itself
 * must answer. Cases that depend on file modes or on two writers run in forked children, which
 * report back through their exit status.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>

#include "config/settings.h"
#include "platform/posix/registry_file.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace veldmoor {
namespace {

// Callers name a key without its root; in the file the same key stands in a section headed
// HKEY_CURRENT_USER, as in kSection.
constexpr std::string_view kKey = "Software\\BRAMBLIX Studio\\Veldmoor 3D Screensaver";

// Replaces any file already there. Binary mode keeps the \r\n line ends as given, which the
// byte-for-byte comparisons rely on.
void writeText(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

const std::string kSection = "[HKEY_CURRENT_USER\\Software\\BRAMBLIX Studio\\Veldmoor 3D Screensaver]\r\n";
const std::string kValidFile = "Windows Registry Editor Version 5.00\r\n\r\n" + kSection + "\"Gamma:\"=dword:00000002\r\n";

// Runs body in a child process, as an unprivileged user when the tests run as root (so
// that file modes are obeyed), with the child's stderr in stderrFile. Expectations that
// fail in the child fail the test. False when no unprivileged user can be had.
bool inChildProcess(const std::filesystem::path& dir, const std::filesystem::path& stderrFile,
                    const std::function<void()>& body) {
    // The customary number of the user nobody on Linux. setuid takes a plain number, so no account
    // has to be looked up.
    constexpr uid_t kNobody = 65534;
    const bool root = geteuid() == 0;
    if (root) {
        std::error_code ignored;
        // The child must own the folder to create its stderr file there, and as owner it is bound
        // by the owner bits the test has set. lchown changes a link itself, not the file it points
        // to.
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) ::lchown(e.path().c_str(), kNobody, kNobody);
        ::chown(dir.c_str(), kNobody, kNobody);
    }
    const pid_t child = fork();
    if (child == 0) {
        // The group goes first: once setuid has given up root, setgid would be refused. Status 77
        // stands apart from the 0 and 1 used below and tells the parent to skip the test.
        if (root && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(77);
        const int err = ::open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (err >= 0) dup2(err, 2);
        body();
        // _exit ends the child here without unwinding. A normal return would carry on with the
        // caller's test in a second process and run its destructors on the folder the parent still
        // uses.
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal has no exit status, so it is not mistaken for a skip and fails
    // the expectation below.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) return false;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << test::readFile(stderrFile.string());
    return true;
}

// Counts line ends, so a last line without one is not counted.
int lineCount(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

TEST(RegistryFile, ReadsTheRegExportFormByKeyAndValueNameIgnoringCase) {
    test::TempDir dir;
    const auto path = dir.path() / "settings.reg";
    writeText(path,
              "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n\r\n"
              "; written by hand\r\n"
              "[HKEY_CURRENT_USER\\Software\\Other]\r\n"
              "\"Gamma:\"=dword:00000009\r\n\r\n"
              "[HKEY_CURRENT_USER\\software\\bramblix studio\\Veldmoor 3D Screensaver]\r\n"
              "\"Gamma:\"=dword:0000000a\r\n"
              "\"Name \\\"quoted\\\"\"=dword:FFFFFFFF\r\n"
              "\"Text\"=\"not a number\"\r\n"
              "\"Blob\"=hex:01,02,\\\r\n  03\r\n");
    RegistryFile file(path);
    EXPECT_TRUE(file.keyExists(kKey));
    // Only a section's full path counts as a key; the parent of an existing section does not.
    EXPECT_FALSE(file.keyExists("Software\\BRAMBLIX Studio"));
    // Both the section and the value name differ in case from what is asked for; the digits are
    // hexadecimal, so 0000000a is 10.
    EXPECT_EQ(file.readDword(kKey, "gamma:"), 10u);
    EXPECT_EQ(file.readDword("Software\\Other", "Gamma:"), 9u);
    EXPECT_EQ(file.readDword(kKey, "Name \"quoted\""), 0xFFFFFFFFu);
    EXPECT_EQ(file.readDword(kKey, "Text"), std::nullopt);
    // The hex value runs over two lines by its trailing backslash. It reads as absent, like the
    // string above, yet must not make the file count as malformed.
    EXPECT_EQ(file.readDword(kKey, "Blob"), std::nullopt);
    EXPECT_EQ(file.readDword(kKey, "Absent:"), std::nullopt);

    // A write keeps the other keys and the values of other types.
    ASSERT_TRUE(file.writeDword(kKey, "Gamma:", 2));
    EXPECT_EQ(file.readDword(kKey, "Gamma:"), 2u);
    EXPECT_EQ(file.readDword("Software\\Other", "Gamma:"), 9u);
    // Looks at the raw text, because readDword gives nullopt for a string value whether it was
    // kept or lost.
    EXPECT_NE(test::readFile(path.string()).find("\"Text\"=\"not a number\"\r\n"), std::string::npos);
}

TEST(RegistryFile, MissingFileHasNoKeyAndTheFirstWriteCreatesFolderAndFile) {
    test::TempDir dir;
    const auto path = dir.path() / "deep" / "veldmoor3d" / "settings.reg";
    RegistryFile file(path);
    EXPECT_FALSE(file.keyExists(kKey));
    ASSERT_TRUE(file.writeDword(kKey, "Resolution:", 3));
    ASSERT_TRUE(file.writeDword(kKey, "Gamma:", 3));
    ASSERT_TRUE(file.writeDword(kKey, "Resolution:", 4));
    // The second write to Resolution: changes its line in place, so it still stands before Gamma:,
    // which was added later.
    EXPECT_EQ(test::readFile(path.string()),
              "Windows Registry Editor Version 5.00\r\n\r\n"
              "[HKEY_CURRENT_USER\\Software\\BRAMBLIX Studio\\Veldmoor 3D Screensaver]\r\n"
              "\"Resolution:\"=dword:00000004\r\n"
              "\"Gamma:\"=dword:00000003\r\n");
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(RegistryFile, MalformedFilesCountAsNoKeyAndAreKeptAsBad) {
    // Each text has one fault that spoils the whole file, even where other lines are well formed.
    // The last three have a root other than HKEY_CURRENT_USER, a section without its closing
    // bracket and a name without its closing quote.
    const char* bad[] = {
        "",
        "garbage\r\n",
        "Windows Registry Editor Version 5.00\r\n\"Gamma:\"=dword:00000001\r\n",  // value before any key
        "Windows Registry Editor Version 5.00\r\n[HKEY_CURRENT_USER\\Software\\BRAMBLIX Studio\\Veldmoor 3D "
        "Screensaver]\r\n\"Gamma:\"=dword:12\r\n",  // short DWORD
        "Windows Registry Editor Version 5.00\r\n[HKEY_LOCAL_MACHINE\\Software]\r\n",
        "Windows Registry Editor Version 5.00\r\n[HKEY_CURRENT_USER\\Software\r\n",
        "Windows Registry Editor Version 5.00\r\n[HKEY_CURRENT_USER\\Software]\r\n\"unterminated=dword:00000001\r\n",
    };
    for (const char* text : bad) {
        test::TempDir dir;
        const auto path = dir.path() / "settings.reg";
        writeText(path, text);
        RegistryFile file(path);
        EXPECT_FALSE(file.keyExists(kKey)) << text;
        EXPECT_EQ(test::readFile(path.string() + ".bad"), text);
        ASSERT_TRUE(file.writeDword(kKey, "Gamma:", 3));
        EXPECT_EQ(file.readDword(kKey, "Gamma:"), 3u) << text;
        // Checked again because the write starts a new file at the old path and must leave the
        // kept copy untouched.
        EXPECT_EQ(test::readFile(path.string() + ".bad"), text);
    }
}

TEST(RegistryFile, AWriteThatFailsBeforeTheRenameLeavesThePreviousFile) {
    test::TempDir dir;
    const auto path = dir.path() / "settings.reg";
    RegistryFile file(path);
    ASSERT_TRUE(file.writeDword(kKey, "Gamma:", 3));
    const std::string before = test::readFile(path.string());
    file.failWritesBeforeRename(true);
    EXPECT_FALSE(file.writeDword(kKey, "Gamma:", 1));
    // The line before changes an existing value; this one would add a new one. Both paths must
    // fail cleanly.
    EXPECT_FALSE(file.writeDword(kKey, "Fps:", 1));
    EXPECT_EQ(test::readFile(path.string()), before);
    // The object's own view must stay at 3 too, not show the 1 that never reached the disk.
    EXPECT_EQ(file.readDword(kKey, "Gamma:"), 3u);
    // No temporary file is left behind either: only the file and its lock.
    std::set<std::string> entries;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) entries.insert(e.path().filename());
    EXPECT_EQ(entries, (std::set<std::string>{"settings.reg", "settings.reg.lock"}));
}

TEST(RegistryFile, RepeatedSectionsReadAndWriteTheFirst) {
    test::TempDir dir;
    const auto path = dir.path() / "settings.reg";
    writeText(path, kValidFile + kSection + "\"Gamma:\"=dword:00000001\r\n\"Fps:\"=dword:00000001\r\n");
    RegistryFile file(path);
    EXPECT_EQ(file.readDword(kKey, "Gamma:"), 2u);
    EXPECT_EQ(file.readDword(kKey, "Fps:"), std::nullopt) << "only the first section is read";
    ASSERT_TRUE(file.writeDword(kKey, "Gamma:", 3));
    // Fps: exists only in the second section, but the write must go to the first, or the next read
    // would not find it.
    ASSERT_TRUE(file.writeDword(kKey, "Fps:", 0));
    // A fresh object reads the disk, so 3 and 0 cannot come from the memory of the one that wrote
    // them.
    RegistryFile again(path);
    EXPECT_EQ(again.readDword(kKey, "Gamma:"), 3u);
    EXPECT_EQ(again.readDword(kKey, "Fps:"), 0u);
}

TEST(RegistryFile, IsReadOnceAndAFileOverOneMebibyteIsDamaged) {
    test::TempDir dir;
    const auto path = dir.path() / "settings.reg";
    writeText(path, kValidFile);
    RegistryFile file(path);
    EXPECT_EQ(file.readDword(kKey, "Gamma:"), 2u);
    writeText(path, "garbage");
    EXPECT_TRUE(file.keyExists(kKey)) << "later reads use what the first one found";
    EXPECT_EQ(file.readDword(kKey, "Gamma:"), 2u);

    // A valid file padded with a comment to just over the limit.
    const std::string big = kValidFile + ";" + std::string(RegistryFile::kMaxFileSize - kValidFile.size(), 'x');
    // The padding is kMaxFileSize less the valid text, and the semicolon adds one more, so the
    // file is exactly one byte over the limit.
    writeText(path, big);
    RegistryFile large(path);
    EXPECT_FALSE(large.keyExists(kKey));
    EXPECT_EQ(test::readFile(path.string() + ".bad"), big);
    // The damaged file is moved, not copied, so nothing remains at its old path.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(RegistryFile, EarlierDamagedFilesAreKeptUpToFive) {
    test::TempDir dir;
    const auto path = dir.path() / "settings.reg";
    for (int i = 1; i <= 7; ++i) {
        writeText(path, "damaged " + std::to_string(i));
        // A new object each round, since one that has already read would not notice the next
        // damaged file.
        RegistryFile file(path);
        EXPECT_FALSE(file.keyExists(kKey));
    }
    // Newest first; the two oldest have given way.
    EXPECT_EQ(test::readFile(path.string() + ".bad"), "damaged 7");
    // Age 1 holds "damaged 6" and age 4 "damaged 3"; with the unnumbered copy that makes five.
    for (int age = 1; age <= 4; ++age)
        EXPECT_EQ(test::readFile(path.string() + ".bad." + std::to_string(age)), "damaged " + std::to_string(7 - age));
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".bad.5"));
}

TEST(RegistryFile, AnUnreadableFileIsReportedOnceAndLeftAlone) {
    test::TempDir dir;
    const auto path = dir.path() / "settings.reg";
    const auto errors = dir.path() / "stderr.txt";
    writeText(path, kValidFile);
    ::chmod(path.c_str(), 0);
    // Root could read the file in spite of mode 0, so the body needs an unprivileged process.
    const bool ran = inChildProcess(dir.path(), errors, [&] {
        RegistryFile file(path);
        // Holding the key with no values: the settings keep their built-in values and
        // no defaults are written over the user's file.
        EXPECT_TRUE(file.keyExists(kKey));
        EXPECT_EQ(file.readDword(kKey, "Gamma:"), std::nullopt);
        for (int i = 0; i < 11; ++i) EXPECT_FALSE(file.writeDword(kKey, "Gamma:", 1));
    });
    if (!ran) GTEST_SKIP() << "no unprivileged user to run as";
    ::chmod(path.c_str(), 0600);
    EXPECT_EQ(test::readFile(path.string()), kValidFile);
    // A file that cannot be read is not taken for a damaged one, so it is not moved aside.
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".bad"));
    const std::string said = test::readFile(errors.string());
    // One line in all for two reads and eleven refused writes.
    EXPECT_EQ(lineCount(said), 1) << said;
    EXPECT_NE(said.find("cannot read"), std::string::npos) << said;
    EXPECT_NE(said.find("Permission denied"), std::string::npos) << said;
}

TEST(RegistryFile, ADamagedFileInAReadOnlyFolderIsReportedOnceAndKept) {
    test::TempDir dir;
    const auto folder = dir.path() / "config";
    const auto path = folder / "settings.reg";
    // Outside the read-only folder, so that the child can still create it.
    const auto errors = dir.path() / "stderr.txt";
    writeText(path, "garbage");
    ::chmod(folder.c_str(), 0555);
    const bool ran = inChildProcess(dir.path(), errors, [&] {
        RegistryFile file(path);
        // This file can be read and is found damaged, so the key is absent, whereas an unreadable
        // file counts as holding it.
        EXPECT_FALSE(file.keyExists(kKey));
        for (int i = 0; i < 11; ++i) EXPECT_FALSE(file.writeDword(kKey, "Gamma:", 1));
        EXPECT_FALSE(file.keyExists(kKey));
    });
    ::chmod(folder.c_str(), 0755);
    // GTEST_SKIP returns from the test, so the folder's mode is put back before it.
    if (!ran) GTEST_SKIP() << "no unprivileged user to run as";
    EXPECT_EQ(test::readFile(path.string()), "garbage");
    const std::string said = test::readFile(errors.string());
    EXPECT_EQ(lineCount(said), 1) << said;
    EXPECT_NE(said.find("could not be moved aside (Permission denied)"), std::string::npos) << said;
    EXPECT_EQ(said.find("kept as"), std::string::npos) << said;
}

TEST(RegistryFile, ALinkedFileIsReadAndWrittenThroughTheLink) {
    test::TempDir dir;
    const auto real = dir.path() / "dotfiles" / "veldmoor.reg";
    const auto link = dir.path() / "config" / "settings.reg";
    writeText(real, kValidFile);
    std::filesystem::create_directories(link.parent_path());
    // A relative target is resolved from the link's own folder, not from the working directory.
    std::filesystem::create_symlink("../dotfiles/veldmoor.reg", link);
    RegistryFile file(link);
    EXPECT_EQ(file.readDword(kKey, "Gamma:"), 2u);
    ASSERT_TRUE(file.writeDword(kKey, "Gamma:", 4));
    // Renaming a new file onto the link's path would replace the link with a plain file and leave
    // the target at its old value.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(RegistryFile(real).readDword(kKey, "Gamma:"), 4u);

    // A link to a file not made yet: the first write makes the target.
    const auto dangling = dir.path() / "config" / "other.reg";
    std::filesystem::create_symlink(dir.path() / "dotfiles" / "new.reg", dangling);
    RegistryFile fresh(dangling);
    EXPECT_FALSE(fresh.keyExists(kKey));
    ASSERT_TRUE(fresh.writeDword(kKey, "Fps:", 1));
    EXPECT_TRUE(std::filesystem::is_symlink(dangling));
    EXPECT_EQ(RegistryFile(dir.path() / "dotfiles" / "new.reg").readDword(kKey, "Fps:"), 1u);
}

TEST(RegistryFile, TwoProcessesSavingAtOnceLoseNoValue) {
    test::TempDir dir;
    const auto path = dir.path() / "settings.reg";
    constexpr int kWrites = 150;
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = fork();
        if (children[c] == 0) {
            // Each child has its own object and its own value names, P0 or P1 with a number. A
            // writer that put back only what it had read at first would drop the values the other
            // has saved since.
            RegistryFile file(path);
            bool ok = true;
            for (int i = 0; i < kWrites; ++i)
                ok = file.writeDword(kKey, "P" + std::to_string(c) + " " + std::to_string(i), static_cast<std::uint32_t>(i)) && ok;
            _exit(ok ? 0 : 1);
        }
    }
    // Both children must be done before the file is read below, since that object reads it only
    // once.
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    RegistryFile file(path);
    int found = 0;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < kWrites; ++i)
            found += file.readDword(kKey, "P" + std::to_string(c) + " " + std::to_string(i)) == static_cast<std::uint32_t>(i);
    EXPECT_EQ(found, 2 * kWrites);
}

TEST(RegistryFile, DefaultPathFollowsXdgConfigHome) {
    const char* savedXdg = std::getenv("XDG_CONFIG_HOME");
    // Copied before setenv, which may invalidate the pointer that getenv returned.
    const std::string xdg = savedXdg ? savedXdg : "";
    setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    EXPECT_EQ(RegistryFile::defaultPath(), "/tmp/cfg/veldmoor3d/settings.reg");
    // A relative path is ignored, as the XDG rules ask, and the default under HOME is used.
    setenv("XDG_CONFIG_HOME", "relative", 1);
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    EXPECT_EQ(RegistryFile::defaultPath(), std::filesystem::path(home) / ".config/veldmoor3d/settings.reg");
    // The environment is shared with later tests in this process, so a variable that was unset is
    // unset again, not left empty.
    if (savedXdg) setenv("XDG_CONFIG_HOME", xdg.c_str(), 1); else unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace veldmoor
