/*
 * Plays one demo from end to end with three separate processes: a simulated server, the client and
 * a scripted peer that acts as the CAD plug-in. run() sets the order: prepare the folders and the
 * server, start the client and the peer, wait for their end, then judge the files they left and
 * the server's state. The steps share a root folder, and later ones read what earlier ones wrote
 * there. In the save-and-open scenario the server is restarted between the save and the open, with
 * a marker file holding the peer back meanwhile. Findings pass through report(), which writes the
 * transcript and lowers the overall result.
 */
#include "shell/harness/demo/DemoScenario.h"

#include "shared/pipe/PipeCmdEnum.h"
#include "shell/harness/demo/DemoDrawing.h"
#include "shell/harness/demo/DemoSettings.h"
#include "shell/harness/demo/DemoTranscript.h"
#include "testing/TestPaths.h"
#include "testing/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Generous limits for a loaded two-core machine; every wait ends on its event.
constexpr std::chrono::milliseconds kSaveLimit = 240s;
// Counted from the start of waitForEnd(), so in the save-and-open scenario it comes on top of the
// time spent waiting for the save.
constexpr std::chrono::milliseconds kRunLimit = 300s;
// Counted from the moment the wait for the plug-in is over, as the client ends only after the link
// has closed.
constexpr std::chrono::milliseconds kExitLimit = 60s;

// Used in this file only as a text that checkSecrets() looks for in what the run leaves behind.
const QString kPassword = QStringLiteral("Kelto#Draft2024");
const QString kModelBase = QStringLiteral("KP-200");
const QString kModelDocument = QStringLiteral("KP-200-MDL");
// A draft material nobody holds locked.
const QString kModelMaterial = QStringLiteral("P-1003");
// Must be the server's id of kModelMaterial: the node document names the material by code, while
// the server's relations name it by id.
const QString kModelMaterialId = QStringLiteral("m-1003");
// A file name relative to the work folder, which is also the peer's working directory, so run()
// and the script's wait-file line mean the same file.
const QString kRestartMarker = QStringLiteral("restarted");

// The name is inserted without escaping, so it must hold no quotes or backslashes. The text has to
// stay on one line because the scripts send it as the rest of a "send 9" line.
QString aboutText(const QString& plugin)
{
    return QStringLiteral(R"({"SOFT_Name":"%1","SOFT_Version":"2018.1","SOFT_Company":"Kelto Platform"})").arg(plugin);
}

QString pipepeerProgram()
{
    return QString::fromStdString(kelto::testing::buildDir()) + QStringLiteral("/testing/pipepeer/pipepeer");
}

QStringList saltsOfTheServer()
{
    QFile file(QString::fromStdString(kelto::plmsim::PlmSimProcess::runtimeDir() + "/data/salts.json"));
    file.open(QIODevice::ReadOnly);
    const QJsonObject salts = QJsonDocument::fromJson(file.readAll()).object();
    QStringList found;
    for (const char* name : {"saltA", "saltB"}) {
        // Empty salts are left out, because an empty text is contained in every file and would
        // look like a leaked secret.
        if (!salts.value(QLatin1String(name)).toString().isEmpty())
            found.append(salts.value(QLatin1String(name)).toString());
    }
    return found;
}

// Reads the whole record again on each call, since the peer goes on adding frames while the demo
// waits.
int finishFrames(const QString& recordPath)
{
    const QVector<ClientHarness::PeerFrame> frames = ClientHarness::readPeerFrames(recordPath);
    return static_cast<int>(std::count_if(frames.begin(), frames.end(),
                                          [](const ClientHarness::PeerFrame& frame) { return frame.code == PipeCmd_Finish; }));
}

} // namespace

// The callback given to m_checks keeps this, so the scenario must not be moved or copied after
// construction. Through it the findings of the checks count towards m_ok like the scenario's own.
DemoScenario::DemoScenario(Options options, std::function<void(const QString&)> transcript)
    : m_options(std::move(options)), m_transcript(std::move(transcript)),
      m_checks([this](bool ok, const QString& step, const QString& detail) { report(ok, step, detail); })
{
}

void DemoScenario::report(bool ok, const QString& step, const QString& detail)
{
    // One failure is final: a later success cannot raise m_ok again.
    m_ok = m_ok && ok;
    m_transcript(DemoTranscript::reportLine(ok, step, detail));
}

QString DemoScenario::work(const QString& relative) const
{
    const QString folder = QString::fromStdString(m_root.file("work"));
    return relative.isEmpty() ? folder : folder + QLatin1Char('/') + relative;
}

// Returns early only when the set-up or a start failed. After that every step runs, even when an
// earlier one has failed, so that the transcript shows as much as possible.
bool DemoScenario::run()
{
    const bool saveAndOpen = m_options.scenario == DemoSettings::kSaveAndOpen;
    // prepare() has to come first in this condition: editScript() writes its model and node file
    // into the work folder that prepare() creates, and it is evaluated only once prepare() has
    // succeeded.
    if (!prepare() || !startProcesses(saveAndOpen ? saveAndOpenScript() : editScript()))
        return false;
    if (saveAndOpen) {
        // The two frames are the ends of the login (command 2) and the save (command 3).
        // Restarting before the second would cut the server off in the middle of the save.
        if (waitForFinishFrames(2) && restartServer())
            checkSave();
        // Written even when the save or the restart failed, because the peer's script stands at
        // wait-file until the marker exists. The temporary QFile closes at once and leaves an
        // empty file.
        QFile(work(kRestartMarker)).open(QIODevice::WriteOnly);
    }
    waitForEnd();
    // Comes after waitForEnd(), as the client may add lines to its transcript until it ends.
    collectClientTranscript();
    if (saveAndOpen)
        checkOpen();
    else
        checkEdit();
    checkSecrets();
    // The number of pictures is only told and does not affect the result.
    const int pictures = QDir(m_options.pictureFolder).entryList({QStringLiteral("*.png")}, QDir::Files).size();
    m_transcript(QStringLiteral("%1 pictures of the dialogs in %2").arg(pictures).arg(m_options.pictureFolder));
    return m_ok;
}

bool DemoScenario::prepare()
{
    for (const char* folder : {"work", "downloads", "runtime", "config", "registry"})
        QDir().mkpath(QString::fromStdString(m_root.file(folder)));
    // The XDG rules ask for a runtime folder that only its owner can enter, that is mode 0700.
    QFile::setPermissions(QString::fromStdString(m_root.file("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const std::string copied = kelto::testing::copyStagedPrograms(m_root.file("stage"));
    // The copy returns an error text, and an empty one means success. The client is installed
    // afterwards because it takes its place inside the copied tree.
    if (!copied.empty() || !installClient()) {
        report(false, QStringLiteral("set-up"), QStringLiteral("the staged tree could not be copied: ") + QString::fromStdString(copied));
        return false;
    }
    if (!m_server.start()) {
        report(false, QStringLiteral("server"), QStringLiteral("plmsim did not start: ") + QString::fromStdString(m_server.output()));
        return false;
    }
    m_transcript(QStringLiteral("plmsim serves %1 from a copy of its data folder (%2)")
                     .arg(QString::fromStdString(m_server.baseUrl()), QString::fromStdString(m_server.dataDir())));
    // Set before the client starts, so that its first request already meets them.
    for (const QString& fault : m_options.faults) {
        if (!m_server.setFault(fault.toStdString())) {
            report(false, QStringLiteral("server"), QStringLiteral("plmsim refused the fault ") + fault);
            return false;
        }
        m_transcript(QStringLiteral("plmsim is told to fail: ") + fault);
    }
    QString error;
    if (m_options.scenario == DemoSettings::kSaveAndOpen && !DemoDrawing::make(work(), error)) {
        report(false, QStringLiteral("set-up"), error);
        return false;
    }
    // Built only now because the server's address is known only once it has started. The client
    // finds the written file through the KELTO_DEMO_SCENARIO variable.
    DemoSettings settings{m_options.scenario,
                          QString::fromStdString(m_server.baseUrl()),
                          QString::fromStdString(m_root.file("client-transcript.txt")),
                          m_options.pictureFolder,
                          QString::fromStdString(m_root.file("downloads")),
                          m_options.scenario == DemoSettings::kSaveAndOpen ? DemoDrawing::kDocumentCode : kModelDocument};
    if (!settings.write(QString::fromStdString(m_root.file("scenario.json")))) {
        report(false, QStringLiteral("set-up"), QStringLiteral("the scenario file could not be written"));
        return false;
    }
    return true;
}

// The client is this program, placed where the plug-in looks for Vellumhub.
bool DemoScenario::installClient()
{
    const QString target = QString::fromStdString(m_root.file("stage")) + QStringLiteral("/common/platform/bin/Vellumhub");
    // Neither link() nor QFile::copy() replaces an existing file, so the one from the staged tree
    // must go first.
    QFile::remove(target);
    const QByteArray source = m_options.clientProgram.toLocal8Bit();
    // A hard link saves copying the program, but it cannot cross file systems; then the copy takes
    // over.
    if (::link(source.constData(), target.toLocal8Bit().constData()) != 0 && !QFile::copy(m_options.clientProgram, target))
        return false;
    // Adds the owner's execute right to those already there. After a hard link this changes the
    // source program too, since both names are one file.
    return QFile::setPermissions(target, QFile::permissions(target) | QFile::ExeOwner);
}

// The client is started before the peer because the peer's arguments need the client's process id.
bool DemoScenario::startProcesses(const QString& peerScript)
{
    QFile script(work(QStringLiteral("plugin.txt")));
    if (!script.open(QIODevice::WriteOnly) || script.write(peerScript.toUtf8()) < 0) {
        report(false, QStringLiteral("set-up"), QStringLiteral("the plug-in's script could not be written"));
        return false;
    }
    // Closing flushes the script to disk before the peer opens it.
    script.close();
    // Given to both processes, so they share one runtime folder; the other variables go to the
    // client alone.
    const QString runtime = QStringLiteral("XDG_RUNTIME_DIR=") + QString::fromStdString(m_root.file("runtime"));
    // Configuration and registry folders lie under the demo's root, which keeps the run apart from
    // the user's own. Without a platform set by the caller, Qt draws offscreen and needs no
    // display.
    const QStringList environment = {
        QStringLiteral("KELTO_DEMO_SCENARIO=") + QString::fromStdString(m_root.file("scenario.json")),
        runtime,
        QStringLiteral("XDG_CONFIG_HOME=") + QString::fromStdString(m_root.file("config")),
        QStringLiteral("KELTO_REGISTRY_DIR=") + QString::fromStdString(m_root.file("registry")),
        QStringLiteral("KELTO_FSTOW_CA_FILE=") + QString::fromStdString(kelto::plmsim::PlmSimProcess::caFile()),
        QStringLiteral("QT_QPA_PLATFORM=") + qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen")),
    };
    const QString program = QString::fromStdString(m_root.file("stage")) + QStringLiteral("/common/platform/bin/Vellumhub");
    if (!m_client.start(program, {}, environment, work())) {
        report(false, QStringLiteral("client"), QStringLiteral("%1 did not start").arg(program));
        return false;
    }
    m_transcript(QStringLiteral("the client runs as %1 (process %2), started with no arguments").arg(program).arg(m_client.pid()));
    const QStringList arguments = {QStringLiteral("--script"), work(QStringLiteral("plugin.txt")),
                                   QStringLiteral("--client-pid"), QString::number(m_client.pid()),
                                   QStringLiteral("--record"), work(QStringLiteral("record.txt"))};
    if (!m_peer.start(pipepeerProgram(), arguments, {runtime}, work())) {
        report(false, QStringLiteral("plug-in"), QStringLiteral("pipepeer did not start"));
        return false;
    }
    m_transcript(QStringLiteral("pipepeer plays %1 (process %2)")
                     .arg(m_options.scenario == DemoSettings::kSaveAndOpen ? QStringLiteral("AutoCAD: register, login, save, "
                                                                                             "open, about, logout")
                                                                           : QStringLiteral("SolidWorks: register, login, "
                                                                                            "edit, about, logout"))
                     .arg(m_peer.pid()));
    return true;
}

// Prepared answers come first, so they are ready before the client asks. Each "send" is followed
// by "serve", which covers the client's work on that command. The wait-file line stands between
// save (3) and open (4), so the open works with what the restarted server has read back. All three
// values go in with one arg() call, so a percent sign inside one is not taken for a place marker.
QString DemoScenario::saveAndOpenScript() const
{
    return QStringLiteral("retries 2000 10\n"
                          "answer 104 @%1\n"
                          "answer 112 Secuss\n"
                          "register AutoCAD\n"
                          "send 2\nserve\n"
                          "send 3\nserve\n"
                          "wait-file %2\n"
                          "send 4\nserve\n"
                          "send 9 %3\nserve\n"
                          "send 5\nserve\n"
                          "close\n")
        .arg(DemoDrawing::kNodeDocument, kRestartMarker, aboutText(QStringLiteral("Draftlink")));
}

// The SolidWorks model and the node document with which the add-in answers 105.
QString DemoScenario::editScript()
{
    // The node document carries this full path as CAD_fullpath, and checkEdit() later expects a
    // file of the same name at the server's document.
    const QString model = work(kModelBase + QStringLiteral(".sldprt"));
    QFile modelFile(model);
    modelFile.open(QIODevice::WriteOnly);
    modelFile.write("the SolidWorks model of the gear pump's bearing housing\n");
    modelFile.close();
    const QJsonObject node{{"CAD_name", QStringLiteral("Bearing housing")},
                           {"CAD_fullpath", model},
                           {"Property", QJsonObject{{"PartNo", kModelMaterial}, {"Revision", QStringLiteral("B")},
                                                    {"DocNo", kModelDocument}, {"DocRev", QStringLiteral("A")}}}};
    QFile nodeFile(work(QStringLiteral("model.json")));
    nodeFile.open(QIODevice::WriteOnly);
    nodeFile.write(QJsonDocument(node).toJson(QJsonDocument::Compact));
    // Both files must be closed, and so complete, before the peer and the client read them.
    nodeFile.close();
    return QStringLiteral("retries 2000 10\n"
                          "answer 105 @model.json\n"
                          "register solidworks\n"
                          "send 2\nserve\n"
                          "send 7\nserve\n"
                          "send 9 %1\nserve\n"
                          "send 5\nserve\n"
                          "close\n")
        .arg(aboutText(QStringLiteral("Solidbridge")));
}

bool DemoScenario::waitForFinishFrames(int count)
{
    const QString record = work(QStringLiteral("record.txt"));
    // Also ends when either process stops, so a crash is reported at once and not after the full
    // 240 seconds.
    const bool reached = kelto::testing::waitUntil(
        [&] { return finishFrames(record) >= count || !m_client.running() || !m_peer.running(); }, kSaveLimit);
    // Counted again because the wait may have ended through a process that wrote its last frame
    // just before it stopped. The count decides; the value of reached only selects the message.
    if (finishFrames(record) >= count)
        return true;
    report(false, QStringLiteral("save"),
           reached ? QStringLiteral("the client or the plug-in ended before the save did")
                   : QStringLiteral("the save did not end in time"));
    return false;
}

bool DemoScenario::restartServer()
{
    // Taken before the restart and joined in checkSecrets() with those taken after it, so tokens
    // from both runs of the server are searched for.
    m_tokenPrints += DemoChecks::tokenPrints(m_server.requests());
    // The client keeps the address written into its scenario file, so the server must come back on
    // the same port.
    const int port = m_server.port();
    const bool restarted = m_server.restart();
    const bool saved = QFileInfo::exists(QString::fromStdString(m_server.dataDir()) + QStringLiteral("/state.json"));
    report(restarted && saved && m_server.port() == port, QStringLiteral("restart"),
           restarted ? QStringLiteral("plmsim stopped, saved its state into its data folder and started again from it on port %1")
                           .arg(m_server.port())
                     : QStringLiteral("plmsim did not come back: ") + QString::fromStdString(m_server.output()));
    // A missing state file or a changed port is reported as a failure above, but the save is still
    // examined as long as the server runs.
    return restarted;
}

// Read after the restart: what the save left on the server.
void DemoScenario::checkSave()
{
    // The material is looked up by name because its code is not known beforehand.
    const QJsonObject material = m_checks.savedMaterial(m_server, DemoDrawing::kName);
    // Kept for checkOpen(), which expects the same code in the frames written back to the plug-in.
    m_materialCode = material.value("code").toString();
    m_checks.checkEbomLinks(m_server, material);
    m_checks.checkDocument(m_server, DemoDrawing::kDocumentCode,
                           {DemoDrawing::kFileBase + QStringLiteral(".dwg"), DemoDrawing::kFileBase + QStringLiteral(".pdf"),
                            DemoDrawing::kFileBase + QStringLiteral(".dxf")});
}

void DemoScenario::checkOpen()
{
    const QString downloads = QString::fromStdString(m_root.file("downloads"));
    // Compares the downloaded drawing with the one that prepare() made, which shows that the file
    // came through save, restart and open.
    m_checks.checkDownload(downloads + QLatin1Char('/') + DemoDrawing::kFileBase + QStringLiteral(".dwg"),
                           DemoDrawing::drawingPath(work()));
    // When checkSave() did not run or found no code, a readable text is expected instead. An empty
    // one is part of every text and would prove nothing.
    const QString code = m_materialCode.isEmpty() ? QStringLiteral("(the new material's code)") : m_materialCode;
    m_checks.checkFrames(ClientHarness::readPeerFrames(work(QStringLiteral("record.txt"))),
                         {PipeCmd_WriteMaterial, PipeCmd_WriteEbom, PipeCmd_WriteDocument, PipeCmd_OpenFile},
                         {{PipeCmd_WriteMaterial, {code}},
                          {PipeCmd_WriteEbom, {code}},
                          {PipeCmd_WriteDocument, {DemoDrawing::kDocumentCode}},
                          {PipeCmd_OpenFile, {downloads}}});
}

void DemoScenario::checkEdit()
{
    const QJsonObject document = m_checks.checkDocument(m_server, kModelDocument, {kModelBase + QStringLiteral(".sldprt")});
    const QJsonArray relations = QJsonDocument::fromJson(QByteArray::fromStdString(m_server.relations())).array();
    QStringList related;
    for (const QJsonValue& relation : relations) {
        // When the document was not found, its id is undefined and equals that of a relation
        // without a documentId; the isEmpty() test below keeps such a match from counting.
        if (relation.toObject().value("documentId") == document.value("id"))
            related.append(relation.toObject().value("materialId").toString());
    }
    report(!document.isEmpty() && related.contains(kModelMaterialId), QStringLiteral("edit"),
           QStringLiteral("plmsim relates %1 to the material(s) %2").arg(kModelDocument, related.join(", ")));
    // The frame that reads the active model is expected too, but no text is asked of it.
    m_checks.checkFrames(ClientHarness::readPeerFrames(work(QStringLiteral("record.txt"))),
                         {PipeCmd_ReadActiveModel, PipeCmd_WriteDocument}, {{PipeCmd_WriteDocument, {kModelDocument}}});
}

// Waits for the peer first, because the client ends on its own once the peer has closed the link.
void DemoScenario::waitForEnd()
{
    const bool peerEnded = kelto::testing::waitUntil([this] { return !m_peer.running(); }, kRunLimit);
    // The exit code is read only after the peer has ended, as a running process has none yet.
    const bool peerDone = peerEnded && m_peer.exitCode() == 0;
    report(peerDone, QStringLiteral("plug-in"),
           peerDone ? QStringLiteral("every command ended with the finish frame")
                    : QStringLiteral("the script did not finish: ") + m_peer.output().trimmed().split('\n').last());
    const bool clientEnded = kelto::testing::waitUntil([this] { return !m_client.running(); }, kExitLimit);
    // Qt's exit code means something only after a normal exit, so a crash is ruled out first.
    const bool clean = clientEnded && m_client.exitStatus() == QProcess::NormalExit && m_client.exitCode() == 0;
    report(clean, QStringLiteral("client"),
           clean ? QStringLiteral("ended through its exit sequence when the plug-in closed the link")
                 : QStringLiteral("did not end cleanly: ") + m_client.output().right(2000));
    // Whatever outlasted its limit is stopped here, so that the checks that follow read files
    // nobody is still writing.
    if (!peerEnded)
        m_peer.stop();
    if (!clientEnded)
        m_client.stop();
}

void DemoScenario::collectClientTranscript()
{
    QFile file(QString::fromStdString(m_root.file("client-transcript.txt")));
    if (!file.open(QIODevice::ReadOnly)) {
        report(false, QStringLiteral("client"), QStringLiteral("wrote no transcript"));
        return;
    }
    bool ended = false;
    QTextStream lines(&file);
    while (!lines.atEnd()) {
        const QString line = lines.readLine();
        m_transcript(QStringLiteral("client: ") + line);
        // Changes m_ok directly instead of through report(), since the client's own failure line
        // is already in the transcript.
        m_ok = m_ok && !line.startsWith(QStringLiteral("[FAILED]"));
        ended = ended || line == QStringLiteral("client ended");
    }
    // The closing line shows that the client got through to its end; without this test a client
    // that broke off after good lines only would pass.
    if (!ended)
        report(false, QStringLiteral("client"), QStringLiteral("its transcript stops before its end"));
}

// Runs last, when the record, the downloads, the log, the transcript and the pictures are
// complete. Salts and password are searched for as plain texts, while tokens are handed over
// separately as the prints gathered from the server's requests.
void DemoScenario::checkSecrets()
{
    m_tokenPrints += DemoChecks::tokenPrints(m_server.requests());
    QStringList secrets = saltsOfTheServer();
    secrets.append(kPassword);
    m_checks.checkNoSecrets({work(), QString::fromStdString(m_root.file("downloads")),
                             QString::fromStdString(m_root.file("stage")) + QStringLiteral("/common/platform/bin/Log"),
                             QString::fromStdString(m_root.file("client-transcript.txt")), m_options.pictureFolder},
                            secrets, m_tokenPrints);
}
