/*
 * Carries the part of a demo run that its scenarios share, while a derived class supplies the
 * files, the document code and the play itself. run() makes the folders, the installation and the
 * server, has the derived class place its files and writes the client's settings, then calls
 * play() and at the end searches what was written for secrets. The settings come after the
 * server's start because they hold its address. Outcomes go through report(), which turns m_ok
 * false for good on a failure, and a preparation step that cannot go on returns false after
 * reporting.
 */
#include "demo/DemoRunner.h"

#include "demo/DemoAcadRun.h"
#include "demo/DemoPeerRun.h"
#include "demo/DemoSettings.h"
#include "demo/DemoSwRun.h"
#include "demo/DemoTranscript.h"
#include "testing/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace {

const QString kPassword = QStringLiteral("Kelto#Draft2024");

QStringList saltsOfTheServer()
{
    QFile file(QString::fromStdString(kelto::plmsim::PlmSimProcess::runtimeDir() + "/data/salts.json"));
    file.open(QIODevice::ReadOnly);
    const QJsonObject salts = QJsonDocument::fromJson(file.readAll()).object();
    QStringList found;
    for (const char* name : {"saltA", "saltB"}) {
        // An absent or empty salt is left out: an empty text is contained in any file, so
        // searching for it would say nothing about secrets.
        if (!salts.value(QLatin1String(name)).toString().isEmpty())
            found.append(salts.value(QLatin1String(name)).toString());
    }
    return found;
}

} // namespace

std::unique_ptr<DemoRunner> DemoRunner::forScenario(Options options, Transcript transcript)
{
    if (options.scenario == DemoSettings::kAutoCad)
        return std::make_unique<DemoAcadRun>(std::move(options), std::move(transcript));
    if (options.scenario == DemoSettings::kSolidWorks)
        return std::make_unique<DemoSwRun>(std::move(options), std::move(transcript));
    // kSaveAndOpen and kEdit both end up here, as does any name that matches neither of the two
    // above.
    return std::make_unique<DemoPeerRun>(std::move(options), std::move(transcript));
}

// m_install is built from m_root and m_options, so both must stay declared before it. Its program
// comes from the member, because the parameter has been moved from by then. The lambda only stores
// this, so m_ok, declared last, is set before a check can report.
DemoRunner::DemoRunner(Options options, Transcript transcript)
    : m_options(std::move(options)), m_transcript(std::move(transcript)),
      m_checks([this](bool ok, const QString& step, const QString& detail) { report(ok, step, detail); }),
      m_install(QString::fromStdString(m_root.file("install")), m_options.clientProgram)
{
}

void DemoRunner::report(bool ok, const QString& step, const QString& detail)
{
    m_ok = m_ok && ok;
    m_transcript(DemoTranscript::reportLine(ok, step, detail));
}

QString DemoRunner::runFile(const char* name) const
{
    return QString::fromStdString(m_root.file(name));
}

QString DemoRunner::work(const QString& relative) const
{
    const QString folder = runFile("work");
    return relative.isEmpty() ? folder : folder + QLatin1Char('/') + relative;
}

QString DemoRunner::builtProgram(const char* relative)
{
    return QString::fromStdString(kelto::testing::buildDir()) + QLatin1Char('/') + QLatin1String(relative);
}

bool DemoRunner::run()
{
    // The order is fixed: play() needs the running server and the settings that prepare() leaves.
    // When either returns false, the search for secrets and the count of pictures are skipped.
    if (!prepare() || !play())
        return false;
    checkSecrets();
    const int pictures = QDir(m_options.pictureFolder).entryList({QStringLiteral("*.png")}, QDir::Files).size();
    m_transcript(QStringLiteral("%1 pictures of the dialogs in %2").arg(pictures).arg(m_options.pictureFolder));
    return m_ok;
}

bool DemoRunner::prepare()
{
    for (const char* folder : {"work", "drawing", "models", "downloads", "runtime", "config"})
        QDir().mkpath(runFile(folder));
    // XDG_RUNTIME_DIR points here, and a runtime folder is expected to be open to its owner alone,
    // mode 0700.
    QFile::setPermissions(runFile("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QString error;
    if (!m_install.make(error)) {
        report(false, QStringLiteral("set-up"), error);
        return false;
    }
    m_transcript(QStringLiteral("installed in %1: the demo client as Vellumhub, Draftlink loaded by AutoCAD 2018, "
                                "Solidbridge registered by regsvr32 /s, the registry in %2")
                     .arg(m_install.root(), m_install.registryFolder()));
    if (!m_server.start()) {
        report(false, QStringLiteral("server"), QStringLiteral("plmsim did not start: ") + QString::fromStdString(m_server.output()));
        return false;
    }
    m_transcript(QStringLiteral("plmsim serves %1 from a copy of its data folder (%2)")
                     .arg(QString::fromStdString(m_server.baseUrl()), QString::fromStdString(m_server.dataDir())));
    for (const QString& fault : m_options.faults) {
        if (!m_server.setFault(fault.toStdString())) {
            report(false, QStringLiteral("server"), QStringLiteral("plmsim refused the fault ") + fault);
            return false;
        }
        m_transcript(QStringLiteral("plmsim is told to fail: ") + fault);
    }
    // Called from here rather than from the constructor, where a virtual call would not yet reach
    // the derived class.
    if (!placeFiles(error)) {
        report(false, QStringLiteral("set-up"), error);
        return false;
    }
    return writeSettings();
}

bool DemoRunner::writeSettings()
{
    DemoSettings settings{m_options.scenario,
                          QString::fromStdString(m_server.baseUrl()),
                          runFile("client-transcript.txt"),
                          m_options.pictureFolder,
                          runFile("downloads"),
                          documentCode()};
    if (!settings.write(runFile("scenario.json"))) {
        report(false, QStringLiteral("set-up"), QStringLiteral("the scenario file could not be written"));
        return false;
    }
    return true;
}

QStringList DemoRunner::environment() const
{
    // QT_QPA_PLATFORM keeps the caller's choice when it is set; otherwise offscreen lets the
    // client draw its dialogs on a machine with no display.
    return {
        QStringLiteral("KELTO_DEMO_SCENARIO=") + runFile("scenario.json"),
        QStringLiteral("XDG_RUNTIME_DIR=") + runFile("runtime"),
        QStringLiteral("XDG_CONFIG_HOME=") + runFile("config"),
        QStringLiteral("KELTO_REGISTRY_DIR=") + m_install.registryFolder(),
        QStringLiteral("KELTO_FSTOW_CA_FILE=") + QString::fromStdString(kelto::plmsim::PlmSimProcess::caFile()),
        QStringLiteral("QT_QPA_PLATFORM=") + qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen")),
    };
}

void DemoRunner::collectClientTranscript()
{
    QFile file(runFile("client-transcript.txt"));
    if (!file.open(QIODevice::ReadOnly)) {
        report(false, QStringLiteral("client"), QStringLiteral("wrote no transcript"));
        return;
    }
    bool ended = false;
    QTextStream lines(&file);
    while (!lines.atEnd()) {
        const QString line = lines.readLine();
        m_transcript(QStringLiteral("client: ") + line);
        // A failed line lowers m_ok directly instead of through report(), because it is already in
        // the transcript and would appear twice.
        m_ok = m_ok && !line.startsWith(QStringLiteral("[FAILED]"));
        ended = ended || line == QStringLiteral("client ended");
    }
    // A client that crashed may have written no failed line, so the missing last line is what
    // gives it away.
    if (!ended)
        report(false, QStringLiteral("client"), QStringLiteral("its transcript stops before its end"));
}

void DemoRunner::checkSecrets()
{
    // The set is added to, not replaced, so prints gathered earlier in the run, such as before a
    // server restart, are still searched for.
    m_tokenPrints += DemoChecks::tokenPrints(m_server.requests());
    QStringList secrets = saltsOfTheServer();
    secrets.append(kPassword);
    // Every folder the run wrote into, and every file it wrote into the
    // installation (whose settings hold the file server's salts by design).
    QStringList folders = m_install.writtenFiles() + QStringList{m_install.registryFolder(), m_options.pictureFolder};
    for (const char* folder : {"work", "drawing", "models", "downloads", "runtime", "config", "client-transcript.txt", "scenario.json"})
        folders.append(runFile(folder));
    m_checks.checkNoSecrets(folders, secrets, m_tokenPrints);
}
