/*
 * Sets up a private working place for one client run, starts the plug-in peer as a process and the
 * main window in this process, and puts the environment back afterwards. The constructor moves the
 * runtime directory and the current folder into a temporary folder and clears the shared CAD data
 * store. startClient then launches the peer and builds the window, waitForPeer runs events until
 * the peer ends, and peerFrames reads the record file the peer was told to write.
 */
#include "testing/clientharness/ClientHarness.h"

#include "foundation/CadDataStore.h"
#include "foundation/SessionStore.h"
#include "shell/ClientStartup.h"
#include "shell/Vellumhub.h"
#include "testing/TestPaths.h"
#include "testing/WaitUntil.h"
#include "testing/pipepeer/PipePeerScript.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// The peer starts before the client's pipe exists; it looks for it often.
constexpr char kPeerRetries[] = "retries 2000 10\n";

QString stagedProgramFolder()
{
    return QString::fromStdString(kelto::testing::stageDir()) + QStringLiteral("/common/platform/bin");
}

// The store is one object for the whole process, so records of an earlier harness would still be
// in it.
void forgetCadData()
{
    CadDataStore* store = CadDataStore::instance();
    store->setCadData(BOMInfoNode());
    store->setEbomWriteBack(BOMInfoNode());
    store->setEbomSubmitted(BOMInfoNode());
    store->setDocWriteBack(BOMInfo());
}

} // namespace

ClientHarness::ClientHarness()
    : m_previousCurrentFolder(QDir::currentPath()), m_previousRuntimeDir(qgetenv("XDG_RUNTIME_DIR"))
{
    QDir().mkpath(QString::fromStdString(m_folder.file("runtime")));
    QDir().mkpath(workFolder());
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(m_folder.file("runtime")));
    QDir::setCurrent(workFolder());
    ClientStartup::prepareApplication(*qApp);
    SessionStore::instance()->setAppDir(stagedProgramFolder());
    forgetCadData();
}

ClientHarness::~ClientHarness()
{
    // The window goes first, while its peers still run and the temporary folder is still current;
    // the environment it used is restored after that.
    m_hub.reset();
    m_peer.stop();
    m_server.stop();
    QDir::setCurrent(m_previousCurrentFolder);
    // A null value means the variable was not set before, which differs from set but empty, so it
    // is removed again.
    if (m_previousRuntimeDir.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", m_previousRuntimeDir);
}

bool ClientHarness::startServer()
{
    return m_server.start();
}

QString ClientHarness::serverUrl() const
{
    return QString::fromStdString(m_server.baseUrl());
}

QString ClientHarness::workFolder() const
{
    return QString::fromStdString(m_folder.file("work"));
}

QString ClientHarness::writeFile(const QString& relative, const QByteArray& content) const
{
    const QString path = QDir(workFolder()).filePath(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        return QString();
    return path;
}

bool ClientHarness::startClient(const std::string& script)
{
    const QString scriptPath = writeFile(QStringLiteral("plugin.txt"), QByteArray(kPeerRetries) + script.c_str());
    const QStringList arguments = {QStringLiteral("--script"), scriptPath, QStringLiteral("--client-pid"),
                                   QString::number(QCoreApplication::applicationPid()), QStringLiteral("--record"),
                                   QDir(workFolder()).filePath(QStringLiteral("record.txt"))};
    if (!m_peer.start(QStringLiteral(KELTO_PIPEPEER_PROGRAM), arguments))
        return false;
    // With the shipped dialogs the harness factory stays here, so dialogs() remains valid.
    // Otherwise it moves into the window, m_dialogs keeps pointing at it and m_unstartedDialogs is
    // left empty, so a harness starts its client once.
    std::unique_ptr<CloudDialogFactory> dialogs;
    if (m_shippedDialogs)
        dialogs = std::make_unique<CloudDialogFactory>();
    else
        dialogs = std::move(m_unstartedDialogs);
    m_hub = std::make_unique<Vellumhub>(std::move(dialogs));
    m_hub->setProcessEnd([this](int exitCode) { m_exitCode = exitCode; });
    return m_hub->connectPlugin();
}

bool ClientHarness::waitForPeer(std::chrono::milliseconds limit)
{
    const bool ended = kelto::testing::waitUntil([this] { return !m_peer.running(); }, limit);
    return ended && m_peer.exitCode() == 0;
}

QString ClientHarness::peerOutput()
{
    return m_peer.output();
}

QVector<ClientHarness::PeerFrame> ClientHarness::peerFrames() const
{
    return readPeerFrames(QDir(workFolder()).filePath(QStringLiteral("record.txt")));
}

QVector<ClientHarness::PeerFrame> ClientHarness::readPeerFrames(const QString& recordPath)
{
    QVector<PeerFrame> frames;
    std::ifstream record(recordPath.toStdString());
    std::string line;
    while (std::getline(record, line)) {
        std::istringstream fields(line);
        PeerFrame frame;
        int length = 0;
        // A line holds code, flag, length and text: "104 0 5 hello" gives 104, 0 and "hello". Just
        // the one space after the length is dropped, so leading spaces of the text stay, and a
        // line that ends at the length gives an empty text.
        fields >> frame.code >> frame.flag >> length;
        std::string escaped;
        if (fields.get() == ' ')
            std::getline(fields, escaped);
        // Text that cannot be unescaped is kept as it was recorded.
        frame.text = QString::fromStdString(PipePeerScript::unescape(escaped).value_or(escaped));
        frames.append(frame);
    }
    return frames;
}
