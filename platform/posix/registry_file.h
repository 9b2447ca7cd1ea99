// The current user's registry on Linux: one text file in the Windows ".reg" export form
// ("Windows Registry Editor Version 5.00", [HKEY_CURRENT_USER\...] sections,
// "name"=dword:0000000a values). Every write replaces the file atomically (temporary
// file in the same folder, fsync, rename); a file that cannot be read or parsed counts
// as holding no key and is kept beside it as "<file>.bad".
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
    explicit RegistryFile(std::filesystem::path file);

    // $XDG_CONFIG_HOME/veldmoor3d/settings.reg, or ~/.config/veldmoor3d/settings.reg when
    // XDG_CONFIG_HOME is unset or not absolute (the home folder from HOME, else from the
    // user database).
    static std::filesystem::path defaultPath();

    const std::filesystem::path& path() const { return file_; }

    // Whether the file holds the key (a path below HKEY_CURRENT_USER, letter case ignored).
    bool keyExists(std::string_view key);
    // A DWORD value of the key; nullopt when the key or value is missing or the value is
    // of another type.
    std::optional<std::uint32_t> readDword(std::string_view key, std::string_view name);
    // Creates the folder, the key and the value as needed and replaces the file; false
    // when the new file could not be put in place (the old one is then left as it was).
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
    // Reads and parses the file; a missing file gives no keys, a bad one is moved aside
    // to "<file>.bad" and gives no keys.
    std::vector<Key> load();
    bool store(const std::vector<Key>& keys);

    std::filesystem::path file_;
    bool failBeforeRename_ = false;
};

}  // namespace veldmoor
