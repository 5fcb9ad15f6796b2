/*
 * Gives each test its own server process and program folder, points the shared SessionStore at
 * them, and offers helpers to log in and to read back what the server received. State travels
 * through that store: SetUp writes the server address, url() reads it, and logIn fills in the
 * token, wbat, user and tenant that later requests carry. SetUp must therefore run before any
 * helper, and logIn before a call that needs a session.
 */
#include "CFuncQHttpsFixture.h"

#include "foundation/CFuncQHttps.h"
#include "foundation/SessionStore.h"
#include "serverapi/CFuncHttpsDataProcesser.h"
#include "shell/TenantConfigLoader.h"
#include "testing/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

namespace transport_tests {
namespace {

const QString kUser = QStringLiteral("designer01");
const QString kPassword = QStringLiteral("Kelto#Draft2024");

// Waits for one signal more than the spy already holds, so call it right after starting a request.
// takeLast removes that signal, which puts the spy back at zero for the second login step.
QJsonObject sessionReply(QSignalSpy& spy)
{
    EXPECT_TRUE(PlmServerTest::waitForResults(spy, spy.count() + 1));
    return PlmServerTest::json(spy.takeLast().at(1).toString()).value(QStringLiteral("data")).toObject();
}

} // namespace

void PlmServerTest::SetUp()
{
    ASSERT_TRUE(m_server.start()) << m_server.output();
    const QString settingDir = QString::fromStdString(m_folder.path()) + QStringLiteral("/setting");
    QDir().mkpath(settingDir);
    // "setting" lies beside "bin", not inside it, and the application directory set below is
    // "bin".
    QDir().mkpath(QString::fromStdString(m_folder.path()) + QStringLiteral("/bin"));
    const QString clientSettings = QString::fromStdString(kelto::plmsim::PlmSimProcess::credentialsDir()) + "/client";
    for (const QString& name : QDir(clientSettings).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(clientSettings + "/" + name, settingDir + "/" + name)) << name.toStdString();

    SessionStore* session = SessionStore::instance();
    // Read before it is overwritten, so that TearDown can put the old directory back.
    m_savedAppDir = session->getAppDir();
    session->setAppDir(QString::fromStdString(m_folder.path()) + QStringLiteral("/bin"));
    session->setServerUrl(QString::fromStdString(m_server.baseUrl()));
    // The store is a singleton shared by all tests in the process, so the login of an earlier test
    // would otherwise carry over.
    session->setAccessToken(QString());
    session->setWbat(QString());
    session->setUserId(QString());
    session->setTenant(TenatInfo());
}

void PlmServerTest::TearDown()
{
    SessionStore::instance()->setAppDir(m_savedAppDir);
}

void PlmServerTest::restartUntrusted()
{
    m_server.stop();
    ASSERT_TRUE(m_server.start(kelto::plmsim::PlmSimProcess::Certificate::Untrusted)) << m_server.output();
    // url() builds on the stored address, so the store must learn the restarted server's address
    // before the next request.
    SessionStore::instance()->setServerUrl(QString::fromStdString(m_server.baseUrl()));
}

QString PlmServerTest::url(const QString& path) const
{
    return SessionStore::instance()->getServerUrl() + path;
}

void PlmServerTest::logIn()
{
    CFuncQHttps http(nullptr);
    QSignalSpy spy(&http, &CFuncQHttps::sig_RequesResult);
    QNetworkRequest request;
    CFuncQHttps::setHeaders({{"Content-Type", "application/json;charset=utf-8"}, {"userSource", "plm-app"},
                             {"Kog_access_token", ""}, {"tenantId", ""}, {"isAjax", "1"}, {"wb_at", ""},
                             {"plmParam1", ""}},
                            request);
    const QJsonObject user{{"autoGetTenant", "true"}, {"ick", kPassword}, {"multiLogin", "true"}, {"name", kUser}};
    http.postJsonAsync(url("/base-be/plm/app/auth/Kog/login"), request, user);
    const QJsonObject first = sessionReply(spy);
    // A missing step in this chain yields an empty object and finally an empty string, so the one
    // assertion below covers the whole path.
    const QString firstToken = first["Kog"].toObject()["data"].toObject()["access_token"].toString();
    const QString firstWbat = first["wbat"].toString();
    ASSERT_FALSE(firstToken.isEmpty());

    const QString tenantId = QStringLiteral("t-002");
    QNetworkRequest tenantRequest;
    // The first token goes out under two header names, and so does the first wbat.
    CFuncQHttps::setHeaders({{"Content-Type", "application/json;charset=utf-8"}, {"userSource", "plm-app"},
                             {"Kog_access_token", firstToken}, {"plx1", firstToken}, {"tenantId", tenantId},
                             {"isAjax", "1"}, {"wb_at", firstWbat}, {"plmParam1", firstWbat}},
                            tenantRequest);
    QJsonObject tenantUser = user;
    tenantUser.insert("phone", "");
    tenantUser.insert("vcode", "000000");
    http.postJsonAsync(url("/base-be/plm/app/auth/Kog/setTenant"), tenantRequest,
                       {{"tenant", QJsonObject{{"tenantId", tenantId}}}, {"token", firstToken}, {"user", tenantUser}});
    const QJsonObject chosen = sessionReply(spy);
    ASSERT_FALSE(chosen.isEmpty());

    SessionStore* session = SessionStore::instance();
    // The store changes only after both replies have arrived. Token and wbat come from the second
    // reply, the user id from the first.
    session->setAccessToken(chosen["Kog"].toObject()["data"].toObject()["access_token"].toString());
    session->setWbat(chosen["wbat"].toString());
    session->setUserId(first["userInfo"].toObject()["userDetail"].toObject()["userId"].toString());
    TenatInfo tenant;
    tenant.tenantId = tenantId;
    session->setTenant(tenant);
}

void PlmServerTest::loadTenantConfiguration()
{
    CFuncHttpsDataProcesser processer;
    TenantConfigLoader loader(processer, [](const QString&) {});
    ASSERT_TRUE(loader.load(nullptr));
}

QJsonArray PlmServerTest::requestsTo(const QString& path)
{
    QJsonArray matching;
    const QJsonArray all = QJsonDocument::fromJson(QByteArray::fromStdString(m_server.requests())).array();
    for (const QJsonValue& request : all) {
        // The match is exact and keeps the log's order, so last() on the result is the newest
        // request.
        if (request.toObject().value("path").toString() == path)
            matching.append(request);
    }
    return matching;
}

QString PlmServerTest::header(const QJsonObject& request, const char* name)
{
    const QJsonObject headers = request.value("headers").toObject();
    // QJsonObject looks keys up case-sensitively but HTTP header names ignore case, hence the
    // scan. An absent header and an empty one compare equal for callers.
    for (auto entry = headers.begin(); entry != headers.end(); ++entry) {
        if (entry.key().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return entry.value().toString();
    }
    return QString();
}

bool PlmServerTest::waitForResults(QSignalSpy& spy, int count)
{
    // More signals than asked for also count as success, so tests that allow no extra result check
    // the exact count afterwards.
    return kelto::testing::waitUntil([&] { return spy.count() >= count; }, std::chrono::seconds(20));
}

QJsonObject PlmServerTest::json(const QString& text)
{
    // Unreadable text or a top-level array gives an empty object.
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

} // namespace transport_tests
