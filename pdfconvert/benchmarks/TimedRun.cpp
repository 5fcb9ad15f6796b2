/*
 * Runs one program to its end and times it, start-up included.
 */
#include "TimedRun.h"

#include <QElapsedTimer>
#include <QProcess>

namespace {

constexpr int kLimitMs = 15 * 60 * 1000;

} // namespace

double timedRun(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    // This is also false when the program could not be started. After a kill, the second wait lets
    // the process end before QProcess is destroyed.
    if (!process.waitForFinished(kLimitMs)) {
        process.kill();
        process.waitForFinished();
        return -1.0;
    }
    const double seconds = timer.elapsed() / 1000.0;
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 ? seconds : -1.0;
}
