/*
 * Joins a SIGTERM handler to the Qt event loop through a pipe held at file scope, since a signal
 * handler gets no object to work on. The constructor makes pipe, handler and watcher in that
 * order, undoing what it made when a step fails. A non-null m_notifier therefore means all three
 * exist, and the destructor relies on that.
 */
#include "viewhost/TerminationNotifier.h"

#include <QSocketNotifier>

#include <glog/logging.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

int wakeFds[2] = {-1, -1};
struct sigaction previousAction;

void onTerminate(int)
{
    // The write may change errno, which the interrupted code might be about to read.
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a request.
    [[maybe_unused]] const ssize_t written = ::write(wakeFds[1], &byte, 1);
    errno = saved;
}

} // namespace

TerminationNotifier::TerminationNotifier(QObject* parent) : QObject(parent)
{
    // Non-blocking at both ends: the handler cannot hang on a full pipe, and the loop in drain()
    // ends once the pipe is empty.
    if (::pipe2(wakeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
        LOG(ERROR) << "no pipe for the end request: " << std::strerror(errno);
        return;
    }
    struct sigaction action {};
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (::sigaction(SIGTERM, &action, &previousAction) != 0) {
        LOG(ERROR) << "the end request cannot be caught: " << std::strerror(errno);
        ::close(wakeFds[0]);
        ::close(wakeFds[1]);
        wakeFds[0] = wakeFds[1] = -1;
        return;
    }
    m_notifier = new QSocketNotifier(wakeFds[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationNotifier::drain);
}

TerminationNotifier::~TerminationNotifier()
{
    // Without a watcher there is nothing left to undo. Otherwise the old handler returns first, so
    // that no signal writes to a closed descriptor.
    if (!m_notifier)
        return;
    ::sigaction(SIGTERM, &previousAction, nullptr);
    delete m_notifier;
    ::close(wakeFds[0]);
    ::close(wakeFds[1]);
    wakeFds[0] = wakeFds[1] = -1;
}

void TerminationNotifier::drain()
{
    char bytes[16];
    // Empties the pipe, so several signals waiting together lead to one emission and the watcher
    // does not fire again for old bytes.
    while (::read(wakeFds[0], bytes, sizeof bytes) > 0) {
    }
    emit terminationRequested();
}
