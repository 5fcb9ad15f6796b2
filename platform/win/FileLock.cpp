/*
 * Takes an exclusive flock on a lock file, either blocking until it is granted or retrying up to a
 * deadline. m_fd is set only once the lock is held, so a failed attempt leaves it at -1 with the
 * reason in m_error, and the destructor has nothing to close.
 */
#include "platform/win/FileLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace kelto::win {

namespace {

constexpr auto kRetryEvery = std::chrono::milliseconds(20);

int openLockFile(const std::string& path, int mode, std::string& error)
{
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, mode);
    // A shared lock file that the umask left read-only for this user still locks.
    if (fd < 0 && errno == EACCES)
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        error = "cannot open the lock file " + path + ": " + std::strerror(errno);
    return fd;
}

int lockedAgainstSignals(int fd, int operation)
{
    int result = 0;
    // A signal can interrupt flock before the lock is granted; that is no failure, so the call is
    // repeated.
    do {
        result = ::flock(fd, operation);
    } while (result != 0 && errno == EINTR);
    return result;
}

} // namespace

FileLock::FileLock(const std::string& path, int mode)
{
    const int fd = openLockFile(path, mode, m_error);
    if (fd < 0)
        return;
    if (lockedAgainstSignals(fd, LOCK_EX) != 0) {
        // The message is built before close, which may change errno.
        m_error = "cannot lock " + path + ": " + std::strerror(errno);
        ::close(fd);
        return;
    }
    m_fd = fd;
}

FileLock::FileLock(const std::string& path, std::chrono::milliseconds wait, int mode)
{
    const int fd = openLockFile(path, mode, m_error);
    if (fd < 0)
        return;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    // The first try comes before any look at the clock, so a wait of zero still tries once. With a
    // wait of 30 ms the tries come at about 0, 20 and 40 ms, and the last one gives up.
    while (lockedAgainstSignals(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
            m_error = "cannot lock " + path + ": " + std::strerror(errno);
            ::close(fd);
            return;
        }
        std::this_thread::sleep_for(kRetryEvery);
    }
    m_fd = fd;
}

FileLock::~FileLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace kelto::win
