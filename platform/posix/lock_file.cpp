/*
 * Ties an flock lock to an open descriptor: tryLock keeps the descriptor when it gets the lock,
 * and the destructor closes it.
 */
#include "platform/posix/lock_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace veldmoor {

LockFile::~LockFile() {
    if (fd_ >= 0) close(fd_);
}

LockResult LockFile::tryLock(const std::string& path) {
    // A second call keeps the lock already held, whatever its path.
    if (fd_ >= 0) return LockResult::Taken;
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return LockResult::Unavailable;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Read before close, which may change errno.
        const bool held = errno == EWOULDBLOCK;
        close(fd);
        return held ? LockResult::HeldElsewhere : LockResult::Unavailable;
    }
    fd_ = fd;
    return LockResult::Taken;
}

std::string musicLockPath(const char* runtimeDir) {
    if (!runtimeDir || !*runtimeDir) return {};
    return std::string(runtimeDir) + "/veldmoor3d-music.lock";
}

}  // namespace veldmoor
