#pragma once
#include "demo/DemoSettings.h"
#include "demo/DemoTranscript.h"
#include "testing/clientharness/HarnessAnswerer.h"

class QApplication;

// The demo's client process: Vellumhub as a plug-in starts it, with no
// arguments, through the shipped start-up and the shipped dialogs, while the
// demo user answers each dialog (HarnessAnswerer, HarnessLogin) as the
// settings' scenario says. It starts neither server nor plug-in. What the
// user did and saw goes to the settings' transcript; the last lines, with
// every failure and every dialog that never came, are written as the exit
// sequence ends the process.
class DemoClient {
public:
    explicit DemoClient(const DemoSettings& settings);
    DemoClient(const DemoClient&) = delete;
    DemoClient& operator=(const DemoClient&) = delete;

    // Runs the client until its exit sequence ends the process.
    int run(QApplication& app);

private:
    void expectSaveAndOpen();
    void expectEdit();
    void expectAboutAndLogout();
    // The user's part in each dialog.
    HarnessAnswerer::Action saveDrawing();
    HarnessAnswerer::Action codeNewMaterial();
    HarnessAnswerer::Action pickClass(const QString& className);
    HarnessAnswerer::Action openDocument();
    HarnessAnswerer::Action searchByCode();
    HarnessAnswerer::Action downloadDocument();
    HarnessAnswerer::Action chooseFolder();
    HarnessAnswerer::Action editModel();
    // Whether the user is logged in with the tenant chosen, reported once,
    // by the first dialog after the login.
    void reportLogin();
    // Reports what the user saw and what went wrong; run once, at the end.
    void finish();

    DemoSettings m_settings;
    DemoTranscript m_transcript;
    HarnessAnswerer m_answerer;
    bool m_loginReported = false;
};
