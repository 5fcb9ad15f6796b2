#pragma once
#include "demo/DemoChecks.h"
#include "demo/DemoInstall.h"
#include "testing/TempDir.h"
#include "tools/plmsim/testing/PlmSimProcess.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

// One end-to-end run of the demo, every part a process of its own, as on a
// user's machine: plmsim on a temporary copy of its data folder and the demo
// client as "common/platform/bin/Vellumhub" of the run's installation
// (DemoInstall), started with no arguments. Each run is a class of its own:
// DemoAcadRun (acadhost with Draftlink), DemoSwRun (swhost with Solidbridge)
// and DemoPeerRun (pipepeer playing a plug-in). What they share lives here:
// the installation, the server and the client's settings before the run,
// the client's transcript after it and, last, the search for secrets in
// everything the run wrote. The run's steps and checks go to the transcript;
// run() says whether all passed.
class DemoRunner {
public:
    struct Options {
        QString scenario;       // DemoSettings::kAutoCad, kSolidWorks, kSaveAndOpen or kEdit
        QString clientProgram;  // the demo client (vellumhub_demo)
        QString pictureFolder;
        // plmsim faults ({"path": ...}) scripted before the client starts.
        QStringList faults;
    };
    using Transcript = std::function<void(const QString&)>;

    // The run that plays `options.scenario`.
    static std::unique_ptr<DemoRunner> forScenario(Options options, Transcript transcript);

    DemoRunner(Options options, Transcript transcript);
    virtual ~DemoRunner() = default;
    DemoRunner(const DemoRunner&) = delete;
    DemoRunner& operator=(const DemoRunner&) = delete;

    bool run();

protected:
    // Generous limits for a loaded two-core machine; every wait ends on its event.
    static constexpr std::chrono::milliseconds kRunLimit = std::chrono::seconds(300);
    static constexpr std::chrono::milliseconds kExitLimit = std::chrono::seconds(60);

    // Lays the run's drawing or models into its folders; false, with the
    // reason, when they could not be made.
    virtual bool placeFiles(QString& error) = 0;
    // The document code the demo user searches for on the server.
    virtual QString documentCode() const = 0;
    // Starts the plug-in's side, waits for the run's end and checks what it
    // left; false when the run could not start.
    virtual bool play() = 0;

    void report(bool ok, const QString& step, const QString& detail);
    // What the client needs, passed on by whoever starts it.
    QStringList environment() const;
    // The client's transcript into the run's, failing the run on a failed
    // line or on a transcript that stops before the client's end.
    void collectClientTranscript();
    // A folder or file of the run: "work", "drawing", "models", "downloads",
    // "client-transcript.txt".
    QString runFile(const char* name) const;
    QString work(const QString& relative = QString()) const;
    static QString builtProgram(const char* relative);

    Options m_options;
    Transcript m_transcript;
    DemoChecks m_checks;
    kelto::testing::TempDir m_root;
    DemoInstall m_install;
    kelto::plmsim::PlmSimProcess m_server;
    QSet<QString> m_tokenPrints;
    QString m_materialCode;

private:
    bool prepare();
    bool writeSettings();
    void checkSecrets();

    bool m_ok = true;
};
