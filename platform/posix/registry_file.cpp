/*
 * Keeps DWORD settings in a text file of the .reg form. Reads go through cached(), which loads and
 * parses the file once and then answers from memory. writeDword loads the file afresh under an
 * exclusive lock, changes the value, replaces the file by renaming a temporary one over it, and
 * makes the result the new cache. load() sets target_, which moveAside() and store() work on, so
 * it has to run before them. A file that cannot be read blocks writing; a damaged one is first
 * renamed out of the way.
 */
#include "platform/posix/registry_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace veldmoor {
namespace {

// The header that serialise writes. parse takes the older one below as well, so such a file
// changes to this form at its next save.
constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";
constexpr std::string_view kOldHeader = "REGEDIT4";
// Key::path holds the part after this prefix: parse strips it and serialise puts it back.
constexpr std::string_view kRoot = "HKEY_CURRENT_USER\\";

// Folds only A to Z, whatever the locale; other bytes, such as those of accented UTF-8 letters,
// have to match exactly.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Key paths compare without regard to case and to a trailing backslash.
bool samePath(std::string_view a, std::string_view b) {
    while (!a.empty() && a.back() == '\\') a.remove_suffix(1);
    while (!b.empty() && b.back() == '\\') b.remove_suffix(1);
    return equalsIgnoringCase(a, b);
}

std::string trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return std::string(s);
}

// Parses "name"=data (or @=data for the unnamed value); false for anything else.
bool parseValue(std::string_view line, RegistryFile::Value& value) {
    std::size_t i = 0;
    value.name.clear();
    if (line.starts_with('@')) {
        i = 1;
    } else if (line.starts_with('"')) {
        for (i = 1;; ++i) {
            if (i >= line.size()) return false;
            // A backslash takes the next character as it is, so "a\"b" names a"b. One at the very
            // end of the line has no partner, and the missing closing quote then fails the line.
            if (line[i] == '\\' && i + 1 < line.size()) {
                value.name.push_back(line[++i]);
            } else if (line[i] == '"') {
                ++i;
                break;
            } else {
                value.name.push_back(line[i]);
            }
        }
    } else {
        return false;
    }
    while (i < line.size() && line[i] == ' ') ++i;
    if (i >= line.size() || line[i] != '=') return false;
    // The data stays text, so values of other types survive a load and save although only DWORDs
    // can be read or written here.
    value.data = trimmed(line.substr(i + 1));
    if (value.data.empty()) return false;
    if (value.data.starts_with("dword:")) {
        const std::string_view hex = std::string_view(value.data).substr(6);
        // Exactly eight hex digits are let through, so the strtoul in readDword can neither
        // overflow nor stop early.
        if (hex.size() != 8) return false;
        for (char c : hex)
            if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

// The whole text, or nullopt when it is not in the .reg form.
std::optional<std::vector<RegistryFile::Key>> parse(const std::string& text) {
    std::vector<RegistryFile::Key> keys;
    std::istringstream in(text);
    std::string raw;
    bool headerSeen = false;
    bool first = true;
    while (std::getline(in, raw)) {
        std::string line = trimmed(raw);
        if (first) {
            first = false;
            // Some editors put a UTF-8 byte order mark before the header, which would otherwise
            // not compare equal.
            if (line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
        }
        // A value may continue on the next lines after a trailing backslash (hex data).
        while (line.ends_with('\\') && !line.starts_with('[') && std::getline(in, raw)) {
            line.pop_back();
            line += trimmed(raw);
        }
        // Comments are not stored in the keys, so the next save drops them.
        if (line.empty() || line.starts_with(';')) continue;
        if (!headerSeen) {
            if (line != kHeader && line != kOldHeader) return std::nullopt;
            headerSeen = true;
            continue;
        }
        if (line.starts_with('[')) {
            // Refuses an empty [] and the [-key] form, which asks for a key to be deleted and has
            // no counterpart in a list of keys.
            if (!line.ends_with(']') || line.size() < 3 || line[1] == '-') return std::nullopt;
            std::string_view path = std::string_view(line).substr(1, line.size() - 2);
            if (path.size() < kRoot.size() || !equalsIgnoringCase(path.substr(0, kRoot.size()), kRoot))
                return std::nullopt;
            keys.push_back({std::string(path.substr(kRoot.size())), {}});
            continue;
        }
        RegistryFile::Value value;
        // A value needs a section above it. One bad line fails the whole text, so load() treats
        // the file as damaged rather than saving it back without that line.
        if (keys.empty() || !parseValue(line, value)) return std::nullopt;
        keys.back().values.push_back(value);
    }
    if (!headerSeen) return std::nullopt;
    return keys;
}

// The reverse of the unquoting in parseValue: quotes and backslashes get a backslash in front.
std::string quotedName(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

// Writes a form that parse reads back: the carriage returns are trimmed there, and an empty name
// is written as @.
std::string serialise(const std::vector<RegistryFile::Key>& keys) {
    std::string out(kHeader);
    out += "\r\n";
    for (const auto& key : keys) {
        out += "\r\n[" + std::string(kRoot) + key.path + "]\r\n";
        for (const auto& value : key.values)
            out += (value.name.empty() ? std::string("@") : quotedName(value.name)) + "=" + value.data + "\r\n";
    }
    return out;
}

bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        // write may take only part of the text, so the loop goes on from where it stopped. A
        // result of zero counts as failure, or the loop might never end.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Follows symbolic links (relative ones from the link's folder) to the file they name,
// which need not exist yet; gives up after 40 links, as the kernel does.
std::filesystem::path followLinks(std::filesystem::path path) {
    // Renaming acts on a link itself, not on the file behind it. Without this step, store() would
    // replace the user's link with a plain file.
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code error;
        if (!std::filesystem::is_symlink(path, error)) break;
        const std::filesystem::path next = std::filesystem::read_symlink(path, error);
        if (error) break;
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return path;
}

std::filesystem::path withSuffix(const std::filesystem::path& path, std::string_view suffix) {
    std::filesystem::path result = path;
    result += std::string(suffix);
    return result;
}

// The damaged files kept beside the settings, newest first: ".bad", ".bad.1", ...
std::filesystem::path keptBadFile(const std::filesystem::path& file, int age) {
    return withSuffix(file, age == 0 ? std::string(".bad") : ".bad." + std::to_string(age));
}

// What reading the raw bytes found.
enum class ReadOutcome { Missing, Read, TooLarge, Unreadable };

// Reads at most limit bytes of a regular file; more than that is TooLarge.
ReadOutcome readLimited(const std::filesystem::path& path, std::uintmax_t limit, std::string& text, int& error) {
    // O_NONBLOCK keeps a FIFO in its place from blocking the open; it is then refused
    // as not a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = errno;
        // ENOTDIR means that part of the path is not a folder, so the file cannot exist there
        // either.
        return error == ENOENT || error == ENOTDIR ? ReadOutcome::Missing : ReadOutcome::Unreadable;
    }
    // The checks use the open descriptor, not the path, so they hold for the very file that is
    // read below.
    struct stat info {};
    ReadOutcome outcome = ReadOutcome::Read;
    if (::fstat(fd, &info) != 0) {
        error = errno;
        outcome = ReadOutcome::Unreadable;
    } else if (!S_ISREG(info.st_mode)) {
        error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        outcome = ReadOutcome::Unreadable;
    } else if (static_cast<std::uintmax_t>(info.st_size) > limit) {
        outcome = ReadOutcome::TooLarge;
    } else {
        char buffer[16384];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                error = errno;
                outcome = ReadOutcome::Unreadable;
                break;
            }
            if (n == 0) break;
            // Text can grow past the limit by at most one buffer before the check below ends the
            // reading.
            text.append(buffer, static_cast<std::size_t>(n));
            if (text.size() > limit) {  // it grew while we read
                outcome = ReadOutcome::TooLarge;
                break;
            }
        }
    }
    ::close(fd);
    return outcome;
}

// An exclusive advisory lock on "<file>.lock", released when it goes out of scope.
class FileLock {
public:
    // create: make the lock file when it does not exist yet.
    FileLock(const std::filesystem::path& file, bool create) {
        // The lock has a file of its own because store() replaces the settings file: a lock on
        // that would stay with the old file, and the next process would lock the new one.
        const std::filesystem::path lock = withSuffix(file, ".lock");
        fd_ = ::open(lock.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0600);
        if (fd_ < 0) fd_ = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);  // someone else's: flock needs no write access
        if (fd_ < 0) return;
        // Waits without a time limit for the other holder. Any error but an interruption leaves
        // fd_ at -1, which held() reports.
        while (::flock(fd_, LOCK_EX) != 0) {
            if (errno == EINTR) continue;
            ::close(fd_);
            fd_ = -1;
            return;
        }
    }
    ~FileLock() {
        if (fd_ >= 0) ::close(fd_);  // closing the last descriptor releases the lock
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace

RegistryFile::RegistryFile(std::filesystem::path file) : file_(std::move(file)) {}

std::filesystem::path RegistryFile::defaultPath() {
    std::filesystem::path base;
    // Only absolute folders count; an empty or relative variable falls through to the next choice.
    // The last resort is relative to the working directory.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        base = std::filesystem::path(home) / ".config";
    } else if (const passwd* user = getpwuid(getuid()); user && user->pw_dir && user->pw_dir[0] == '/') {
        base = std::filesystem::path(user->pw_dir) / ".config";
    } else {
        base = ".config";
    }
    return base / "veldmoor3d" / "settings.reg";
}

void RegistryFile::report(const std::string& line) {
    // Both cached() and writeDword run load(), so the same trouble would be printed again. Only a
    // repeat of the latest line is held back.
    if (line == lastReport_) return;
    lastReport_ = line;
    std::fprintf(stderr, "veldmoor3d: settings: %s\n", line.c_str());
}

bool RegistryFile::moveAside(std::string& reason) {
    // The oldest kept file gives way; every other one moves up by one.
    for (int age = kKeptBadFiles - 2; age >= 0; --age) {
        // Counting down keeps a rename from landing on a file that has yet to move: with room for
        // three, .bad.1 goes to .bad.2 and then .bad to .bad.1.
        std::error_code ignored;
        if (std::filesystem::exists(keptBadFile(target_, age), ignored))
            std::filesystem::rename(keptBadFile(target_, age), keptBadFile(target_, age + 1), ignored);
    }
    if (::rename(target_.c_str(), keptBadFile(target_, 0).c_str()) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    return true;
}

RegistryFile::Contents RegistryFile::load() {
    target_ = followLinks(file_);
    Contents contents;
    std::string text;
    int error = 0;
    const ReadOutcome outcome = readLimited(target_, kMaxFileSize, text, error);
    // Normal before the first save, so nothing is reported and the keys are empty.
    if (outcome == ReadOutcome::Missing) return contents;
    if (outcome == ReadOutcome::Unreadable) {
        contents.state = FileState::Unreadable;
        report("cannot read \"" + target_.string() + "\" (" + std::strerror(error) +
               "); the built-in settings are used and the file is left as it is");
        return contents;
    }
    if (outcome == ReadOutcome::Read) {
        if (auto keys = parse(text)) {
            contents.state = FileState::Parsed;
            contents.keys = std::move(*keys);
            return contents;
        }
    }
    contents.state = FileState::Damaged;
    const std::string what = "\"" + target_.string() + "\"" +
                             (outcome == ReadOutcome::TooLarge ? " is larger than 1 MiB" : " is not a registry file");
    std::string reason;
    // Reading can thus change the folder, which is why cached() asks for the lock too. The keys
    // stay empty either way.
    contents.movedAside = moveAside(reason);
    if (contents.movedAside) {
        // Keep what the user had: the next write starts a fresh file beside it.
        report(what + "; kept as \"" + keptBadFile(target_, 0).string() + "\"");
    } else {
        report(what + " and could not be moved aside (" + reason +
               "); it is left as it is and settings are not saved");
    }
    return contents;
}

const RegistryFile::Contents& RegistryFile::cached() {
    if (!cache_) {
        // Only taken when the lock file can be made: reading needs no write access.
        const FileLock lock(followLinks(file_), true);
        // Loads even when the lock was not obtained. What other processes save later is seen only
        // after a successful writeDword here.
        cache_ = load();
    }
    return *cache_;
}

bool RegistryFile::store(const std::vector<Key>& keys) {
    const std::filesystem::path folder = target_.parent_path().empty() ? "." : target_.parent_path();
    // The temporary file lies in the target's own folder because rename works only within one file
    // system. There it is atomic: a reader finds the old file or the new one, never a part.
    std::string temp = (folder / (target_.filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(temp.data());
    if (fd < 0) return false;
    // The bytes have to reach the disk before the rename, or a crash could leave the final name on
    // an incomplete file.
    const bool written = writeAll(fd, serialise(keys)) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    // On failure the old file is still in place untouched, and only the temporary one is removed.
    // Setting failBeforeRename_ takes this path after a complete write.
    if (!written || !closed || failBeforeRename_ || ::rename(temp.c_str(), target_.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable.
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool RegistryFile::keyExists(std::string_view key) {
    const Contents& contents = cached();
    // Its keys are unknown, so any key counts as present, while readDword still finds no value.
    if (contents.state == FileState::Unreadable) return true;
    for (const Key& k : contents.keys)
        if (samePath(k.path, key)) return true;
    return false;
}

std::optional<std::uint32_t> RegistryFile::readDword(std::string_view key, std::string_view name) {
    for (const Key& k : cached().keys) {
        if (!samePath(k.path, key)) continue;
        // A repeated section is not looked at: writes change the first one too.
        for (const Value& v : k.values) {
            if (!equalsIgnoringCase(v.name, name)) continue;
            // The first value of that name decides, even when it is of another type.
            if (!v.data.starts_with("dword:")) return std::nullopt;
            return static_cast<std::uint32_t>(std::strtoul(v.data.c_str() + 6, nullptr, 16));
        }
        return std::nullopt;
    }
    return std::nullopt;
}

bool RegistryFile::writeDword(std::string_view key, std::string_view name, std::uint32_t value) {
    // A file we could not read is left alone for the whole run.
    if (cached().state == FileState::Unreadable) return false;
    const std::filesystem::path target = followLinks(file_);
    std::error_code ignored;
    // The lock file lies in this folder, so the folder has to come first. A failure here is
    // ignored, as the lock then cannot be taken.
    std::filesystem::create_directories(target.parent_path().empty() ? "." : target.parent_path(), ignored);
    // Read, change and replace under the lock, so a save by another process in between
    // is part of what we write back.
    const FileLock lock(target, true);
    if (!lock.held()) return false;
    Contents contents = load();
    if (contents.state == FileState::Unreadable) return false;
    // A damaged file that was moved aside passes: its keys are empty, and the save starts a new
    // file.
    if (contents.state == FileState::Damaged && !contents.movedAside) return false;
    // A reference, so the edits below land in the contents that become the cache.
    std::vector<Key>& keys = contents.keys;
    char data[16];
    // Needs 15 bytes with the closing zero; 31 becomes dword:0000001f.
    std::snprintf(data, sizeof data, "dword:%08x", static_cast<unsigned>(value));
    Key* section = nullptr;
    for (Key& k : keys) {
        if (samePath(k.path, key)) {
            section = &k;
            break;
        }
    }
    if (!section) {
        keys.push_back({std::string(key), {}});
        // Taken after push_back, which may move the keys and leave earlier pointers dangling.
        section = &keys.back();
    }
    bool replaced = false;
    // Goes on after a match, so duplicates of the name in this section all get the new value.
    for (Value& v : section->values) {
        if (equalsIgnoringCase(v.name, name)) {
            v.data = data;
            replaced = true;
        }
    }
    if (!replaced) section->values.push_back({std::string(name), data});
    // A failed save leaves cache_ alone, so reads go on giving the old value.
    if (!store(keys)) return false;
    // The file now exists in good form, even if load() found it missing or damaged.
    contents.state = FileState::Parsed;
    cache_ = std::move(contents);
    return true;
}

}  // namespace veldmoor
