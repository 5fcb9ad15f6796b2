#pragma once
#include <chrono>
#include <functional>
#include <sys/types.h>

// Runs a function in a forked child process, as the far end of a link for
// tests and benchmarks that need a second process. The child reports only
// through its exit code, the function's result (an exception gives 99). A
// child still running when the object goes is ended.
class ForkedPeer {
public:
    explicit ForkedPeer(const std::function<int()>& body);
    ~ForkedPeer();
    ForkedPeer(const ForkedPeer&) = delete;
    ForkedPeer& operator=(const ForkedPeer&) = delete;

    bool started() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }
    // The child's exit code; -1 when it did not end within `limit` or a
    // signal ended it.
    int wait(std::chrono::milliseconds limit = std::chrono::seconds(20));

private:
    pid_t m_pid = -1;
    bool m_collected = false;
};
