/*
 * Plays one of four end-to-end scenarios with the server, the client and the CAD side as separate
 * processes, then checks what they left. run() prepares folders, installation, server, input files
 * and settings, and hands over to runCad(), where a scripted host starts the client through its
 * plug-in, or to runPeer(), where client and scripted peer are both started here. After the wait
 * for the processes, the client's transcript is copied, and the server's data, the recorded frames
 * or host events and the files on disk are checked. Failures gather in m_ok, so a failed check
 * does not stop the later ones.
 */
#include "demo/DemoScenario.h"

#include "demo/DemoAcadDrawing.h"
#include "demo/DemoDrawing.h"
#include "demo/DemoSettings.h"
#include "demo/DemoSwAssembly.h"
#include "demo/DemoTranscript.h"
#include "platform/win/Process.h"
#include "shared/cadlink/CCadPipeClient.h"
#include "shared/pipe/PipeCmdEnum.h"
#include "testing/HostRun.h"
#include "testing/TestPaths.h"
#include "testing/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace {

using namespace std::chrono_literals;

// Generous limits for a loaded two-core machine; every wait ends on its event.
constexpr std::chrono::milliseconds kSaveLimit = 240s;
// In the save-and-open run this wait begins only after the save and the restart, so the limits add
// up: 240 s for the save, 300 s for the plug-in and 60 s for the client make up to 600 s of
// waiting, besides the restart.
constexpr std::chrono::milliseconds kRunLimit = 300s;
constexpr std::chrono::milliseconds kExitLimit = 60s;

const QString kPassword = QStringLiteral("Kelto#Draft2024");
const QString kModelBase = QStringLiteral("KP-200");
const QString kModelDocument = QStringLiteral("KP-200-MDL");
// A draft material nobody holds locked.
const QString kModelMaterial = QStringLiteral("P-1003");
// The server's relations name a material by its id while the add-in's answer names it by code, so
// this and kModelMaterial must belong to the same material.
const QString kModelMaterialId = QStringLiteral("m-1003");
// An empty file of this name in the work folder lets the plug-in's script go on past its wait-file
// line.
const QString kRestartMarker = QStringLiteral("restarted");
// Room for the client's start on a loaded machine before the plug-in gives up.
const QString kOpenTries = QStringLiteral("300");
const QString kFirstClientLine = QStringLiteral("client process ");

QString aboutText(const QString& plugin)
{
    // Kept on one line because it follows "send 9" in the plug-in's script, where a line break
    // would end the command.
    return QStringLiteral(R"({"SOFT_Name":"%1","SOFT_Version":"2018.1","SOFT_Company":"Kelto Platform"})").arg(plugin);
}

// The lines of both AutoCAD drawings' detail tables, by code.
QMap<QString, double> drawingLines()
{
    QMap<QString, double> lines;
    for (const DemoDrawing::Part& part : DemoDrawing::parts())
        lines.insert(part.code, part.quantity.toDouble());
    return lines;
}

QString builtProgram(const char* relative)
{
    return QString::fromStdString(kelto::testing::buildDir()) + QLatin1Char('/') + QLatin1String(relative);
}

// The process id the client wrote first into its transcript; 0 when none.
qint64 clientPidOf(const QString& transcript)
{
    // For a first line "client process 4711 started", mid(15) leaves "4711 started" and the
    // section up to the first space gives 4711. A missing file, another first line or text that is
    // no number gives 0, which the caller takes as no known process.
    QFile file(transcript);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QString first = QString::fromUtf8(file.readLine());
    return first.startsWith(kFirstClientLine) ? first.mid(kFirstClientLine.size()).section(' ', 0, 0).toLongLong() : 0;
}

QStringList saltsOfTheServer()
{
    QFile file(QString::fromStdString(kelto::plmsim::PlmSimProcess::runtimeDir() + "/data/salts.json"));
    file.open(QIODevice::ReadOnly);
    const QJsonObject salts = QJsonDocument::fromJson(file.readAll()).object();
    QStringList found;
    for (const char* name : {"saltA", "saltB"}) {
        if (!salts.value(QLatin1String(name)).toString().isEmpty())
            found.append(salts.value(QLatin1String(name)).toString());
    }
    return found;
}

// Reads the whole record again at each call, so a caller that polls sees the frames written since
// the last one. One finish frame closes one command, so the count tells how many commands are
// done.
int finishFrames(const QString& recordPath)
{
    const QVector<ClientHarness::PeerFrame> frames = ClientHarness::readPeerFrames(recordPath);
    return static_cast<int>(std::count_if(frames.begin(), frames.end(),
                                          [](const ClientHarness::PeerFrame& frame) { return frame.code == PipeCmd_Finish; }));
}

} // namespace

// m_install takes its folder from m_root and its program from the already filled m_options, so
// both members must be declared before it. Reading the program from the parameter instead would
// give a moved-from string.
DemoScenario::DemoScenario(Options options, std::function<void(const QString&)> transcript)
    : m_options(std::move(options)), m_transcript(std::move(transcript)),
      m_checks([this](bool ok, const QString& step, const QString& detail) { report(ok, step, detail); }),
      m_install(QString::fromStdString(m_root.file("install")), m_options.clientProgram)
{
}

void DemoScenario::report(bool ok, const QString& step, const QString& detail)
{
    m_ok = m_ok && ok;
    m_transcript(DemoTranscript::reportLine(ok, step, detail));
}

QString DemoScenario::work(const QString& relative) const
{
    const QString folder = QString::fromStdString(m_root.file("work"));
    return relative.isEmpty() ? folder : folder + QLatin1Char('/') + relative;
}

bool DemoScenario::run()
{
    if (!prepare())
        return false;
    // The two CAD scenarios have a host whose plug-in starts the client; for the other two, client
    // and peer are both started from here.
    const bool ran = m_options.scenario == DemoSettings::kAutoCad || m_options.scenario == DemoSettings::kSolidWorks
        ? runCad()
        : runPeer();
    if (!ran)
        return false;
    checkSecrets();
    const int pictures = QDir(m_options.pictureFolder).entryList({QStringLiteral("*.png")}, QDir::Files).size();
    m_transcript(QStringLiteral("%1 pictures of the dialogs in %2").arg(pictures).arg(m_options.pictureFolder));
    return m_ok;
}

bool DemoScenario::runPeer()
{
    const bool saveAndOpen = m_options.scenario == DemoSettings::kSaveAndOpen;
    if (!startProcesses(saveAndOpen ? saveAndOpenScript() : editScript()))
        return false;
    if (saveAndOpen) {
        // Two finish frames stand for the two commands before the script's wait-file line, login
        // and save. Restarting earlier would cut the save off, and checkSave() has a meaning only
        // on a server that came back.
        if (waitForFinishFrames(2) && restartServer())
            checkSave();
        // Created even when the save or the restart failed: the script waits for this file, and
        // without it the plug-in could hold up waitForEnd() for the full kRunLimit. Opening for
        // writing creates the file, and the temporary object closes it at once.
        QFile(work(kRestartMarker)).open(QIODevice::WriteOnly);
    }
    waitForEnd();
    collectClientTranscript();
    if (saveAndOpen)
        checkOpen();
    else
        checkEdit();
    // True says that the run took place; failed checks are kept in m_ok.
    return true;
}

bool DemoScenario::prepare()
{
    for (const char* folder : {"work", "drawing", "models", "downloads", "runtime", "config"})
        QDir().mkpath(QString::fromStdString(m_root.file(folder)));
    QFile::setPermissions(QString::fromStdString(m_root.file("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QString error;
    if (!m_install.make(error)) {
        report(false, QStringLiteral("set-up"), error);
        return false;
    }
    m_transcript(QStringLiteral("installed in %1: the demo client as Vellumhub, Draftlink loaded by AutoCAD 2018, "
                                "Solidbridge registered by regsvr32 /s, the registry in %2")
                     .arg(m_install.root(), m_install.registryFolder()));
    // Started before the faults are set, which only a running server can take, and before the
    // settings, which carry its address.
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
    // Picks the input by scenario: a drawing for kAutoCad, models for kSolidWorks, a drawing in
    // the work folder for kSaveAndOpen. The edit run has nothing to place here, because
    // editScript() writes its model later, hence the plain true.
    const bool drawn = m_options.scenario == DemoSettings::kAutoCad
        ? DemoAcadDrawing::place(QString::fromStdString(m_root.file("drawing")), error)
        : m_options.scenario == DemoSettings::kSolidWorks ? DemoSwAssembly::place(QString::fromStdString(m_root.file("models")), error)
        : m_options.scenario == DemoSettings::kSaveAndOpen ? DemoDrawing::make(work(), error)
                                                           : true;
    if (!drawn) {
        report(false, QStringLiteral("set-up"), error);
        return false;
    }
    return writeSettings();
}

bool DemoScenario::writeSettings()
{
    // The code has to be that of a document the chosen scenario itself handles, so this choice
    // must keep in step with the input files picked in prepare() and with the codes the checks ask
    // the server for.
    const QString documentCode = m_options.scenario == DemoSettings::kAutoCad ? DemoAcadDrawing::kDocumentCode
        : m_options.scenario == DemoSettings::kSolidWorks                   ? DemoSwAssembly::kDownloadedCode
        : m_options.scenario == DemoSettings::kSaveAndOpen                  ? DemoDrawing::kDocumentCode
                                                                            : kModelDocument;
    DemoSettings settings{m_options.scenario,
                          QString::fromStdString(m_server.baseUrl()),
                          QString::fromStdString(m_root.file("client-transcript.txt")),
                          m_options.pictureFolder,
                          QString::fromStdString(m_root.file("downloads")),
                          documentCode};
    if (!settings.write(QString::fromStdString(m_root.file("scenario.json")))) {
        report(false, QStringLiteral("set-up"), QStringLiteral("the scenario file could not be written"));
        return false;
    }
    return true;
}

// What the client needs, passed on by whoever starts it.
QStringList DemoScenario::environment() const
{
    // In a peer run the client gets this list directly; in a CAD run the host gets it, to hand on
    // to the client it starts. The caller's QT_QPA_PLATFORM wins when set, otherwise offscreen
    // lets the dialogs be drawn without a display.
    return {
        QStringLiteral("KELTO_DEMO_SCENARIO=") + QString::fromStdString(m_root.file("scenario.json")),
        QStringLiteral("XDG_RUNTIME_DIR=") + QString::fromStdString(m_root.file("runtime")),
        QStringLiteral("XDG_CONFIG_HOME=") + QString::fromStdString(m_root.file("config")),
        QStringLiteral("KELTO_REGISTRY_DIR=") + m_install.registryFolder(),
        QStringLiteral("KELTO_FSTOW_CA_FILE=") + QString::fromStdString(kelto::plmsim::PlmSimProcess::caFile()),
        QStringLiteral("QT_QPA_PLATFORM=") + qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen")),
    };
}

bool DemoScenario::startProcesses(const QString& peerScript)
{
    QFile script(work(QStringLiteral("plugin.txt")));
    if (!script.open(QIODevice::WriteOnly) || script.write(peerScript.toUtf8()) < 0) {
        report(false, QStringLiteral("set-up"), QStringLiteral("the plug-in's script could not be written"));
        return false;
    }
    script.close();
    const QString runtime = QStringLiteral("XDG_RUNTIME_DIR=") + QString::fromStdString(m_root.file("runtime"));
    const QString program = m_install.clientProgram();
    // The client goes first because its process id is an argument of the peer. Both run in the
    // work folder, so relative names in the script, such as the marker, are found there.
    if (!m_client.start(program, {}, environment(), work())) {
        report(false, QStringLiteral("client"), QStringLiteral("%1 did not start").arg(program));
        return false;
    }
    m_transcript(QStringLiteral("the client runs as %1 (process %2), started with no arguments").arg(program).arg(m_client.pid()));
    const QStringList arguments = {QStringLiteral("--script"), work(QStringLiteral("plugin.txt")),
                                   QStringLiteral("--client-pid"), QString::number(m_client.pid()),
                                   QStringLiteral("--record"), work(QStringLiteral("record.txt"))};
    if (!m_peer.start(builtProgram("testing/pipepeer/pipepeer"), arguments, {runtime}, work())) {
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

QString DemoScenario::saveAndOpenScript() const
{
    // The commands go 2, 3, 4, 9, 5 for login, save, open, about and logout, each followed by a
    // serve. The wait-file line stands between save and open, so the document is opened from the
    // restarted server. The placeholders are filled in a single pass: %1 the node document, %2 the
    // marker, %3 the about text.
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
    // The model has to exist on disk because CAD_fullpath points to it, and the work folder must
    // already have been made by prepare(). Its text is arbitrary; checkEdit() asks for the file by
    // its name.
    const QString model = work(kModelBase + QStringLiteral(".sldprt"));
    QFile modelFile(model);
    modelFile.open(QIODevice::WriteOnly);
    modelFile.write("the SolidWorks model of the gear pump's bearing housing\n");
    modelFile.close();
    // Property ties the model to material P-1003 revision B and document KP-200-MDL revision A,
    // the pair whose relation checkEdit() looks for on the server.
    const QJsonObject node{{"CAD_name", QStringLiteral("Bearing housing")},
                           {"CAD_fullpath", model},
                           {"Property", QJsonObject{{"PartNo", kModelMaterial}, {"Revision", QStringLiteral("B")},
                                                    {"DocNo", kModelDocument}, {"DocRev", QStringLiteral("A")}}}};
    // The script's "answer 105 @model.json" names this file relative to the peer's working folder,
    // so the two names must stay the same.
    QFile nodeFile(work(QStringLiteral("model.json")));
    nodeFile.open(QIODevice::WriteOnly);
    nodeFile.write(QJsonDocument(node).toJson(QJsonDocument::Compact));
    nodeFile.close();
    // This script has no wait-file line, because the server is not restarted in the edit run.
    // Command 7 is the edit, between login (2) and about (9).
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
    // The wait also ends when a process dies, so a crash is reported soon instead of after 240 s.
    const bool reached = kelto::testing::waitUntil(
        [&] { return finishFrames(record) >= count || !m_client.running() || !m_peer.running(); }, kSaveLimit);
    // Counted afresh, as the wait may have ended for a dead process. A process that wrote its last
    // frame and then quit still counts as a success.
    if (finishFrames(record) >= count)
        return true;
    report(false, QStringLiteral("save"),
           reached ? QStringLiteral("the client or the plug-in ended before the save did")
                   : QStringLiteral("the save did not end in time"));
    return false;
}

bool DemoScenario::restartServer()
{
    // Gathered before the restart, so that tokens used until now are searched for even if the new
    // server process starts with an empty request log.
    m_tokenPrints += DemoChecks::tokenPrints(m_server.requests());
    // The client's settings hold the server's address from before the restart, so a server back on
    // another port would be out of the client's reach.
    const int port = m_server.port();
    const bool restarted = m_server.restart();
    // The file shows that the state went to disk, which is what the checks after the restart build
    // on.
    const bool saved = QFileInfo::exists(QString::fromStdString(m_server.dataDir()) + QStringLiteral("/state.json"));
    report(restarted && saved && m_server.port() == port, QStringLiteral("restart"),
           restarted ? QStringLiteral("plmsim stopped, saved its state into its data folder and started again from it on port %1")
                           .arg(m_server.port())
                     : QStringLiteral("plmsim did not come back: ") + QString::fromStdString(m_server.output()));
    // Only a server that did not come back stops the caller; a missing state file or a changed
    // port is reported, but the save is still checked.
    return restarted;
}

// Read after the restart: what the save left on the server.
void DemoScenario::checkSave()
{
    const QJsonObject material = m_checks.savedMaterial(m_server, DemoDrawing::kName);
    // Kept for checkOpen(), which expects this new code in the frames written back to the plug-in.
    // It is empty when the material was not found.
    m_materialCode = material.value("code").toString();
    m_checks.checkEbomLinks(m_server, material, drawingLines());
    m_checks.checkDocument(m_server, DemoDrawing::kDocumentCode,
                           {DemoDrawing::kFileBase + QStringLiteral(".dwg"), DemoDrawing::kFileBase + QStringLiteral(".pdf"),
                            DemoDrawing::kFileBase + QStringLiteral(".dxf")});
}

void DemoScenario::checkOpen()
{
    const QString downloads = QString::fromStdString(m_root.file("downloads"));
    m_checks.checkDownload(downloads + QLatin1Char('/') + DemoDrawing::kFileBase + QStringLiteral(".dwg"),
                           DemoDrawing::drawingPath(work()));
    // When the save left no code, a text that no frame is expected to carry takes its place, so
    // the frames are not compared with an empty text.
    const QString code = m_materialCode.isEmpty() ? QStringLiteral("(the new material's code)") : m_materialCode;
    // The list holds the three write-backs of the save and then the open; the map adds the text to
    // look for with each code.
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
        if (relation.toObject().value("documentId") == document.value("id"))
            related.append(relation.toObject().value("materialId").toString());
    }
    // With no document found, its id is undefined and would equal that of a relation lacking a
    // documentId, so an empty document fails here whatever was collected.
    report(!document.isEmpty() && related.contains(kModelMaterialId), QStringLiteral("edit"),
           QStringLiteral("plmsim relates %1 to the material(s) %2").arg(kModelDocument, related.join(", ")));
    m_checks.checkFrames(ClientHarness::readPeerFrames(work(QStringLiteral("record.txt"))),
                         {PipeCmd_ReadActiveModel, PipeCmd_WriteDocument}, {{PipeCmd_WriteDocument, {kModelDocument}}});
}

void DemoScenario::waitForEnd()
{
    // The plug-in is waited for first, because the client leaves when the link is closed at the
    // end of the plug-in's script.
    const bool peerEnded = kelto::testing::waitUntil([this] { return !m_peer.running(); }, kRunLimit);
    const bool peerDone = peerEnded && m_peer.exitCode() == 0;
    report(peerDone, QStringLiteral("plug-in"),
           peerDone ? QStringLiteral("every command ended with the finish frame")
                    : QStringLiteral("the script did not finish: ") + m_peer.output().trimmed().split('\n').last());
    const bool clientEnded = kelto::testing::waitUntil([this] { return !m_client.running(); }, kExitLimit);
    const bool clean = clientEnded && m_client.exitStatus() == QProcess::NormalExit && m_client.exitCode() == 0;
    report(clean, QStringLiteral("client"),
           clean ? QStringLiteral("ended through its exit sequence when the plug-in closed the link")
                 : QStringLiteral("did not end cleanly: ") + m_client.output().right(2000));
    // Stopping comes after the reports, so their text quotes what the process wrote by itself. It
    // also keeps a process that outlived its limit from writing on while the transcript is read.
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
        m_ok = m_ok && !line.startsWith(QStringLiteral("[FAILED]"));
        ended = ended || line == QStringLiteral("client ended");
    }
    // A crash or a forced stop leaves out the closing line even when no line says [FAILED], so its
    // absence alone fails the run.
    if (!ended)
        report(false, QStringLiteral("client"), QStringLiteral("its transcript stops before its end"));
}

void DemoScenario::checkSecrets()
{
    m_tokenPrints += DemoChecks::tokenPrints(m_server.requests());
    QStringList secrets = saltsOfTheServer();
    secrets.append(kPassword);
    // Every folder the run wrote into, and every file it wrote into the
    // installation (whose settings hold the file server's salts by design).
    QStringList folders = m_install.writtenFiles() + QStringList{m_install.registryFolder(), m_options.pictureFolder};
    for (const char* folder : {"work", "drawing", "models", "downloads", "runtime", "config", "client-transcript.txt", "scenario.json"})
        folders.append(QString::fromStdString(m_root.file(folder)));
    m_checks.checkNoSecrets(folders, secrets, m_tokenPrints);
}

bool DemoScenario::runCad()
{
    const bool autoCad = m_options.scenario == DemoSettings::kAutoCad;
    if (!(autoCad ? startAcadHost() : startSwHost()))
        return false;
    waitForHostAndClient();
    collectClientTranscript();
    m_checks.checkRegistration(m_install.logFolder(), autoCad ? QStringLiteral("AutoCAD") : QStringLiteral("solidworks"),
                               m_hostPid);
    if (autoCad) {
        // The save check goes first because it finds the material's code, which
        // checkDrawingOnDisk() then looks for in the drawing.
        checkAutoCadSave();
        checkDrawingOnDisk();
        checkAutoCadOpen();
    } else {
        checkSolidWorksSave();
        checkSolidWorksOpen();
    }
    return true;
}

// acadhost loads what the registry names for AutoCAD 2018's start-up, and
// Draftlink starts the client from the platform's "InstallDir".
bool DemoScenario::startAcadHost()
{
    const QString drawing = DemoAcadDrawing::path(QString::fromStdString(m_root.file("drawing")));
    // Login has to come before the save and the save before the download, as checkAutoCadOpen()
    // compares the downloaded file with the saved drawing.
    const QString script = QStringLiteral("visible on\n"
                                          "open %1\n"
                                          "command _qoxlogincloud\n"
                                          "command _qoxuploadtocloud\n"
                                          "command _qoxdownloadfromcloud\n"
                                          "docs\n"
                                          "command _qoxabout\n"
                                          "command _qoxexitcloud\n"
                                          "unload\n"
                                          "quit\n")
                               .arg(drawing);
    return startHost(QStringLiteral("acadhost"), builtProgram("platform/acad/acadhost/acadhost"), script,
                     QStringLiteral("AutoCAD 2018: opens %1, window visible; login, save to the server, open from the "
                                    "server, about, logout, unload, quit")
                         .arg(drawing));
}

// swhost loads the add-ins registered by regsvr32; Solidbridge starts the
// client from the platform's "InstallDir" as it connects.
bool DemoScenario::startSwHost()
{
    const QString models = QString::fromStdString(m_root.file("models")) + QLatin1Char('/');
    const QString assembly = models + DemoSwAssembly::kAssembly;
    // Here %2 comes before %1: the single model is opened, edited and closed first, and the
    // assembly follows. The numbers go by the order in arg(), assembly then model. Editing first
    // gives the server the model's document, which RefPartMaterial later inserts into the
    // assembly.
    const QString script = QStringLiteral("load\n"
                                          "open %2\n"
                                          "call LogonSys\n"
                                          "call MaterialEdit\n"
                                          "close\n"
                                          "open %1\n"
                                          "call UploadPartInfo\n"
                                          "call RefPartMaterial\n"
                                          "call PLMAbout\n"
                                          "call ExitSys\n"
                                          "unload\n"
                                          "quit\n")
                               .arg(assembly, models + DemoSwAssembly::kDownloadedFile);
    return startHost(QStringLiteral("swhost"), builtProgram("platform/sldworks/swhost/swhost"), script,
                     QStringLiteral("SolidWorks: loads the registered add-ins; login; the single model edit of %1; "
                                    "opens %2, saves it to the server, inserts %3 from the server; about, logout, "
                                    "unload, quit")
                         .arg(DemoSwAssembly::kDownloadedFile, assembly, DemoSwAssembly::kDownloadedCode));
}

bool DemoScenario::startHost(const QString& name, const QString& program, const QString& script, const QString& plays)
{
    QFile file(work(name + QStringLiteral(".txt")));
    if (!file.open(QIODevice::WriteOnly) || file.write(script.toUtf8()) < 0) {
        report(false, QStringLiteral("set-up"), QStringLiteral("%1's script could not be written").arg(name));
        return false;
    }
    file.close();
    // Has to be set before the start. Standard output is later read as events by eventsOf(), and
    // error text mixed into it would disturb that.
    m_host.keepErrorOutputApart();
    const QStringList hostEnvironment = environment()
        + QStringList{QString::fromLatin1(CCadPipeClient::kOpenTriesVariable) + QLatin1Char('=') + kOpenTries};
    if (!m_host.start(program, {file.fileName()}, hostEnvironment, work())) {
        report(false, name, QStringLiteral("%1 did not start").arg(program));
        return false;
    }
    // Name and process id are kept because the wait and the registration check need them after
    // this method, the id even once the host has quit.
    m_hostName = name;
    m_hostPid = m_host.pid();
    m_transcript(QStringLiteral("%1 (process %2) plays %3").arg(name).arg(m_hostPid).arg(plays));
    return true;
}

void DemoScenario::waitForHostAndClient()
{
    const bool hostEnded = kelto::testing::waitUntil([this] { return !m_host.running(); }, kRunLimit);
    if (!hostEnded)
        m_host.stop();
    const QString output = m_host.output();
    // Written into the work folder, so checkSecrets() searches the host's output as well.
    QFile transcript(work(m_hostName + QStringLiteral("-transcript.jsonl")));
    if (transcript.open(QIODevice::WriteOnly))
        transcript.write(output.toUtf8());
    const bool hostDone = hostEnded && m_host.exitStatus() == QProcess::NormalExit && m_host.exitCode() == 0;
    report(hostDone, m_hostName,
           hostDone ? QStringLiteral("ran every line of its script and quit (transcript %1)").arg(transcript.fileName())
                    : QStringLiteral("did not run its script to its end: ") + m_host.errorOutput().right(2000)
                          + output.right(2000));
    // The client is started by the host's plug-in, not by this process, so its id comes from its
    // own transcript. Its end shows only in the process being gone, without an exit code. With no
    // id (0) the check fails at once instead of waiting 60 s.
    const qint64 client = clientPidOf(QString::fromStdString(m_root.file("client-transcript.txt")));
    const bool clientEnded = client > 0
        && kelto::testing::waitUntil([client] { return !kelto::win::isProcessAlive(client); }, kExitLimit);
    report(clientEnded, QStringLiteral("client"),
           clientEnded ? QStringLiteral("process %1 ended on its own once %2 had quit").arg(client).arg(m_hostName)
                       : QStringLiteral("process %1 did not end after %2 had quit").arg(client).arg(m_hostName));
}

void DemoScenario::checkAutoCadSave()
{
    const QJsonObject material = m_checks.savedMaterial(m_server, DemoAcadDrawing::kName);
    m_materialCode = material.value("code").toString();
    m_checks.checkEbomLinks(m_server, material, drawingLines());
    m_checks.checkDocument(m_server, DemoAcadDrawing::kDocumentCode, {DemoAcadDrawing::kFileBase + QStringLiteral(".dwg")});
}

// The drawing as the write-backs left it on disk, read by ezdxf.
void DemoScenario::checkDrawingOnDisk()
{
    const QString drawing = DemoAcadDrawing::path(QString::fromStdString(m_root.file("drawing")));
    QString error;
    const QJsonObject read = DemoAcadDrawing::read(drawing, error);
    if (read.isEmpty()) {
        report(false, QStringLiteral("write-back"), error);
        return;
    }
    m_checks.checkWrittenBack(m_server, read, m_materialCode);
    // The backup has the drawing's base name with .bak and shows that the drawing was saved over
    // an existing file, not only changed in memory.
    const QString backup = QFileInfo(drawing).path() + QLatin1Char('/') + DemoAcadDrawing::kFileBase + QStringLiteral(".bak");
    report(QFileInfo::exists(backup), QStringLiteral("write-back"),
           QFileInfo::exists(backup) ? QStringLiteral("the drawing was saved with its backup %1 beside it").arg(backup)
                                     : QStringLiteral("no backup %1 beside the drawing").arg(backup));
}

void DemoScenario::checkAutoCadOpen()
{
    const QString downloaded = QString::fromStdString(m_root.file("downloads")) + QLatin1Char('/')
        + DemoAcadDrawing::kFileBase + QStringLiteral(".dwg");
    // The document's file went up after the write-backs had saved the drawing.
    m_checks.checkDownload(downloaded, DemoAcadDrawing::path(QString::fromStdString(m_root.file("drawing"))));
    m_checks.checkOpenInHost(kelto::testing::HostRun::eventsOf(m_host.output()), downloaded);
}

// The EBOM keeps one line for the shaft used twice and none for the
// suppressed spacer; the write-backs leave the server's code in the unit's
// model.
void DemoScenario::checkSolidWorksSave()
{
    const QJsonObject material = m_checks.savedMaterial(m_server, DemoSwAssembly::kName);
    m_materialCode = material.value("code").toString();
    // Two uses of one part make one line with quantity 2, not two lines of 1; P-1002 is used once.
    m_checks.checkEbomLinks(m_server, material, {{QStringLiteral("P-1001"), 2}, {QStringLiteral("P-1002"), 1}});
    const QString models = QString::fromStdString(m_root.file("models"));
    m_checks.checkDocument(m_server, QStringLiteral("KP-400-ASM"), {DemoSwAssembly::kAssembly});
    // Needs the code read above: the server gave it, so its presence in the model shows that the
    // write-back took place.
    m_checks.checkModelWrittenBack(models + QLatin1Char('/') + DemoSwAssembly::kAssembly, m_materialCode);
}

void DemoScenario::checkSolidWorksOpen()
{
    const QString downloaded = QString::fromStdString(m_root.file("downloads")) + QLatin1Char('/') + DemoSwAssembly::kDownloadedFile;
    m_checks.checkDocument(m_server, DemoSwAssembly::kDownloadedCode, {DemoSwAssembly::kDownloadedFile});
    m_checks.checkDownload(downloaded, QString::fromStdString(m_root.file("models")) + QLatin1Char('/')
                                           + DemoSwAssembly::kDownloadedFile);
    // In this run the file is inserted into the open assembly rather than opened by itself, hence
    // a different check from the one in checkAutoCadOpen().
    m_checks.checkInsertedInHost(kelto::testing::HostRun::eventsOf(m_host.output()), downloaded);
}
