// Commands that talk to plmsim: the logout.
#include "HarnessFixture.h"

#include "foundation/SessionStore.h"
#include "shell/Vellumhub.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The path plmsim records for a logout; the request list is filtered by exact comparison with it,
// so a changed route shows up as zero logouts.
const QString kLogoutPath = QStringLiteral("/base-be/plm/app/auth/Kog/logout");

// The requests plmsim served on `path`, oldest first.
QJsonArray requestsTo(kelto::plmsim::PlmSimProcess& server, const QString& path)
{
    // The server's whole request log is parsed again on every call. A log that is not a JSON array
    // yields an empty one, so the caller sees no matching requests rather than an error.
    QJsonArray matching;
    const QJsonArray all = QJsonDocument::fromJson(QByteArray::fromStdString(server.requests())).array();
    for (const QJsonValue& request : all) {
        if (request.toObject().value(QStringLiteral("path")).toString() == path)
            matching.append(request);
    }
    return matching;
}

} // namespace

class SessionCommandTest : public HarnessFixture {
protected:
    // A server that does not start ends the test here, with its own output as the message.
    void SetUp() override { ASSERT_TRUE(m_harness.startServer()) << m_harness.server().output(); }

    // The client answered with one finish frame per command and the user's last box said `text`.
    void expectLastBoxSaid(const QString& text)
    {
        // last() needs a record to return, so an empty list has to end this helper first.
        ASSERT_FALSE(m_answers.records().isEmpty());
        EXPECT_TRUE(m_answers.records().last().texts.join(' ').contains(text))
            << m_answers.records().last().texts.join(' ').toStdString();
    }
};

// Runs a logout with a token plmsim does not know and checks that the refusal leaves the hub, the
// session values and the configuration as they were.
TEST_F(SessionCommandTest, ALogoutTheServerRefusesKeepsTheUserLoggedIn)
{
    start("register AutoCAD\nsend 5\nserve\nclose\n");
    SessionStore* session = SessionStore::instance();
    session->setServerUrl(m_harness.serverUrl());
    // This token makes the server refuse; the other session values exist only to be found
    // unchanged afterwards.
    session->setAccessToken(QStringLiteral("token-the-server-never-issued"));
    session->setWbat(QStringLiteral("wbat-of-the-session"));
    session->setPassword(QStringLiteral("Kelto#Draft2024"));
    loggedInWith(kAutoCadConfig);
    // The answers are set up before the commands are waited for: first the confirmation is
    // accepted, then the failure message is acknowledged.
    m_answers.expect(QStringLiteral("DlgConfimTips"), HarnessAnswerer::press(QStringLiteral("pushButton_ok")));
    m_answers.expect(kMessageBox, HarnessAnswerer::acknowledge());

    expectPeerDoneAndDialogsAnswered();

    // The refused logout still ends with a finish frame, so the plug-in is not left waiting.
    EXPECT_EQ(frameCodes(), (QVector<int>{1}));
    EXPECT_TRUE(m_harness.hub().isLoggedIn());
    EXPECT_EQ(session->getAccessToken(), "token-the-server-never-issued");
    EXPECT_EQ(session->getWbat(), "wbat-of-the-session");
    EXPECT_EQ(session->getPassword(), "Kelto#Draft2024");
    QString relation;
    EXPECT_TRUE(session->getSysConfigValue(QStringLiteral("ACAD_FileRelation"), relation));
    const QJsonArray logouts = requestsTo(m_harness.server(), kLogoutPath);
    // Exactly one request also shows that a refused logout is not tried again; at(0) below relies
    // on it.
    ASSERT_EQ(logouts.size(), 1);
    EXPECT_EQ(logouts.at(0).toObject().value("query").toObject().value("accesstoken").toString(),
              "token-the-server-never-issued");
    expectLastBoxSaid(QStringLiteral("Logout Fail !"));
}
