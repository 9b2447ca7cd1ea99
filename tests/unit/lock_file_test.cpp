/*
 * Checks the lock file for music: one holder at a time, release when the holder is destroyed, and
 * no lock where there is no usable path.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/posix/lock_file.h"
#include "tests/support/temp_dir.h"

namespace veldmoor {
namespace {

TEST(LockFile, FirstTakerHoldsItUntilItLetsGo) {
    test::TempDir folder;
    const std::string path = musicLockPath(folder.path().c_str());
    auto first = std::make_unique<LockFile>();
    LockFile second;
    EXPECT_EQ(first->tryLock(path), LockResult::Taken);
    // Both takers live in one process, so the lock has to belong to the object; one owned by the
    // whole process would let the second in.
    EXPECT_EQ(second.tryLock(path), LockResult::HeldElsewhere);
    first.reset();
    EXPECT_EQ(second.tryLock(path), LockResult::Taken);
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(LockFile, NothingToAgreeOnWithoutAFolderOrThroughALink) {
    test::TempDir folder;
    EXPECT_EQ(musicLockPath(nullptr), "");
    EXPECT_EQ(musicLockPath(""), "");
    LockFile lock;
    EXPECT_EQ(lock.tryLock(""), LockResult::Unavailable);
    EXPECT_EQ(lock.tryLock((folder.path() / "missing" / "music.lock").string()), LockResult::Unavailable);
    // The link bears the name musicLockPath builds and points to nothing, so following it would
    // create the target.
    std::filesystem::create_symlink(folder.path() / "elsewhere", folder.path() / "veldmoor3d-music.lock");
    EXPECT_EQ(lock.tryLock(musicLockPath(folder.path().c_str())), LockResult::Unavailable);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "elsewhere")) << "never created through the link";
}

}  // namespace
}  // namespace veldmoor
