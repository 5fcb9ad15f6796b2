// The transport against a real plmsim process over HTTPS on loopback.
#include "CFuncQHttpsFixture.h"

#include "foundation/CFuncQHttps.h"
#include "foundation/CFunEcryptDecode.h"
#include "foundation/SessionStore.h"
#include "testing/TableRow.h"

#include <QJsonDocument>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSslError>

namespace transport_tests {
namespace {

using kelto::testing::CaseName;
using kelto::testing::operator<<;

using TransportTest = PlmServerTest;

const QString kHealth = QStringLiteral("/base-be/inter/checkHealth");
const QString kParameters = QStringLiteral("/pbs-be/inter/getParameterConfig");
const QString kMatBill = QStringLiteral("/psdm-be/billmeta/getbill");
// Kept apart from the path because server faults are set on the path alone.
const QString kMatBillQuery = QStringLiteral("?billno=96bef56d-fc68-4e42-a280-6e2be5751310");

// The signal carries the code as argument 0 and the text as argument 1. The index must be below
// spy.count(), so tests wait for the result first.
int resultCode(const QSignalSpy& spy, int index)
{
    return spy.at(index).at(0).toInt();
}

QString resultText(const QSignalSpy& spy, int index)
{
    return spy.at(index).at(1).toString();
}

// The same transport object is used before and after the login, which shows that the session is
// read for each request and not once at construction.
TEST_F(TransportTest, StandardHeadersCarryTheSessionOnlyAfterLogin)
{
    CFuncQHttps http(nullptr);
    QString reply;
    ASSERT_EQ(http.getSync(url(kHealth), 5000, reply), 200);
    const QJsonObject before = requestsTo(kHealth).last().toObject();
    EXPECT_EQ(header(before, "Content-Type"), "application/json;charset=utf-8");
    EXPECT_EQ(header(before, "userSource"), "plm-app");
    EXPECT_EQ(header(before, "isAjax"), "1");
    // header() returns an empty string for a missing header too, so this accepts either an absent
    // or an empty one.
    for (const char* name : {"Kog_access_token", "plx1", "tenantId", "plmParam1"})
        EXPECT_EQ(header(before, name), QString()) << name;

    logIn();
    QSignalSpy spy(&http, &CFuncQHttps::sig_RequesResult);
    http.postJson(url(kParameters), QJsonObject());
    ASSERT_TRUE(waitForResults(spy, 1));
    EXPECT_EQ(resultCode(spy, 0), 200);
    // Two codes are in play: the signal's is the HTTP status, while this one stands inside the
    // JSON and is the server's own verdict.
    EXPECT_EQ(json(resultText(spy, 0)).value("code").toInt(), 200) << "the server accepted the headers";
    const QJsonObject after = requestsTo(kParameters).last().toObject();
    const SessionStore* session = SessionStore::instance();
    // The log shows tokens masked, in a form that still tells them apart.
    const auto logged = [](const QString& secret) {
        return QString::fromStdString(kelto::plmsim::PlmSimProcess::loggedSecret(secret.toStdString()));
    };
    EXPECT_EQ(header(after, "Kog_access_token"), logged(session->getAccessToken()));
    EXPECT_EQ(header(after, "plx1"), logged(session->getAccessToken()));
    EXPECT_EQ(header(after, "tenantId"), "t-002");
    EXPECT_EQ(header(after, "plmParam1"), logged(session->getWbat()));
    EXPECT_EQ(after.value("body").toString(), "{}") << "postJson adds nothing to the body";
}

TEST_F(TransportTest, SynchronousCallsReturnTheirResultAndEmitNothing)
{
    logIn();
    CFuncQHttps http(nullptr);
    QSignalSpy spy(&http, &CFuncQHttps::sig_RequesResult);
    const QString rules = QStringLiteral("/base-be/inter/getLcTemplatesStAuthByUseIds");
    // Filled beforehand so that a call which left the text untouched would be noticed.
    QString reply = QStringLiteral("stale");
    EXPECT_EQ(http.postJsonSync(url(rules), {{"key", "doc"}, {"useIds", "lct-doc-std"}}, 120000, reply), 200);
    EXPECT_TRUE(json(reply).value("data").toObject().contains("lct-doc-std"));
    // postJsonSync adds three fields to the caller's two: isSyn, the timeout as expireTime, and a
    // sessionId of 32 hex digits without the job name that postJob puts in front.
    const QJsonObject sent = json(requestsTo(rules).last().toObject().value("body").toString());
    EXPECT_EQ(sent.value("isSyn"), QJsonValue(true));
    EXPECT_EQ(sent.value("expireTime"), QJsonValue(120000));
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(sent.value("sessionId").toString()).hasMatch());

    struct Case {
        const char* name;
        QString path;
        QString fault;
        int code;
    };
    // Success returns the HTTP status, but failure returns Qt's error number: an unknown path
    // gives ContentNotFoundError, which is 203, and not 404. Likewise status 500 gives
    // InternalServerError, which is 401.
    const Case cases[] = {
        {"found", kHealth, {}, 200},
        {"not found", QStringLiteral("/base-be/inter/noSuchPath"), {}, QNetworkReply::ContentNotFoundError},
        {"server error", kHealth, R"({"path":"/base-be/inter/checkHealth","status":500,"times":1})",
         QNetworkReply::InternalServerError},
        {"connection dropped", kHealth, R"({"path":"/base-be/inter/checkHealth","close":true,"times":1})",
         QNetworkReply::RemoteHostClosedError},
    };
    for (const Case& c : cases) {
        if (!c.fault.isEmpty()) {
            // With "times" at 1 the fault is spent on this row's request, so the next row on the
            // same path starts without it.
            ASSERT_TRUE(m_server.setFault(c.fault.toStdString())) << c.name;
        }
        EXPECT_EQ(http.getSync(url(c.path), 5000, reply), c.code) << c.name;
    }
    // The spy was attached before the first call, so this covers the post as well as the four
    // gets, failed ones included.
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(TransportTest, AsynchronousCallsReportThroughTheSignal)
{
    logIn();
    CFuncQHttps http(nullptr);
    QSignalSpy spy(&http, &CFuncQHttps::sig_RequesResult);
    // Nothing is returned here; code and text arrive later as one signal.
    http.getAsync(url(kMatBill + kMatBillQuery));
    ASSERT_TRUE(waitForResults(spy, 1));
    EXPECT_EQ(resultCode(spy, 0), 200);
    EXPECT_TRUE(json(resultText(spy, 0)).value("data").toObject().contains("viewApplication"));
}

TEST_F(TransportTest, SynchronousCallTimesOutWith999AndAnEmptyText)
{
    CFuncQHttps http(nullptr);
    QSignalSpy spy(&http, &CFuncQHttps::sig_RequesResult);
    // The server holds its answer for 20 seconds and the client waits 300 ms, so only the client's
    // own limit can end the call.
    ASSERT_TRUE(m_server.setFault(R"({"path":"/base-be/inter/checkHealth","delayMs":20000,"times":1})"));
    QString reply = QStringLiteral("stale");
    EXPECT_EQ(http.getSync(url(kHealth), 300, reply), CFuncQHttps::kClientTimeoutCode);
    EXPECT_TRUE(reply.isEmpty());
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(TransportTest, AnExpiredReplyReportsOnly123)
{
    logIn();
    CFuncQHttps http(nullptr);
    // Must precede getAsync, as the request under test has to start with the short limit.
    http.setReplyTimeout(300);
    QSignalSpy spy(&http, &CFuncQHttps::sig_RequesResult);
    ASSERT_TRUE(m_server.setFault(R"({"path":"/psdm-be/billmeta/getbill","delayMs":20000,"times":1})"));
    http.getAsync(url(kMatBill + kMatBillQuery));
    ASSERT_TRUE(waitForResults(spy, 1));
    // An expired asynchronous reply has its own code, 123, unlike the 999 of a synchronous call or
    // a polled job.
    EXPECT_EQ(resultCode(spy, 0), 123);
    EXPECT_TRUE(resultText(spy, 0).isEmpty());

    // A later request's result arrives after anything the expired one could still send.
    http.getAsync(url(kMatBill + kMatBillQuery));
    ASSERT_TRUE(waitForResults(spy, 2));
    EXPECT_EQ(resultCode(spy, 1), 200);
    EXPECT_EQ(spy.count(), 2);
}

// pending tells whether startCode means "still running" for this path. It decides the expected
// poll count and whether the final reply holds the tree.
struct PollCase {
    const char* name;
    const char* jobPath;
    const char* pollPath;
    int startCode;
    bool pending;
};

// The two services read the same codes differently: 12000 and 30000 are pending for both, 13000
// only under /gds-be and 31000 only under /psdm-be. A shared list of pending codes would break the
// two rows marked as final.
const PollCase kPollCases[] = {
    {"Psdm12000", "/psdm-be/inter/loadMatClassifyTree", "/psdm-be/inter/poll", 12000, true},
    {"Psdm30000", "/psdm-be/inter/loadMatClassifyTree", "/psdm-be/inter/poll", 30000, true},
    {"Psdm31000", "/psdm-be/inter/loadMatClassifyTree", "/psdm-be/inter/poll", 31000, true},
    {"Psdm13000IsFinal", "/psdm-be/inter/loadMatClassifyTree", "/psdm-be/inter/poll", 13000, false},
    {"Gds12000", "/gds-be/inter/loadDocClassifyTree", "/gds-be/inter/getDataBySessionId", 12000, true},
    {"Gds13000", "/gds-be/inter/loadDocClassifyTree", "/gds-be/inter/getDataBySessionId", 13000, true},
    {"Gds30000", "/gds-be/inter/loadDocClassifyTree", "/gds-be/inter/getDataBySessionId", 30000, true},
    {"Gds31000IsFinal", "/gds-be/inter/loadDocClassifyTree", "/gds-be/inter/getDataBySessionId", 31000, false},
};

// The fixture is a plain test class, so the parameter support has to be mixed in.
class JobPolling : public PlmServerTest, public ::testing::WithParamInterface<PollCase> {};

TEST_P(JobPolling, PollsWhileTheCodeIsPendingForItsPath)
{
    const PollCase& c = GetParam();
    logIn();
    // Both %2 marks take the same code, so it is served twice. For 12000 on the psdm path, the
    // start reply and the first poll say 12000 and the second poll brings the tree, which makes
    // two polls. A final code ends the job at the start reply, with no poll.
    ASSERT_TRUE(m_server.setFault(QStringLiteral(R"({"path":"%1","pendingCodes":[%2,%2]})")
                                      .arg(c.jobPath)
                                      .arg(c.startCode)
                                      .toStdString()));
    CFuncQHttps http(nullptr);
    QSignalSpy spy(&http, &CFuncQHttps::sig_RequesResult);
    http.postJob(url(c.jobPath), {{"loadLevel", "-1"}, {"parentClsId", "root"}, {"parentClsPath", ""}}, 120000,
                 url(c.pollPath));
    ASSERT_TRUE(waitForResults(spy, 1));
    const QJsonObject result = json(resultText(spy, 0));
    EXPECT_EQ(resultCode(spy, 0), 200);
    // A final code is handed to the caller unchanged inside the JSON, while the signal's code is
    // still 200.
    EXPECT_EQ(result.value("code").toInt(), c.pending ? 200 : c.startCode);
    EXPECT_EQ(result.value("data").toObject().contains("children"), c.pending);

    const QJsonObject start = json(requestsTo(c.jobPath).last().toObject().value("body").toString());
    // The session id starts with the last path segment, for example "loadMatClassifyTree",
    // followed by 32 hex digits.
    const QString jobName = QString(c.jobPath).section('/', -1);
    const QString sessionId = start.value("sessionId").toString();
    EXPECT_TRUE(QRegularExpression("^" + jobName + "[0-9a-f]{32}$").match(sessionId).hasMatch()) << sessionId.toStdString();
    EXPECT_EQ(start.value("isSyn"), QJsonValue(false));
    EXPECT_EQ(start.value("expireTime"), QJsonValue(120000));
    const QJsonArray polls = requestsTo(c.pollPath);
    ASSERT_EQ(polls.size(), c.pending ? 2 : 0);
    // Compared as exact text: a poll sends the start request's session id and nothing else.
    for (const QJsonValue& poll : polls)
        EXPECT_EQ(poll.toObject().value("body").toString(), QStringLiteral(R"({"sessionId":"%1"})").arg(sessionId));
    // Pending replies stay inside the transport; the caller sees just the final one.
    EXPECT_EQ(spy.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(PendingCodes, JobPolling, ::testing::ValuesIn(kPollCases), CaseName());

TEST_F(TransportTest, APolledJobEndsWith999WhenItsTimeHasPassed)
{
    logIn();
    // The job cannot finish, so the 500 ms passed to postJob must stop it. That limit spans the
    // whole job, not a single reply.
    ASSERT_TRUE(m_server.setFault(
        R"({"path":"/psdm-be/inter/loadMatClassifyTree","pendingCodes":[30000],"pendingForever":true})"));
    CFuncQHttps http(nullptr);
    QSignalSpy spy(&http, &CFuncQHttps::sig_RequesResult);
    http.postJob(url("/psdm-be/inter/loadMatClassifyTree"), {{"loadLevel", "-1"}}, 500, url("/psdm-be/inter/poll"));
    ASSERT_TRUE(waitForResults(spy, 1));
    EXPECT_EQ(resultCode(spy, 0), CFuncQHttps::kClientTimeoutCode);
    EXPECT_TRUE(resultText(spy, 0).isEmpty());
    // Shows that the time ran out during polling and not while waiting for the start reply.
    EXPECT_FALSE(requestsTo("/psdm-be/inter/poll").isEmpty());
}

TEST_F(TransportTest, APollReplyThatIsNoResultEndsThePolling)
{
    logIn();
    // The two faults work together: the first makes the start reply pending so that polling
    // begins, the second answers the poll with text that is not JSON.
    ASSERT_TRUE(m_server.setFault(R"({"path":"/psdm-be/inter/loadMatClassifyTree","pendingCodes":[12000]})"));
    ASSERT_TRUE(m_server.setFault(R"({"path":"/psdm-be/inter/poll","body":"busy, try later"})"));
    CFuncQHttps http(nullptr);
    QSignalSpy spy(&http, &CFuncQHttps::sig_RequesResult);
    http.postJob(url("/psdm-be/inter/loadMatClassifyTree"), {{"loadLevel", "-1"}}, 120000, url("/psdm-be/inter/poll"));
    ASSERT_TRUE(waitForResults(spy, 1));
    EXPECT_EQ(resultCode(spy, 0), 200);
    // The text reaches the caller as it came, with the HTTP status, and no further poll follows.
    EXPECT_EQ(resultText(spy, 0), "busy, try later");
    EXPECT_EQ(requestsTo("/psdm-be/inter/poll").size(), 1);
}

TEST_F(TransportTest, AnotherRequestOnTheSameObjectLeavesAPolledJobAlone)
{
    logIn();
    // Three pending codes keep the job polling while the second request is sent from the same
    // object.
    ASSERT_TRUE(m_server.setFault(
        R"({"path":"/gds-be/inter/loadDocClassifyTree","pendingCodes":[13000,13000,13000]})"));
    CFuncQHttps http(nullptr);
    QSignalSpy spy(&http, &CFuncQHttps::sig_RequesResult);
    http.postJob(url("/gds-be/inter/loadDocClassifyTree"), {{"loadLevel", "-1"}}, 120000,
                 url("/gds-be/inter/getDataBySessionId"));
    http.postJson(url(kParameters), QJsonObject());
    ASSERT_TRUE(waitForResults(spy, 2));
    // Either request may finish first, so each result is recognised by its data, an array for the
    // parameters and otherwise the tree, and the names are sorted before comparing.
    QStringList seen;
    for (int i = 0; i < 2; ++i) {
        const QJsonObject reply = json(resultText(spy, i));
        EXPECT_EQ(reply.value("code").toInt(), 200);
        seen << (reply.value("data").isArray() ? "parameters" : "tree");
    }
    seen.sort();
    EXPECT_EQ(seen, QStringList({"parameters", "tree"}));
}

TEST_F(TransportTest, AnUntrustedCertificateIsReportedOnceWithItsTlsError)
{
    restartUntrusted();
    CFuncQHttps http(nullptr);
    QSignalSpy spy(&http, &CFuncQHttps::sig_RequesResult);
    http.getAsync(url(kHealth));
    ASSERT_TRUE(waitForResults(spy, 1));
    // The asynchronous path reports the TLS error itself, whereas the synchronous call at the end
    // returns the network error for a failed handshake.
    EXPECT_EQ(resultCode(spy, 0), QSslError::SelfSignedCertificate);
    EXPECT_EQ(resultText(spy, 0), QSslError(QSslError::SelfSignedCertificate).errorString());

    http.getAsync(url(kHealth));
    ASSERT_TRUE(waitForResults(spy, 2));
    // Two requests and two signals: a handshake failure is not reported a second time as a network
    // error.
    EXPECT_EQ(spy.count(), 2);
    EXPECT_TRUE(requestsTo(kHealth).isEmpty()) << "no request got through";

    QString reply;
    EXPECT_EQ(http.getSync(url(kHealth), 5000, reply), QNetworkReply::SslHandshakeFailedError);
}

TEST_F(TransportTest, TheFileStorageConfigurationDecryptsOnlyWithTheRequestAsSent)
{
    logIn();
    CFuncQHttps http(nullptr);
    QSignalSpy spy(&http, &CFuncQHttps::sig_RequesResult);
    const QJsonObject body{{"docId", SessionStore::newUuid()}, {"checkTime", "0000"}};
    http.postJson(url("/gds-be/inter/checkDocClassify"), body);
    ASSERT_TRUE(waitForResults(spy, 1));
    ASSERT_EQ(resultCode(spy, 0), 200);
    const QString cipher = json(resultText(spy, 0)).value("data").toObject().value("rpath").toString();
    ASSERT_FALSE(cipher.isEmpty());

    // The key depends on the exact request text, so this must equal what postJson sent. That works
    // because postJson adds nothing to the body and the compact form is the same for equal
    // objects.
    const QString requestText = QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact));
    const SessionStore* session = SessionStore::instance();
    const CFunEcryptDecode decoder;
    const QJsonObject config = json(
        decoder.decryptDerived(cipher, requestText, session->getWbat(), session->getTenant().tenantId));
    EXPECT_EQ(config.value("type").toString(), "PUB_HUA_WEI_OBS");
    EXPECT_EQ(config.value("surl").toString(), QStringLiteral("127.0.0.1:%1").arg(m_server.port()));
    EXPECT_FALSE(config.value("dkey").toString().isEmpty());

    QString changed = requestText;
    // QJsonObject orders its keys, so checkTime comes before docId and the first "0000" is its
    // value, even if the uuid contains zeros. The text then says "1000", a change of one
    // character.
    changed[changed.indexOf("0000")] = QLatin1Char('1');
    const QString wrong = decoder.decryptDerived(cipher, changed, session->getWbat(), session->getTenant().tenantId);
    // A wrong key is not expected to throw; it shows as text that does not parse as JSON.
    EXPECT_TRUE(QJsonDocument::fromJson(wrong.toUtf8()).isNull());
}

} // namespace
} // namespace transport_tests
