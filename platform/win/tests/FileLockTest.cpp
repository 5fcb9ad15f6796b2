/*
 * Checks that two FileLock objects on one path exclude each other even within one process, that a
 * waiting lock gets its turn, and that the descriptor does not pass to started programs. A lock is
 * held as long as its object lives, so the tests let go by destroying the object.
 */
#include "platform/win/FileLock.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <memory>
#include <thread>
#include <unistd.h>

using kelto::testing::TempDir;
using kelto::win::FileLock;

namespace {

TEST(FileLock, WaitLimitedLockIsRefusedWhileHeldAndTakenOnceLetGo)
{
    TempDir dir;
    const std::string path = dir.file("lock");
    // Held through a pointer so that the lock can be released in the middle of the test.
    auto held = std::make_unique<FileLock>(path);
    ASSERT_TRUE(held->isLocked());
    const FileLock refused(path, std::chrono::milliseconds(0));
    EXPECT_FALSE(refused.isLocked());
    EXPECT_NE(refused.error().find(path), std::string::npos) << refused.error();
    held.reset();
    EXPECT_TRUE(FileLock(path, std::chrono::milliseconds(0)).isLocked());
}

TEST(FileLock, WaitEndsWhenTheHolderLetsGo)
{
    TempDir dir;
    const std::string path = dir.file("lock");
    auto held = std::make_unique<FileLock>(path);
    // The release may come before or after the wait begins, and both orders must end with the lock
    // taken. The minute is just an upper limit.
    std::thread release([&] { held.reset(); });
    const FileLock waited(path, std::chrono::minutes(1));
    release.join();
    EXPECT_TRUE(waited.isLocked());
}

// No program started while the lock is held inherits its descriptor.
TEST(FileLock, DescriptorIsClosedOnExec)
{
    TempDir dir;
    const FileLock held(dir.file("lock"), std::chrono::milliseconds(0));
    ASSERT_TRUE(held.isLocked());
    bool found = false;
    // Looks through the descriptors behind the three standard ones for the link that leads to the
    // lock file. Numbers not in use make readlink() fail and are skipped.
    for (int fd = 3; fd < 1024; ++fd) {
        char target[4096] = {};
        const std::string link = "/proc/self/fd/" + std::to_string(fd);
        const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
        if (length > 0 && std::string(target, static_cast<std::size_t>(length)) == dir.file("lock")) {
            found = true;
            EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
        }
    }
    // Without this the test would pass when the loop never met the lock's descriptor.
    EXPECT_TRUE(found);
}

} // namespace
