#pragma once
#include "testing/TempDir.h"
#include "tools/plmsim/testing/PlmSimProcess.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QString>

#include <gtest/gtest.h>

class CFuncQHttps;

namespace transport_tests {

// A real plmsim over HTTPS for each test, a program folder whose "setting"
// folder holds the build's client settings (trusted CA, cipher salts), and a
// session store that starts logged out and points at the server.
class PlmServerTest : public ::testing::Test {
public:
    static bool waitForResults(QSignalSpy& spy, int count);
    static QJsonObject json(const QString& text);

protected:
    void SetUp() override;
    void TearDown() override;

    // Restarts the server with the certificate that no client trusts.
    void restartUntrusted();
    QString url(const QString& path) const;
    // Logs in and chooses tenant "t-002" through the transport, as the login
    // and tenant dialogs do, and keeps the new token, wbat and tenant in the session.
    void logIn();
    // Loads the configuration of the logged-in tenant (attribute maps, forms,
    // lists) into the session, as the tenant dialog does after logIn.
    void loadTenantConfiguration();
    // The requests the server received on `path`, oldest first.
    QJsonArray requestsTo(const QString& path);
    static QString header(const QJsonObject& request, const char* name);

    kelto::plmsim::PlmSimProcess m_server;

private:
    kelto::testing::TempDir m_folder;
    QString m_savedAppDir;
};

} // namespace transport_tests
