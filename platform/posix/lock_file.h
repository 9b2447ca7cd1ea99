// A lock file shared by the saver's processes of one user: the first process to take it
// holds it until it ends (or dies: the system lets go of it then). xscreensaver starts one
// hack per monitor, and only the one holding the music lock plays the music.
#pragma once

#include <string>

namespace veldmoor {

enum class LockResult {
    Taken,          // this process holds the lock now
    HeldElsewhere,  // another process holds it
    Unavailable,    // the file cannot be opened: there is nothing to agree on
};

class LockFile {
public:
    LockFile() = default;
    ~LockFile();  // lets go of the lock (the file stays)
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    // Takes the lock of the file at path (created with mode 0600, never through a
    // symbolic link) without waiting.
    LockResult tryLock(const std::string& path);

private:
    int fd_ = -1;
};

// The music lock in the user's runtime folder ($XDG_RUNTIME_DIR); empty when the
// folder is not set (runtimeDir may be null).
std::string musicLockPath(const char* runtimeDir);

}  // namespace veldmoor
