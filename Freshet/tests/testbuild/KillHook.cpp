/*
 * Counts the reported steps and bytes and raises a signal on its own process when a set number is
 * reached.
 */
#include "KillHook.h"

#include <QFile>

#include <csignal>

KillHook::KillHook(std::int64_t killAtStep, std::int64_t killAfterBytes, QString stepsFile, Hold hold)
    : m_killAtStep(killAtStep), m_killAfterBytes(killAfterBytes), m_stepsFile(std::move(stepsFile)),
      m_hold(std::move(hold))
{
}

void KillHook::onStep()
{
    // Steps count from 1, so a limit of 0 never matches. A kill at step 3 leaves "2" in the steps
    // file, which is written last.
    ++m_steps;
    if (m_steps == m_killAtStep)
        std::raise(SIGKILL);
    if (m_steps == m_hold.atStep) {
        QFile mark(m_hold.markFile);
        mark.open(QIODevice::WriteOnly);
        // Closed before the stop, so the mark exists once the process stands still.
        mark.close();
        std::raise(SIGSTOP);
    }
    if (m_stepsFile.isEmpty())
        return;
    QFile file(m_stepsFile);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(QByteArray::number(qint64(m_steps)));
}

void KillHook::onBytes(std::int64_t total)
{
    // Without the first test, a limit of 0 would kill at the first report.
    if (m_killAfterBytes > 0 && total >= m_killAfterBytes)
        std::raise(SIGKILL);
}
