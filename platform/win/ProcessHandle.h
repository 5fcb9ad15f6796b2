#pragma once
#include <sys/types.h>

namespace kelto::win {

// A handle on a child process that this process started: a process
// descriptor that stays bound to that very process. Its alive test is
// therefore fooled neither by a child that has ended but was not yet
// collected (a zombie) nor by another process that later got the same id.
// A child seen ended is collected, so that no zombie stays behind.
class ProcessHandle {
public:
    ProcessHandle() = default;
    // Takes a handle on `pid`, a child of this process that nothing has
    // collected yet (right after it was started).
    explicit ProcessHandle(pid_t pid);
    ~ProcessHandle();
    ProcessHandle(ProcessHandle&& other) noexcept;
    ProcessHandle& operator=(ProcessHandle&& other) noexcept;
    ProcessHandle(const ProcessHandle&) = delete;
    ProcessHandle& operator=(const ProcessHandle&) = delete;

    // The process id; 0 for an empty handle.
    pid_t pid() const { return m_pid; }
    // Whether the process runs; false for an empty handle.
    bool isAlive();

private:
    void release();

    pid_t m_pid = 0;
    int m_descriptor = -1;
};

} // namespace kelto::win
