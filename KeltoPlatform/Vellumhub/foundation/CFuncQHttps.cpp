/*
 * Asynchronous requests all leave through sendAsync, which puts a time guard on the reply, and
 * come back through slot_finished, which emits the result. Synchronous calls use a second manager
 * and wait in runSync's own event loop, so their replies never reach the slots. A job adds a
 * cycle: a reply with a pending code puts the job in m_dueJobs, a timer sends the next poll
 * through sendJobRequest, and that poll's reply enters slot_finished again. Replies marked as
 * reported are dropped in slot_finished, which keeps a refused certificate from giving a second
 * result.
 */
#include "foundation/CFuncQHttps.h"

#include "foundation/CMyFunReplyTimeout.h"
#include "foundation/SessionStore.h"
#include "serverapi/CFuncHttpsDataProcesser.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QScopeGuard>
#include <QSettings>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>

#include <glog/logging.h>

#include <algorithm>
#include <initializer_list>

// Held by m_jobReplies while one of its requests is under way and by m_dueJobs while it waits for
// the next poll. `started` runs from the first post, so `expireTime` (ms) limits the whole job and
// not a single poll.
struct CFuncQHttps::Job {
    QString sessionId;
    QString pollUrl;
    int kind = 0;
    int expireTime = 0;
    QElapsedTimer started;
};

namespace {

const QString kPsdmPollPath = QStringLiteral("/psdm-be/inter/poll");
const QString kGdsPollPath = QStringLiteral("/gds-be/inter/getDataBySessionId");

// The same code can mean different things: 31000 keeps a job of kind 1 polling but ends one of
// kind 2, and 13000 does the reverse. Kind 0 has no pending codes, so its first reply is final.
bool isPendingCode(int jobKind, int code)
{
    const auto among = [code](std::initializer_list<int> codes) {
        return std::find(codes.begin(), codes.end(), code) != codes.end();
    };
    switch (jobKind) {
    case 1:
        return among({12000, 30000, 31000});
    case 2:
        return among({12000, 13000, 30000});
    default:
        return false;
    }
}

// A job reply whose code says the job is still running; a reply that is no
// readable result ends the polling like any other.
bool isPendingReply(int jobKind, const QByteArray& body)
{
    CFuncHttpsDataProcesser processer;
    return processer.analyzeCommonResult(QString::fromUtf8(body)) && isPendingCode(jobKind, processer.commonCode);
}

QByteArray compact(const QJsonObject& body)
{
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

} // namespace

CFuncQHttps::CFuncQHttps(QObject* parent) : QObject(parent)
{
    trustConfiguredCa();
    // Both slots run inside the manager's own signal, so slot_sslErrors has marked a refused reply
    // before slot_finished gets to see it.
    connect(m_asyncManager.get(), &QNetworkAccessManager::finished, this, &CFuncQHttps::slot_finished,
            Qt::DirectConnection);
    connect(m_asyncManager.get(), &QNetworkAccessManager::sslErrors, this, &CFuncQHttps::slot_sslErrors,
            Qt::DirectConnection);
}

CFuncQHttps::~CFuncQHttps() = default;

QString CFuncQHttps::trustSettingsPath()
{
    return SessionStore::appDir() + QStringLiteral("/../setting/ServerTrust.ini");
}

void CFuncQHttps::trustConfiguredCa()
{
    // Read once per settings file: the program folder changes only in tests.
    static QString loadedFrom;
    const QString path = QDir::cleanPath(trustSettingsPath());
    if (path == loadedFrom)
        return;
    // Remembered before the file is read: a missing setting or an unreadable CA file is not tried
    // again for this path, and a later edit of the settings has no effect until the program
    // restarts.
    loadedFrom = path;
    const QString caSetting = QSettings(path, QSettings::IniFormat).value(QStringLiteral("Tls/CaFile")).toString();
    if (caSetting.isEmpty())
        return;
    const QString caFile = QFileInfo(caSetting).isAbsolute() ? caSetting
                                                            : QFileInfo(path).dir().filePath(caSetting);
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(caFile, QSsl::Pem);
    if (certificates.isEmpty()) {
        LOG(WARNING) << "No CA certificate could be read from " << caFile.toStdString();
        return;
    }
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // Setting the list replaces it, so the system's certificates have to be included or servers
    // that rely on them would be refused. The default configuration is shared by the whole
    // process.
    configuration.setCaCertificates(QSslConfiguration::systemCaCertificates() + certificates);
    QSslConfiguration::setDefaultConfiguration(configuration);
}

void CFuncQHttps::setStandardHeaders(QNetworkRequest& request)
{
    // This clears the URL and any earlier headers too, so callers set the URL after this call.
    request = QNetworkRequest();
    const SessionStore* session = SessionStore::instance();
    const QString token = session->getAccessToken();
    const QMap<QString, QString> headers = {
        {QStringLiteral("Content-Type"), QStringLiteral("application/json;charset=utf-8")},
        {QStringLiteral("userSource"), QStringLiteral("plm-app")},
        {QStringLiteral("Kog_access_token"), token},
        {QStringLiteral("plx1"), token},
        {QStringLiteral("tenantId"), session->getTenant().tenantId},
        {QStringLiteral("isAjax"), QStringLiteral("1")},
        {QStringLiteral("plmParam1"), session->getWbat()},
    };
    setHeaders(headers, request);
}

void CFuncQHttps::setHeaders(const QMap<QString, QString>& headers, QNetworkRequest& request)
{
    for (auto header = headers.cbegin(); header != headers.cend(); ++header)
        request.setRawHeader(header.key().toLocal8Bit(), header.value().toLocal8Bit());
}

// Affects only requests sent from now on, because sendAsync hands the value to each guard as it
// creates it.
void CFuncQHttps::setReplyTimeout(int milliseconds)
{
    m_replyTimeoutMs = milliseconds;
}

// Sends a POST when `body` is given and a GET when it is null. The returned reply belongs to
// slot_finished, which deletes it; callers may use the pointer only as a key.
QNetworkReply* CFuncQHttps::sendAsync(QNetworkRequest& request, const QString& url, const QByteArray* body)
{
    trustConfiguredCa();
    request.setUrl(QUrl(url));
    QNetworkReply* reply = body ? m_asyncManager->post(request, *body) : m_asyncManager->get(request);
    if (reply->isRunning()) {
        auto* guard = new CMyFunReplyTimeout(reply, m_replyTimeoutMs);
        connect(guard, &CMyFunReplyTimeout::timeout, this, &CFuncQHttps::slot_TimeOut, Qt::QueuedConnection);
    }
    return reply;
}

void CFuncQHttps::postJsonAsync(const QString& url, QNetworkRequest& request, const QJsonObject& body)
{
    const QByteArray bytes = compact(body);
    sendAsync(request, url, &bytes);
}

void CFuncQHttps::postJson(const QString& url, const QJsonObject& body)
{
    setStandardHeaders(m_request);
    postJsonAsync(url, m_request, body);
}

// The poll address decides which codes count as pending. The path must come after something else,
// as an index of 0 does not match; an address with neither path keeps the kind of the previous
// job, or 0 if there was none.
void CFuncQHttps::postJob(const QString& url, QJsonObject body, int expireTime, const QString& pollUrl)
{
    auto job = QSharedPointer<Job>::create();
    if (pollUrl.indexOf(kPsdmPollPath) > 0)
        m_lastJobKind = 1;
    else if (pollUrl.indexOf(kGdsPollPath) > 0)
        m_lastJobKind = 2;
    job->kind = m_lastJobKind;
    job->pollUrl = pollUrl;
    job->expireTime = expireTime;
    // The last part of the URL followed by a new id: a URL ending in "/inter/export" gives
    // "export" plus the id. Every poll repeats this value, which is how the server finds the job.
    job->sessionId = url.mid(url.lastIndexOf(QLatin1Char('/')) + 1) + SessionStore::newUuid();
    job->started.start();
    body.insert(QStringLiteral("isSyn"), false);
    body.insert(QStringLiteral("sessionId"), job->sessionId);
    body.insert(QStringLiteral("expireTime"), expireTime);
    sendJobRequest(url, body, job);
}

// Used for the start and for each poll. The headers are built anew every time, so a poll carries
// the access token that is current when it is sent.
void CFuncQHttps::sendJobRequest(const QString& url, const QJsonObject& body, const QSharedPointer<Job>& job)
{
    QNetworkRequest request;
    setStandardHeaders(request);
    const QByteArray bytes = compact(body);
    // The finished signal comes from the event loop, not from within the send, so the entry is in
    // place before slot_finished looks for it.
    m_jobReplies.insert(sendAsync(request, url, &bytes), job);
}

// The reply is not entered in m_jobReplies, so it is final whatever code it carries and no polling
// follows.
void CFuncQHttps::postJobSyn(const QString& url, QJsonObject body, int expireTime)
{
    body.insert(QStringLiteral("isSyn"), true);
    body.insert(QStringLiteral("sessionId"), SessionStore::newUuid());
    body.insert(QStringLiteral("expireTime"), expireTime);
    postJson(url, body);
}

void CFuncQHttps::getAsync(const QString& url)
{
    setStandardHeaders(m_request);
    sendAsync(m_request, url, nullptr);
}

void CFuncQHttps::getAsyncWith(const QString& url, QNetworkRequest request)
{
    sendAsync(request, url, nullptr);
}

int CFuncQHttps::getSync(const QString& url, int timeoutMs, QString& out)
{
    out.clear();
    trustConfiguredCa();
    QNetworkRequest request;
    setStandardHeaders(request);
    request.setUrl(QUrl(url));
    return runSync(m_syncManager->get(request), timeoutMs, out);
}

int CFuncQHttps::postJsonSync(const QString& url, QJsonObject body, int timeoutMs, QString& out)
{
    out.clear();
    trustConfiguredCa();
    body.insert(QStringLiteral("isSyn"), true);
    body.insert(QStringLiteral("sessionId"), SessionStore::newUuid());
    // The server is told the same limit that runSync applies here.
    body.insert(QStringLiteral("expireTime"), timeoutMs);
    QNetworkRequest request;
    setStandardHeaders(request);
    request.setUrl(QUrl(url));
    return runSync(m_syncManager->post(request, compact(body)), timeoutMs, out);
}

int CFuncQHttps::runSync(QNetworkReply* reply, int timeoutMs, QString& out)
{
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    if (reply->isRunning())
        loop.exec();
    int result = kClientTimeoutCode;
    // Only a reply that is still running after the timer fired counts as timed out. One that
    // finished just as the timer fired is still used.
    if (!timer.isActive() && reply->isRunning()) {
        disconnect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        reply->abort();
    } else {
        // A network error wins over the HTTP status: a 404 is returned as Qt's
        // ContentNotFoundError, 203, and not as 404.
        result = reply->error() != QNetworkReply::NoError
            ? reply->error()
            : reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Failed replies hand out their body too, so the caller can log what the server said.
        // After a timeout `out` stays empty.
        out.append(QString::fromUtf8(reply->readAll()));
    }
    reply->deleteLater();
    return result;
}

void CFuncQHttps::slot_finished(QNetworkReply* reply)
{
    // Receivers of the result may run events (a form filling, a nested
    // request); a deletion asked for before them could run there while the
    // manager that called this slot still reads the reply. Asked for last,
    // it runs only once control is back in the event loop.
    const auto deleteReply = qScopeGuard([reply] { reply->deleteLater(); });
    // Taken out before any early return, so no entry outlives its reply and a later reply at the
    // same address cannot be mistaken for this job.
    const QSharedPointer<Job> job = m_jobReplies.take(reply);
    if (CMyFunReplyTimeout::isReported(reply))
        return;
    const QByteArray body = reply->readAll();
    // A network error ends a job as well; a failed poll is not repeated.
    if (reply->error() != QNetworkReply::NoError) {
        emit sig_RequesResult(reply->error(), QString::fromUtf8(body));
        return;
    }
    if (job && isPendingReply(job->kind, body)) {
        if (jobExpired(*job))
            return;
        // One timer is started for each queued job and each firing takes one job from the front,
        // so several jobs can wait side by side.
        m_dueJobs.enqueue(job);
        QTimer::singleShot(kPollIntervalMs, this, &CFuncQHttps::slot_SynTimerRun);
        return;
    }
    emit sig_RequesResult(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                          QString::fromUtf8(body));
}

// Emits the result itself when it returns true, so the caller must then drop the job without
// reporting anything more. With an `expireTime` of 1000, 999 ms passed is still in time and 1000
// ms is not.
bool CFuncQHttps::jobExpired(const Job& job)
{
    if (job.started.elapsed() < job.expireTime)
        return false;
    emit sig_RequesResult(kClientTimeoutCode, QString());
    return true;
}

void CFuncQHttps::slot_SynTimerRun()
{
    if (m_dueJobs.isEmpty())
        return;
    const QSharedPointer<Job> job = m_dueJobs.dequeue();
    // Checked again because the wait counts too: with an `expireTime` of 1000, a job found pending
    // at 900 ms is due at about 1100 ms and ends here without another poll. A poll already under
    // way is not cut short by this limit.
    if (jobExpired(*job))
        return;
    sendJobRequest(job->pollUrl, QJsonObject{{QStringLiteral("sessionId"), job->sessionId}}, job);
}

void CFuncQHttps::slot_sslErrors(QNetworkReply* reply, QList<QSslError> errors)
{
    if (errors.isEmpty() || CMyFunReplyTimeout::isReported(reply))
        return;
    // The errors are not ignored, so the reply will still finish as failed. The mark has to be set
    // before the emit, since a receiver may run events that deliver that finish.
    CMyFunReplyTimeout::markReported(reply);
    emit sig_RequesResult(errors.first().error(), errors.first().errorString());
}

void CFuncQHttps::slot_TimeOut(int error, QString res)
{
    emit sig_RequesResult(error, res);
}
