/*
 * Runs a CAD host program on a generated script file and reports how the host and its client
 * ended. play() fixes the order: the derived class starts the host through startHostProgram, which
 * keeps its name and process id, both processes are waited for, and then the client's transcript,
 * its log and the run's own results are checked. Failed checks go out as reports; play() returns
 * false just when the host could not be started.
 */
#include "demo/DemoCadRun.h"

#include "demo/DemoCadRunVerdict.h"

#include "platform/win/Process.h"
#include "shared/cadlink/CCadPipeClient.h"
#include "testing/HostRun.h"
#include "testing/WaitUntil.h"

#include <QFile>

namespace {

// Room for the client's start on a loaded machine before the plug-in gives up.
const QString kOpenTries = QStringLiteral("300");
const QString kFirstClientLine = QStringLiteral("client process ");

// The process id the client wrote first into its transcript; 0 when none.
qint64 clientPidOf(const QString& transcript)
{
    QFile file(transcript);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QString first = QString::fromUtf8(file.readLine());
    // "client process 4711 started as ..." loses its 15-character prefix, and the text up to the
    // next space gives 4711. Text that is no number converts to 0, the same answer as a missing
    // file.
    return first.startsWith(kFirstClientLine) ? first.mid(kFirstClientLine.size()).section(' ', 0, 0).toLongLong() : 0;
}

} // namespace

bool DemoCadRun::play()
{
    if (!startHost())
        return false;
    waitForHostAndClient();
    collectClientTranscript();
    m_checks.checkRegistration(m_install.logFolder(), cadName(), m_hostPid);
    checkResults();
    return true;
}

bool DemoCadRun::startHostProgram(const QString& name, const QString& program, const QString& script, const QString& plays)
{
    QFile file(work(name + QStringLiteral(".txt")));
    if (!file.open(QIODevice::WriteOnly) || file.write(script.toUtf8()) < 0) {
        report(false, QStringLiteral("set-up"), QStringLiteral("%1's script could not be written").arg(name));
        return false;
    }
    // Closing flushes the buffered script to disk before the host opens it.
    file.close();
    // The host's events are parsed from its normal output, so error text must not be mixed into
    // it.
    m_host.keepErrorOutputApart();
    const QStringList hostEnvironment = environment()
        + QStringList{QString::fromLatin1(CCadPipeClient::kOpenTriesVariable) + QLatin1Char('=') + kOpenTries};
    if (!m_host.start(program, {file.fileName()}, hostEnvironment, work())) {
        report(false, name, QStringLiteral("%1 did not start").arg(program));
        return false;
    }
    m_hostName = name;
    m_hostPid = m_host.pid();
    m_transcript(QStringLiteral("%1 (process %2) plays %3").arg(name).arg(m_hostPid).arg(plays));
    return true;
}

std::vector<QJsonObject> DemoCadRun::hostEvents()
{
    return kelto::testing::HostRun::eventsOf(m_host.output());
}

void DemoCadRun::waitForHostAndClient()
{
    const bool hostEnded = kelto::testing::waitUntil([this] { return !m_host.running(); }, kRunLimit);
    if (!hostEnded)
        m_host.stop();
    kelto::testing::HostRun run;
    run.output = m_host.output();
    run.events = kelto::testing::HostRun::eventsOf(run.output);
    run.exitCode = m_host.exitCode();
    // A host stopped at the time limit counts as crashed, whatever exit code the stop left behind.
    run.crashed = !hostEnded || m_host.exitStatus() != QProcess::NormalExit;
    QFile transcript(work(m_hostName + QStringLiteral("-transcript.jsonl")));
    if (transcript.open(QIODevice::WriteOnly))
        transcript.write(run.output.toUtf8());
    const QString failure = DemoCadRunVerdict::failure(run);
    report(failure.isEmpty(), m_hostName,
           failure.isEmpty()
               ? QStringLiteral("ran every line of its script and quit (transcript %1)").arg(transcript.fileName())
               : failure + QStringLiteral(": ") + m_host.errorOutput().right(2000) + run.output.right(2000));
    // Without a process id there is nothing to wait for, and the client step is reported as failed
    // at once.
    const qint64 client = clientPidOf(runFile("client-transcript.txt"));
    const bool clientEnded = client > 0
        && kelto::testing::waitUntil([client] { return !kelto::win::isProcessAlive(client); }, kExitLimit);
    report(clientEnded, QStringLiteral("client"),
           clientEnded ? QStringLiteral("process %1 ended on its own once %2 had quit").arg(client).arg(m_hostName)
                       : QStringLiteral("process %1 did not end after %2 had quit").arg(client).arg(m_hostName));
}
