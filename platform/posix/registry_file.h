// The current user's registry on Linux: one text file in the Windows ".reg" export form
// ("Windows Registry Editor Version 5.00", [HKEY_CURRENT_USER\...] sections,
// "name"=dword:0000000a values). The file is read once and kept; every write re-reads
// it under an advisory lock on "<file>.lock", changes the one value and replaces the
// file atomically (temporary file in the same folder, fsync, rename), so two processes
// saving at once lose nothing. A symbolic link is followed: the link's target is
// what is read and replaced.
//
// Damage is handled so that nothing the user had is lost: content that was read and
// does not parse (or a file over 1 MiB) counts as holding no key and is moved aside
// as "<file>.bad" (earlier ones become ".bad.1" ... ".bad.4"); a file that exists but
// cannot be read is reported and left alone, the run uses its built-in values and
// nothing is written. Each such event is reported once on stderr.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veldmoor {

class RegistryFile {
public:
    // Files above this size are refused as damaged, unread.
    static constexpr std::uintmax_t kMaxFileSize = 1u << 20;
    // Damaged files kept beside the settings: ".bad" and ".bad.1" to ".bad.4".
    static constexpr int kKeptBadFiles = 5;

    explicit RegistryFile(std::filesystem::path file);

    // $XDG_CONFIG_HOME/veldmoor3d/settings.reg, or ~/.config/veldmoor3d/settings.reg when
    // XDG_CONFIG_HOME is unset or not absolute (the home folder from HOME, else from the
    // user database).
    static std::filesystem::path defaultPath();

    const std::filesystem::path& path() const { return file_; }

    // Whether the file holds the key (a path below HKEY_CURRENT_USER, letter case ignored).
    // A file that exists but cannot be read counts as holding the key with no values, so
    // the caller keeps its built-in values instead of writing defaults over it.
    bool keyExists(std::string_view key);
    // A DWORD value of the key (the first section of that path, the first value of that
    // name); nullopt when the key or value is missing or the value is of another type.
    std::optional<std::uint32_t> readDword(std::string_view key, std::string_view name);
    // Creates the folder, the key and the value as needed and replaces the file; false
    // when the new file could not be put in place (the old one is then left as it was),
    // and always false while the file cannot be read or a damaged one could not be moved
    // aside.
    bool writeDword(std::string_view key, std::string_view name, std::uint32_t value);

    // For tests: makes every later write fail after its temporary file has been
    // written and synced, just before the rename.
    void failWritesBeforeRename(bool fail) { failBeforeRename_ = fail; }

    // One value line: the name as written between quotes (unescaped) and the data text
    // after '=' ("dword:0000000a", "\"text\"", "hex:...").
    struct Value {
        std::string name;
        std::string data;
    };
    struct Key {
        std::string path;  // below HKEY_CURRENT_USER, as written
        std::vector<Value> values;
    };

private:
    // What one read of the file found.
    enum class FileState {
        Missing,     // no file (or a link to none): no keys
        Parsed,      // keys holds its contents
        Damaged,     // read but not a registry file, or too large; moved aside when possible
        Unreadable,  // exists but cannot be read: left alone
    };
    struct Contents {
        FileState state = FileState::Missing;
        std::vector<Key> keys;
        bool movedAside = false;  // a damaged file is now "<file>.bad"
    };

    // Reads and parses the file, moving a damaged one aside and reporting what it did.
    // The caller holds the lock when it has one.
    Contents load();
    // The first read, kept for every later read.
    const Contents& cached();
    bool store(const std::vector<Key>& keys);
    // Moves the damaged file aside, shifting the earlier ".bad" files up by one.
    bool moveAside(std::string& reason);
    // Prints a line on stderr unless it is the one printed last.
    void report(const std::string& line);

    std::filesystem::path file_;
    std::filesystem::path target_;  // file_ with its symbolic links followed
    std::optional<Contents> cache_;
    std::string lastReport_;
    bool failBeforeRename_ = false;
};

}  // namespace veldmoor
