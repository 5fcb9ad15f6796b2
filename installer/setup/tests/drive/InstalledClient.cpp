/*
 * Runs the installed client as a real process against a scripted peer and collects how both ended.
 * The client's path comes from the registered installation, and a private runtime folder keeps its
 * pipes inside the work folder. The peer starts once something appears in the pipe folder; after
 * both waits, the exit codes, log files and output go into one Run.
 */
#include "installer/setup/tests/drive/InstalledClient.h"

#include "shared/cadlink/CCadPipeClient.h"
#include "testing/HelperProcess.h"
#include "testing/WaitUntil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Joins the files in name order. A file that cannot be opened is skipped, and a missing folder
// gives an empty text.
QString logTextIn(const QString& folder)
{
    QString text;
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files, QDir::Name)) {
        QFile log(file.absoluteFilePath());
        if (log.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(log.readAll());
    }
    return text;
}

// The client's plant pipe exists: its start-up is done and a peer can connect.
bool plantPipeCreated(const QString& pipeFolder, std::chrono::milliseconds limit)
{
    // A socket is a system entry for QDir.
    return kelto::testing::waitUntil(
        [&] { return !QDir(pipeFolder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System); }, limit);
}

} // namespace

// cleanPath() removes doubled slashes and ".." parts left by joining the folder and the program
// name.
QString InstalledClient::program()
{
    const std::string folder = CCadPipeClient::readPlatformInstallDir();
    return folder.empty() ? QString()
                          : QDir::cleanPath(QString::fromStdString(folder + CCadPipeClient::kClientProgram));
}

InstalledClient::Run InstalledClient::registerAndClose(const QString& workFolder, std::chrono::milliseconds limit)
{
    Run run;
    const QString client = program();
    const QString runtime = workFolder + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    // The XDG convention asks for a runtime directory that its owner alone can access, which is
    // mode 0700.
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString environment = QStringLiteral("XDG_RUNTIME_DIR=") + runtime;
    kelto::testing::HelperProcess hub;
    kelto::testing::HelperProcess peer;
    // The offscreen platform lets the client run without a display. An empty path ends the test
    // here before any process is started.
    if (client.isEmpty()
        || !hub.start(client, {}, {environment, QStringLiteral("QT_QPA_PLATFORM=offscreen")}, workFolder)) {
        run.output = QStringLiteral("the installed client did not start: ") + client;
        return run;
    }
    const QString script = workFolder + QStringLiteral("/plugin.txt");
    QFile file(script);
    // `limit` applies to each wait separately, so the pipe, the client and the peer together can
    // take about three times as long. If the pipe does not appear, the peer is not started, but
    // the client is still waited for.
    if (plantPipeCreated(runtime + QStringLiteral("/KeltoPlatform"), limit) && file.open(QIODevice::WriteOnly)) {
        file.write(QStringLiteral("retries 1000 10\nregister AutoCAD %1\nsend 6\nwait-closed\n")
                       .arg(QCoreApplication::applicationPid())
                       .toUtf8());
        // Closing writes out the buffered script before the peer opens it.
        file.close();
        peer.start(QStringLiteral(KELTO_PIPEPEER_PROGRAM),
                   {QStringLiteral("--script"), script, QStringLiteral("--client-pid"), QString::number(hub.pid())},
                   {environment});
    }
    run.ended = hub.waitForExit(limit);
    // A client that crashed or outlasted the limit is reported as -1, so its exit code cannot be
    // mistaken for a normal one.
    run.exitCode = run.ended && hub.exitStatus() == QProcess::NormalExit ? hub.exitCode() : -1;
    run.peerDone = peer.waitForExit(limit) && peer.exitCode() == 0;
    // The "Log" folder lies beside the client program, and is read after the waits so that the
    // last lines are included.
    run.logText = logTextIn(QFileInfo(client).absolutePath() + QStringLiteral("/Log"));
    run.output = hub.output() + peer.output();
    return run;
}
