/*
 * Forks once in the constructor, runs the given function in the child, and lets the parent collect
 * the exit code later or end the child on destruction.
 */
#include "testing/pipepeer/ForkedPeer.h"

#include "platform/win/Process.h"

#include <cstdio>
#include <unistd.h>

ForkedPeer::ForkedPeer(const std::function<int()>& body)
{
    // Buffered output would otherwise be written twice, once by each process.
    std::fflush(nullptr);
    m_pid = fork();
    // The parent and a failed fork (-1) both leave here; -1 makes started() false.
    if (m_pid != 0)
        return;
    int code = 99;
    try {
        code = body();
    } catch (...) {
    }
    std::fflush(nullptr);
    // _exit skips the exit handlers and static destructors that the child inherited from the
    // parent.
    _exit(code);
}

ForkedPeer::~ForkedPeer()
{
    if (started() && !m_collected)
        kelto::win::terminateProcess(m_pid, std::chrono::seconds(2));
}

int ForkedPeer::wait(std::chrono::milliseconds limit)
{
    if (!started() || m_collected)
        return -1;
    const kelto::win::ProcessEnd end = kelto::win::waitForProcess(m_pid, limit);
    if (!end.ended)
        return -1;
    m_collected = true;
    return end.signal == 0 ? end.exitCode : -1;
}
