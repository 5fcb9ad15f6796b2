#pragma once
#include "testing/HelperProcess.h"
#include "testing/TempDir.h"
#include "testing/clientharness/HarnessDialogFactory.h"
#include "tools/plmsim/testing/PlmSimProcess.h"

#include <QString>
#include <QVector>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

class Vellumhub;

// The client's main window run in this process, as Vellumhub runs it, with
// its peers as real processes: plmsim over HTTPS on loopback and pipepeer
// playing the CAD plug-in over the real pipe. The program folder is the
// staged one (skins, settings, the CA that trusts plmsim); pipes, the
// current folder ("Login.ini") and files a test writes live in a temporary
// folder. The exit sequence notes its code instead of ending the process.
class ClientHarness {
public:
    // One frame that the peer read from the client.
    struct PeerFrame {
        int code = 0;
        int flag = 0;
        QString text;
    };

    static constexpr std::chrono::milliseconds kPeerLimit{60000};

    ClientHarness();
    ~ClientHarness();
    ClientHarness(const ClientHarness&) = delete;
    ClientHarness& operator=(const ClientHarness&) = delete;

    bool startServer();
    QString serverUrl() const;
    kelto::plmsim::PlmSimProcess& server() { return m_server; }

    // The main window runs the shipped dialogs (CloudDialogFactory) in place
    // of HarnessDialogFactory, whose runs then stay empty; before startClient.
    void useShippedDialogs() { m_shippedDialogs = true; }
    // Writes `script` (a pipepeer script; the harness adds quick retries)
    // and starts the peer; then builds the main window, which waits for it.
    bool startClient(const std::string& script);
    Vellumhub& hub() { return *m_hub; }
    HarnessDialogFactory& dialogs() { return *m_dialogs; }
    const HarnessDialogFactory& dialogs() const { return *m_dialogs; }

    // Waits, running the client's events, until the peer has ended; whether it
    // ended in time with code 0.
    bool waitForPeer(std::chrono::milliseconds limit = kPeerLimit);
    QString peerOutput();
    qint64 peerPid() const { return m_peer.pid(); }
    QVector<PeerFrame> peerFrames() const;
    // The frames of a pipepeer record file, in the order they were read.
    static QVector<PeerFrame> readPeerFrames(const QString& recordPath);
    // The code the exit sequence ended with; nothing while it has not run.
    std::optional<int> exitCode() const { return m_exitCode; }

    // Writes a file into the work folder and returns its path.
    QString writeFile(const QString& relative, const QByteArray& content) const;
    QString workFolder() const;

private:
    kelto::testing::TempDir m_folder;
    QString m_previousCurrentFolder;
    QByteArray m_previousRuntimeDir;
    kelto::plmsim::PlmSimProcess m_server;
    kelto::testing::HelperProcess m_peer;
    // Made with the harness, so that a test can set it up before the client
    // starts; the main window owns it from then on.
    std::unique_ptr<HarnessDialogFactory> m_unstartedDialogs = std::make_unique<HarnessDialogFactory>();
    HarnessDialogFactory* m_dialogs = m_unstartedDialogs.get();
    bool m_shippedDialogs = false;
    std::unique_ptr<Vellumhub> m_hub;
    std::optional<int> m_exitCode;
};
