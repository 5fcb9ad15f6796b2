/*
 * Polls a condition on the calling thread until it holds or the limit is spent, running Qt events
 * in between.
 */
#include "testing/WaitUntil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace kelto::testing {

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        // One last check, since the condition may have changed after the loop's own test.
        if (timer.elapsed() >= limit.count())
            return condition();
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

} // namespace kelto::testing
