#include "platform/win/ProcessHandle.h"

#include "platform/win/Process.h"

#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <utility>

namespace kelto::win {
namespace {

// Collects the ended child behind `descriptor`; nothing happens when someone
// else collected it already.
void collect(int descriptor)
{
    siginfo_t info {};
    ::waitid(P_PIDFD, static_cast<id_t>(descriptor), &info, WEXITED | WNOHANG);
}

} // namespace

ProcessHandle::ProcessHandle(pid_t pid)
    // A process descriptor is always closed on exec.
    : m_pid(pid), m_descriptor(pid > 0 ? static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)) : -1)
{
}

ProcessHandle::~ProcessHandle()
{
    release();
}

ProcessHandle::ProcessHandle(ProcessHandle&& other) noexcept
    : m_pid(std::exchange(other.m_pid, 0)), m_descriptor(std::exchange(other.m_descriptor, -1))
{
}

ProcessHandle& ProcessHandle::operator=(ProcessHandle&& other) noexcept
{
    if (this != &other) {
        release();
        m_pid = std::exchange(other.m_pid, 0);
        m_descriptor = std::exchange(other.m_descriptor, -1);
    }
    return *this;
}

bool ProcessHandle::isAlive()
{
    if (m_pid <= 0)
        return false;
    // Without process descriptors (kernels before 5.3) only the id is left.
    if (m_descriptor < 0)
        return isProcessAlive(m_pid);
    // The descriptor becomes readable when the process ends; a poll that
    // fails tells nothing, and the process counts as running.
    pollfd watch {m_descriptor, POLLIN, 0};
    if (::poll(&watch, 1, 0) <= 0)
        return true;
    collect(m_descriptor);
    return false;
}

void ProcessHandle::release()
{
    if (m_descriptor >= 0) {
        pollfd watch {m_descriptor, POLLIN, 0};
        if (::poll(&watch, 1, 0) > 0)
            collect(m_descriptor);
        ::close(m_descriptor);
    }
    m_descriptor = -1;
    m_pid = 0;
}

} // namespace kelto::win
