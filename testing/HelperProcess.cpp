/*
 * Drives one child process through QProcess with blocking waits, so no event loop is needed. Reads
 * move whatever has arrived into two byte buffers that grow until the next start clears them. The
 * process object stays after a stop, which keeps the exit code and the output readable.
 */
#include "testing/HelperProcess.h"
#include "testing/WaitUntil.h"

#include <QProcessEnvironment>

namespace kelto::testing {

HelperProcess::~HelperProcess()
{
    stop();
}

bool HelperProcess::start(const QString& program, const QStringList& arguments,
                          const QStringList& extraEnvironment, const QString& workingFolder)
{
    stop();
    m_output.clear();
    m_errorOutput.clear();
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(m_errorApart ? QProcess::SeparateChannels : QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& entry : extraEnvironment) {
        // Splits at the first equals sign: "A=b=c" sets A to "b=c".
        const int equals = entry.indexOf('=');
        environment.insert(entry.left(equals), entry.mid(equals + 1));
    }
    m_process->setProcessEnvironment(environment);
    if (!workingFolder.isEmpty())
        m_process->setWorkingDirectory(workingFolder);
    m_process->start(program, arguments);
    return m_process->waitForStarted(10000);
}

QString HelperProcess::output()
{
    if (m_process)
        m_output += m_process->readAll();
    return QString::fromUtf8(m_output);
}

bool HelperProcess::writeInput(const QByteArray& bytes)
{
    if (!m_process || m_process->write(bytes) != bytes.size())
        return false;
    // write only queues the bytes; the waits push them into the pipe.
    while (m_process->bytesToWrite() > 0) {
        if (!m_process->waitForBytesWritten(10000))
            return false;
    }
    return true;
}

void HelperProcess::closeInput()
{
    if (m_process)
        m_process->closeWriteChannel();
}

QString HelperProcess::errorOutput()
{
    if (m_process)
        m_errorOutput += m_process->readAllStandardError();
    return QString::fromUtf8(m_errorOutput);
}

bool HelperProcess::waitForOutput(const QString& text, std::chrono::milliseconds limit)
{
    // Searches everything gathered since the start, so text that came before the call counts too.
    // The short wait lets QProcess take in new data between checks.
    return waitUntil([&] {
        if (m_process)
            m_process->waitForReadyRead(5);
        return output().contains(text);
    }, limit);
}

bool HelperProcess::waitForExit(std::chrono::milliseconds limit)
{
    if (!m_process)
        return true;
    // The state is tested first because waitForFinished returns false for a process that has
    // already ended.
    const bool ended = m_process->state() == QProcess::NotRunning
        || m_process->waitForFinished(static_cast<int>(limit.count()));
    // Gathers the output even after a timeout, so a failing test can show it.
    output();
    errorOutput();
    return ended;
}

void HelperProcess::stop(std::chrono::milliseconds grace)
{
    if (!m_process || m_process->state() == QProcess::NotRunning)
        return;
    m_process->terminate();
    if (!m_process->waitForFinished(static_cast<int>(grace.count()))) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
    output();
}

bool HelperProcess::running() const
{
    return m_process && m_process->state() != QProcess::NotRunning;
}

qint64 HelperProcess::pid() const
{
    return m_process ? m_process->processId() : 0;
}

int HelperProcess::exitCode() const
{
    // -1 stands for a helper that was never started.
    return m_process ? m_process->exitCode() : -1;
}

QProcess::ExitStatus HelperProcess::exitStatus() const
{
    return m_process ? m_process->exitStatus() : QProcess::CrashExit;
}

} // namespace kelto::testing
