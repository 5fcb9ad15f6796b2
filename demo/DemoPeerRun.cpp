/*
 * Plays one scenario with two processes, the installed client and pipepeer in the part of a CAD
 * plug-in, and then checks what the server, the downloads and pipepeer's record show. play()
 * writes the plug-in's script, starts the client and then pipepeer, which needs the client's
 * process id. In the save-and-open scenario it follows the record until the save is done, restarts
 * the server and lets the script go on by creating a marker file. checkSave() learns the code of
 * the new material, which checkOpen() then expects in the frames, so it has to run first.
 */
#include "demo/DemoPeerRun.h"

#include "demo/DemoDrawing.h"
#include "demo/DemoSettings.h"
#include "shared/pipe/PipeCmdEnum.h"
#include "testing/WaitUntil.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using namespace std::chrono_literals;

// Four minutes for the login and the save together; the wait ends sooner when either process ends.
constexpr std::chrono::milliseconds kSaveLimit = 240s;

const QString kModelBase = QStringLiteral("KP-200");
const QString kModelDocument = QStringLiteral("KP-200-MDL");
// A draft material nobody holds locked.
const QString kModelMaterial = QStringLiteral("P-1003");
// The server's id for the material above: the plug-in sends the code, but checkEdit() finds ids in
// the server's relations.
const QString kModelMaterialId = QStringLiteral("m-1003");
// An empty file in the work folder: play() creates it, and the "wait-file" line of the
// save-and-open script waits for it.
const QString kRestartMarker = QStringLiteral("restarted");

// Kept on one line because it becomes the rest of a "send 9" line in the script. The name goes in
// unescaped, so it must not contain quotes or backslashes.
QString aboutText(const QString& plugin)
{
    return QStringLiteral(R"({"SOFT_Name":"%1","SOFT_Version":"2018.1","SOFT_Company":"Kelto Platform"})").arg(plugin);
}

// Reads the whole record again at each call, so that a caller polling it sees the frames added
// since.
int finishFrames(const QString& recordPath)
{
    const QVector<ClientHarness::PeerFrame> frames = ClientHarness::readPeerFrames(recordPath);
    return static_cast<int>(std::count_if(frames.begin(), frames.end(),
                                          [](const ClientHarness::PeerFrame& frame) { return frame.code == PipeCmd_Finish; }));
}

} // namespace

// Each scenario other than kSaveAndOpen is played as the edit run.
bool DemoPeerRun::saveAndOpen() const
{
    return m_options.scenario == DemoSettings::kSaveAndOpen;
}

// The edit run writes its model with its script.
bool DemoPeerRun::placeFiles(QString& error)
{
    return !saveAndOpen() || DemoDrawing::make(work(), error);
}

QString DemoPeerRun::documentCode() const
{
    return saveAndOpen() ? DemoDrawing::kDocumentCode : kModelDocument;
}

// False only when the processes could not be started. What goes wrong later is handed to report(),
// and the run still goes on to its last checks.
bool DemoPeerRun::play()
{
    if (!startProcesses(saveAndOpen() ? saveAndOpenScript() : editScript()))
        return false;
    if (saveAndOpen()) {
        // Two finish frames stand for the login and the save, the script's commands 2 and 3. The
        // open, command 4, is still held back by the marker, so the server can be restarted with
        // no command under way.
        if (waitForFinishFrames(2) && restartServer())
            checkSave();
        // Created even when the save or the restart failed, as the script would otherwise stay at
        // its "wait-file" line. The temporary QFile closes at the end of the statement and leaves
        // an empty file.
        QFile(work(kRestartMarker)).open(QIODevice::WriteOnly);
    }
    // The open and edit checks read the downloads and the record, which are complete only after
    // both processes have ended.
    waitForEnd();
    collectClientTranscript();
    if (saveAndOpen())
        checkOpen();
    else
        checkEdit();
    return true;
}

bool DemoPeerRun::startProcesses(const QString& peerScript)
{
    QFile script(work(QStringLiteral("plugin.txt")));
    if (!script.open(QIODevice::WriteOnly) || script.write(peerScript.toUtf8()) < 0) {
        report(false, QStringLiteral("set-up"), QStringLiteral("the plug-in's script could not be written"));
        return false;
    }
    // Closed before pipepeer starts, so that the whole text has left the buffer when pipepeer
    // reads it.
    script.close();
    const QString runtime = QStringLiteral("XDG_RUNTIME_DIR=") + runFile("runtime");
    const QString program = m_install.clientProgram();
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
                     .arg(saveAndOpen() ? QStringLiteral("AutoCAD: register, login, save, open, about, logout")
                                        : QStringLiteral("SolidWorks: register, login, edit, about, logout"))
                     .arg(m_peer.pid()));
    return true;
}

// The commands 2, 3, 4, 9 and 5 are login, save, open, about and logout, each followed by "serve".
// The marker line stands between 3 and 4, so the open meets the restarted server. The arg() with
// three texts fills the places in one pass, so a percent sign in one text is not taken for a
// place.
QString DemoPeerRun::saveAndOpenScript() const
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

// Besides returning the script it writes the two files the script depends on, the model and the
// node document, so it must run before pipepeer starts. The commands 2, 7, 9 and 5 are login,
// edit, about and logout.
QString DemoPeerRun::editScript()
{
    const QString model = work(kModelBase + QStringLiteral(".sldprt"));
    QFile modelFile(model);
    modelFile.open(QIODevice::WriteOnly);
    modelFile.write("the SolidWorks model of the gear pump's bearing housing\n");
    modelFile.close();
    // The revision B is the one that DemoDrawing::parts() lists for P-1003.
    const QJsonObject node{{"CAD_name", QStringLiteral("Bearing housing")},
                           {"CAD_fullpath", model},
                           {"Property", QJsonObject{{"PartNo", kModelMaterial}, {"Revision", QStringLiteral("B")},
                                                    {"DocNo", kModelDocument}, {"DocRev", QStringLiteral("A")}}}};
    // The name must match the "@model.json" in the script's answer to request 105.
    QFile nodeFile(work(QStringLiteral("model.json")));
    nodeFile.open(QIODevice::WriteOnly);
    nodeFile.write(QJsonDocument(node).toJson(QJsonDocument::Compact));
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

// The wait ends on enough frames, on the end of either process or on the time limit. With a count
// of 2, a client that ends after one frame gives "ended before the save did", while two running
// processes give "did not end in time".
bool DemoPeerRun::waitForFinishFrames(int count)
{
    const QString record = work(QStringLiteral("record.txt"));
    const bool reached = kelto::testing::waitUntil(
        [&] { return finishFrames(record) >= count || !m_client.running() || !m_peer.running(); }, kSaveLimit);
    // Counted again because a process may end right after its last frame; the save is then done
    // although the process no longer runs.
    if (finishFrames(record) >= count)
        return true;
    report(false, QStringLiteral("save"),
           reached ? QStringLiteral("the client or the plug-in ended before the save did")
                   : QStringLiteral("the save did not end in time"));
    return false;
}

bool DemoPeerRun::restartServer()
{
    // Gathered from the requests before the server is stopped, and added to the prints already
    // held.
    m_tokenPrints += DemoChecks::tokenPrints(m_server.requests());
    // The client keeps running through the restart, so the report also demands that the server
    // comes back on the same port.
    const int port = m_server.port();
    const bool restarted = m_server.restart();
    const bool saved = QFileInfo::exists(QString::fromStdString(m_server.dataDir()) + QStringLiteral("/state.json"));
    report(restarted && saved && m_server.port() == port, QStringLiteral("restart"),
           restarted ? QStringLiteral("plmsim stopped, saved its state into its data folder and started again from it on port %1")
                           .arg(m_server.port())
                     : QStringLiteral("plmsim did not come back: ") + QString::fromStdString(m_server.output()));
    // A missing state file or a changed port fails the report, but only a server that did not come
    // back keeps play() from checking the save.
    return restarted;
}

// Asks the restarted server, so what it finds has survived the stop and the start from the data
// folder.
void DemoPeerRun::checkSave()
{
    const QJsonObject material = m_checks.savedMaterial(m_server, DemoDrawing::kName);
    // The server assigns this code, so it cannot be a constant. It stays empty when no material
    // was found.
    m_materialCode = material.value("code").toString();
    m_checks.checkEbomLinks(m_server, material, DemoDrawing::quantities());
    m_checks.checkDocument(m_server, DemoDrawing::kDocumentCode,
                           {DemoDrawing::kFileBase + QStringLiteral(".dwg"), DemoDrawing::kFileBase + QStringLiteral(".pdf"),
                            DemoDrawing::kFileBase + QStringLiteral(".dxf")});
}

void DemoPeerRun::checkOpen()
{
    const QString downloads = runFile("downloads");
    // The downloaded drawing is compared with the one that DemoDrawing made in the work folder.
    m_checks.checkDownload(downloads + QLatin1Char('/') + DemoDrawing::kFileBase + QStringLiteral(".dwg"),
                           DemoDrawing::drawingPath(work()));
    // Without a code from checkSave(), the expected text is a phrase that tells the reader what
    // was missing.
    const QString code = m_materialCode.isEmpty() ? QStringLiteral("(the new material's code)") : m_materialCode;
    m_checks.checkFrames(ClientHarness::readPeerFrames(work(QStringLiteral("record.txt"))),
                         {PipeCmd_WriteMaterial, PipeCmd_WriteEbom, PipeCmd_WriteDocument, PipeCmd_OpenFile},
                         {{PipeCmd_WriteMaterial, {code}},
                          {PipeCmd_WriteEbom, {code}},
                          {PipeCmd_WriteDocument, {DemoDrawing::kDocumentCode}},
                          {PipeCmd_OpenFile, {downloads}}});
}

void DemoPeerRun::checkEdit()
{
    const QJsonObject document = m_checks.checkDocument(m_server, kModelDocument, {kModelBase + QStringLiteral(".sldprt")});
    // A reply that is not a JSON array gives an empty array, so no material is found and the
    // report below fails.
    const QJsonArray relations = QJsonDocument::fromJson(QByteArray::fromStdString(m_server.relations())).array();
    QStringList related;
    for (const QJsonValue& relation : relations) {
        if (relation.toObject().value("documentId") == document.value("id"))
            related.append(relation.toObject().value("materialId").toString());
    }
    // The document must be there as well: with an empty object its id is undefined and would equal
    // that of a relation without a "documentId". Further materials may be related; m-1003 only has
    // to be among them.
    report(!document.isEmpty() && related.contains(kModelMaterialId), QStringLiteral("edit"),
           QStringLiteral("plmsim relates %1 to the material(s) %2").arg(kModelDocument, related.join(", ")));
    m_checks.checkFrames(ClientHarness::readPeerFrames(work(QStringLiteral("record.txt"))),
                         {PipeCmd_ReadActiveModel, PipeCmd_WriteDocument}, {{PipeCmd_WriteDocument, {kModelDocument}}});
}

// Waits for the plug-in first, because the client ends only when the plug-in closes the link. The
// client's own limit therefore starts after that wait.
void DemoPeerRun::waitForEnd()
{
    const bool peerEnded = kelto::testing::waitUntil([this] { return !m_peer.running(); }, kRunLimit);
    // The exit code is read only when the process has ended by itself; a run past its limit counts
    // as failed.
    const bool peerDone = peerEnded && m_peer.exitCode() == 0;
    report(peerDone, QStringLiteral("plug-in"),
           peerDone ? QStringLiteral("every command ended with the finish frame")
                    : QStringLiteral("the script did not finish: ") + m_peer.output().trimmed().split('\n').last());
    const bool clientEnded = kelto::testing::waitUntil([this] { return !m_client.running(); }, kExitLimit);
    const bool clean = clientEnded && m_client.exitStatus() == QProcess::NormalExit && m_client.exitCode() == 0;
    report(clean, QStringLiteral("client"),
           clean ? QStringLiteral("ended through its exit sequence when the plug-in closed the link")
                 : QStringLiteral("did not end cleanly: ") + m_client.output().right(2000));
    // Stopped only after both reports, so that these tell how the processes themselves ended and
    // not the effect of the stop.
    if (!peerEnded)
        m_peer.stop();
    if (!clientEnded)
        m_client.stop();
}
