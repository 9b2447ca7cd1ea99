#include "platform/posix/registry_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace veldmoor {
namespace {

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";
constexpr std::string_view kOldHeader = "REGEDIT4";
constexpr std::string_view kRoot = "HKEY_CURRENT_USER\\";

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
    value.data = trimmed(line.substr(i + 1));
    if (value.data.empty()) return false;
    if (value.data.starts_with("dword:")) {
        const std::string_view hex = std::string_view(value.data).substr(6);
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
            if (line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
        }
        // A value may continue on the next lines after a trailing backslash (hex data).
        while (line.ends_with('\\') && !line.starts_with('[') && std::getline(in, raw)) {
            line.pop_back();
            line += trimmed(raw);
        }
        if (line.empty() || line.starts_with(';')) continue;
        if (!headerSeen) {
            if (line != kHeader && line != kOldHeader) return std::nullopt;
            headerSeen = true;
            continue;
        }
        if (line.starts_with('[')) {
            if (!line.ends_with(']') || line.size() < 3 || line[1] == '-') return std::nullopt;
            std::string_view path = std::string_view(line).substr(1, line.size() - 2);
            if (path.size() < kRoot.size() || !equalsIgnoringCase(path.substr(0, kRoot.size()), kRoot))
                return std::nullopt;
            keys.push_back({std::string(path.substr(kRoot.size())), {}});
            continue;
        }
        RegistryFile::Value value;
        if (keys.empty() || !parseValue(line, value)) return std::nullopt;
        keys.back().values.push_back(value);
    }
    if (!headerSeen) return std::nullopt;
    return keys;
}

std::string quotedName(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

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
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

RegistryFile::RegistryFile(std::filesystem::path file) : file_(std::move(file)) {}

std::filesystem::path RegistryFile::defaultPath() {
    std::filesystem::path base;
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

std::vector<RegistryFile::Key> RegistryFile::load() {
    std::error_code error;
    if (!std::filesystem::exists(file_, error)) return {};
    std::ifstream in(file_, std::ios::binary);
    std::optional<std::vector<Key>> keys;
    if (in) {
        std::ostringstream text;
        text << in.rdbuf();
        if (in.good() || in.eof()) keys = parse(text.str());
    }
    if (keys) return *keys;
    // Keep what the user had: the next write starts a fresh file beside it.
    std::filesystem::path bad = file_;
    bad += ".bad";
    std::filesystem::rename(file_, bad, error);
    std::fprintf(stderr, "veldmoor3d: settings: \"%s\" is not a registry file; kept as \"%s\"\n", file_.c_str(),
                 bad.c_str());
    return {};
}

bool RegistryFile::store(const std::vector<Key>& keys) {
    std::error_code error;
    const std::filesystem::path folder = file_.parent_path().empty() ? "." : file_.parent_path();
    std::filesystem::create_directories(folder, error);
    std::string temp = (folder / (file_.filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(temp.data());
    if (fd < 0) return false;
    const bool written = writeAll(fd, serialise(keys)) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || failBeforeRename_ || ::rename(temp.c_str(), file_.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable.
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool RegistryFile::keyExists(std::string_view key) {
    for (const Key& k : load())
        if (samePath(k.path, key)) return true;
    return false;
}

std::optional<std::uint32_t> RegistryFile::readDword(std::string_view key, std::string_view name) {
    for (const Key& k : load()) {
        if (!samePath(k.path, key)) continue;
        for (const Value& v : k.values) {
            if (!equalsIgnoringCase(v.name, name)) continue;
            if (!v.data.starts_with("dword:")) return std::nullopt;
            return static_cast<std::uint32_t>(std::strtoul(v.data.c_str() + 6, nullptr, 16));
        }
        return std::nullopt;
    }
    return std::nullopt;
}

bool RegistryFile::writeDword(std::string_view key, std::string_view name, std::uint32_t value) {
    std::vector<Key> keys = load();
    char data[16];
    std::snprintf(data, sizeof data, "dword:%08x", static_cast<unsigned>(value));
    Key* target = nullptr;
    for (Key& k : keys)
        if (samePath(k.path, key)) target = &k;
    if (!target) {
        keys.push_back({std::string(key), {}});
        target = &keys.back();
    }
    bool replaced = false;
    for (Value& v : target->values) {
        if (equalsIgnoringCase(v.name, name)) {
            v.data = data;
            replaced = true;
        }
    }
    if (!replaced) target->values.push_back({std::string(name), data});
    return store(keys);
}

}  // namespace veldmoor
