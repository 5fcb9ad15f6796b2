#pragma once
#include <chrono>
#include <string>

namespace kelto::win {

// An exclusive lock on a lock file (flock), held from construction to
// destruction. The lock file's descriptor is closed on exec, so a program
// started meanwhile never holds it. It serialises writers across threads and
// processes that lock the same path; the lock file is created when missing
// (with `mode` less the umask: a file several users share needs a lock file
// they can all open) and left in place.
class FileLock {
public:
    explicit FileLock(const std::string& path, int mode = 0600);
    // Waits at most `wait` for the lock (zero: only tries); unlocked when
    // another holder keeps it that long.
    FileLock(const std::string& path, std::chrono::milliseconds wait, int mode = 0600);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool isLocked() const { return m_fd >= 0; }
    // Why the lock could not be taken.
    const std::string& error() const { return m_error; }

private:
    int m_fd = -1;
    std::string m_error;
};

} // namespace kelto::win
