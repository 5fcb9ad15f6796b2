#pragma once
#include "testing/clientharness/ClientHarness.h"
#include "testing/clientharness/HarnessAnswerer.h"

#include <QMap>
#include <QString>
#include <QVector>
#include <gtest/gtest.h>

#include <string>

// One client run in a test: the main window with pipepeer as its plug-in,
// the harness's dialogs, and a user who answers the expected dialogs.
class HarnessFixture : public ::testing::Test {
protected:
    // Starts the client and the peer with `script`.
    void start(const std::string& script);
    // Runs the client's events until the peer's registration has reached the
    // main window, so that a test acts on a linked client.
    void waitForRegistration();
    // Marks a user as logged in the way a finished login does, with the
    // tenant configuration a test needs, without the login dialogs.
    void loggedInWith(const QMap<QString, QString>& sysConfig, const QMap<QString, QStringList>& permissions = {});
    // The peer has played its script to the end and every expected dialog came.
    void expectPeerDoneAndDialogsAnswered();
    // The client ends with `code`; it may notice a closed link only after
    // the peer has gone, so this waits for the end within the peer's limit.
    void expectClientExit(int code);
    // Codes of the frames the peer read, in order.
    QVector<int> frameCodes() const;
    // The text of the first frame with this code that the peer read.
    QString frameText(int code) const;

    static const QMap<QString, QString> kAutoCadConfig;

    ClientHarness m_harness;
    HarnessAnswerer m_answers;
};

// The dialog of a message box and its texts.
inline constexpr char kMessageBox[] = "DlgMessageBox";
