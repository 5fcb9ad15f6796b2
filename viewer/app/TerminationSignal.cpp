/*
 * Turns SIGTERM into a Qt signal by way of a connected socket pair: the handler writes a byte to
 * one end, and a notifier on the other end wakes the event loop, which drains it and emits. The
 * pair is global because a signal handler receives no object pointer, hence one watcher at a time.
 */
#include "viewer/app/TerminationSignal.h"

#include <QSocketNotifier>

#include <glog/logging.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Read end, write end; -1 while no object listens.
int g_pipe[2] = {-1, -1};

extern "C" void onTerminate(int)
{
    // write() may change errno, and the interrupted code may be about to read it.
    const int savedErrno = errno;
    const char byte = 'T';
    // A full pipe already holds a request: nothing is lost.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = savedErrno;
}

void closePipe()
{
    for (int& end : g_pipe) {
        if (end >= 0)
            ::close(end);
        end = -1;
    }
}

} // namespace

TerminationSignal::TerminationSignal(QObject* parent) : QObject(parent)
{
    // m_notifier stays null here, so this object's destructor leaves the first watcher's pair and
    // handler alone.
    if (g_pipe[0] >= 0) {
        LOG(ERROR) << "a termination signal is already watched";
        return;
    }
    // Non-blocking ends keep the handler from stalling on a full buffer and let the drain loop
    // finish.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, g_pipe) != 0) {
        LOG(ERROR) << "no pipe for the termination signal: " << std::strerror(errno);
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    struct sigaction action {};
    action.sa_handler = &onTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (::sigaction(SIGTERM, &action, nullptr) != 0) {
        LOG(ERROR) << "the termination signal cannot be taken: " << std::strerror(errno);
        closePipe();
        return;
    }
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignal::takeRequests);
}

TerminationSignal::~TerminationSignal()
{
    // The default action comes back before the pair closes; otherwise a late signal would write to
    // a closed descriptor.
    if (!m_notifier)
        return;
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    delete m_notifier;
    closePipe();
}

void TerminationSignal::takeRequests()
{
    char bytes[64];
    // Reads until nothing is left, so several signals waiting together give one requested().
    while (::read(g_pipe[0], bytes, sizeof bytes) > 0) {
    }
    emit requested();
}
