#pragma once
#include "demo/DemoChecks.h"
#include "demo/DemoInstall.h"
#include "testing/HelperProcess.h"
#include "testing/TempDir.h"
#include "tools/plmsim/testing/PlmSimProcess.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

// One end-to-end run of the demo, every part a process of its own, as on a
// user's machine: plmsim on a temporary copy of its data folder and the demo
// client as "common/platform/bin/Vellumhub" of the run's installation
// (DemoInstall), started with no arguments. The runs:
// - AutoCAD: acadhost loads Draftlink through the registry, which starts the
//   client; the user opens the drawing, logs in, saves it with its EBOM and
//   document (the server's values are written back into the drawing), opens
//   it again from the server, asks for the about box, logs out and quits.
// - SolidWorks: swhost loads the add-ins regsvr32 registered, and Solidbridge
//   starts the client; the user opens the assembly, logs in, saves it with its
//   EBOM and documents (the server's values are written back into the
//   models), opens a part from the server into the assembly, asks for the
//   about box, logs out and quits.
// - save and open (pipepeer playing AutoCAD's plug-in): register, log in,
//   save the drawing with its material, EBOM, document and files; plmsim
//   stops and restarts from its saved state; open the document again and
//   download it; about; log out.
// - edit (pipepeer playing SolidWorks' add-in): register, log in, edit the
//   model's material and document in the combined editor; about; log out.
// The run's steps and checks go to the transcript; run() says whether all
// passed.
class DemoScenario {
public:
    struct Options {
        QString scenario;       // DemoSettings::kAutoCad, kSolidWorks, kSaveAndOpen or kEdit
        QString clientProgram;  // the demo client (vellumhub_demo)
        QString pictureFolder;
        // plmsim faults ({"path": ...}) scripted before the client starts.
        QStringList faults;
    };

    DemoScenario(Options options, std::function<void(const QString&)> transcript);

    bool run();

private:
    void report(bool ok, const QString& step, const QString& detail);
    bool prepare();
    bool writeSettings();
    QStringList environment() const;
    bool startProcesses(const QString& peerScript);
    bool runPeer();
    bool runCad();
    bool startAcadHost();
    bool startSwHost();
    // Starts the host program `name` on `script`; `plays` says what for.
    bool startHost(const QString& name, const QString& program, const QString& script, const QString& plays);
    // Waits for the host's end, then for the end of the client it started.
    void waitForHostAndClient();
    void checkAutoCadSave();
    void checkDrawingOnDisk();
    void checkAutoCadOpen();
    void checkSolidWorksSave();
    void checkSolidWorksOpen();
    QString saveAndOpenScript() const;
    QString editScript();
    // Waits until the plug-in has read `count` finish frames; false, after
    // saying why, when the client or the plug-in ended first.
    bool waitForFinishFrames(int count);
    bool restartServer();
    void checkSave();
    void checkOpen();
    void checkEdit();
    void waitForEnd();
    void collectClientTranscript();
    void checkSecrets();
    QString work(const QString& relative = QString()) const;

    Options m_options;
    std::function<void(const QString&)> m_transcript;
    DemoChecks m_checks;
    kelto::testing::TempDir m_root;
    DemoInstall m_install;
    kelto::plmsim::PlmSimProcess m_server;
    kelto::testing::HelperProcess m_client;
    kelto::testing::HelperProcess m_peer;
    kelto::testing::HelperProcess m_host;
    QString m_hostName;
    qint64 m_hostPid = 0;
    QSet<QString> m_tokenPrints;
    QString m_materialCode;
    bool m_ok = true;
};
