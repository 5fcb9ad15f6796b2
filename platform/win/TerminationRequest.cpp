/*
 * Turns SIGTERM into a byte in a pipe whose read end the caller waits on. The first call makes the
 * pipe and then installs the handler, which needs the write end to exist.
 */
#include "platform/win/TerminationRequest.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace kelto::win {
namespace {

int g_requests[2] = {-1, -1};

void noteRequest(int)
{
    // The signal may land between a failed call and its errno check, so write must not leave its
    // own errno behind.
    const int saved = errno;
    const char byte = 't';
    // When the pipe is full the non-blocking write fails harmlessly, as the read end is readable
    // already.
    [[maybe_unused]] const ssize_t written = ::write(g_requests[1], &byte, 1);
    errno = saved;
}

std::string setUp()
{
    if (::pipe2(g_requests, O_CLOEXEC | O_NONBLOCK) != 0)
        return std::string("no pipe for termination requests: ") + std::strerror(errno);
    struct sigaction action {};
    action.sa_handler = noteRequest;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (::sigaction(SIGTERM, &action, nullptr) != 0) {
        const std::string reason = std::string("cannot watch SIGTERM: ") + std::strerror(errno);
        ::close(g_requests[0]);
        ::close(g_requests[1]);
        g_requests[0] = g_requests[1] = -1;
        return reason;
    }
    return {};
}

} // namespace

int terminationRequests(std::string* error)
{
    static std::once_flag once;
    static std::string failure;
    std::call_once(once, [] { failure = setUp(); });
    if (!failure.empty() && error)
        *error = failure;
    return g_requests[0];
}

} // namespace kelto::win
