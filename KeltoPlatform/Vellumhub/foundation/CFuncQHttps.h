#pragma once
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QObject>
#include <QQueue>
#include <QSharedPointer>
#include <QSslError>
#include <QString>

#include <memory>

class QNetworkReply;

// The client's one way of talking to the PLM server: requests with the
// standard headers and JSON bodies, asynchronous (one result per request,
// always through `sig_RequesResult`) or synchronous (the result is returned
// and nothing is emitted), and server jobs that are polled until they end.
//
// Result codes: the HTTP status when the reply finished without a network
// error; the network error number (QNetworkReply::NetworkError) when it
// failed; the first TLS error's number (QSslError::SslError) when the server's
// certificate was refused; 999 for a synchronous call or a polled job whose
// time ran out; 123 for an asynchronous reply that its guard ended.
//
// Every request uses the network layer's default TLS configuration with peer
// verification on. The CA the client trusts besides the system's comes from
// "ServerTrust.ini" in the "setting" folder beside the program folder (group
// "Tls", key "CaFile", a PEM file; a relative path is taken from that folder).
class CFuncQHttps : public QObject {
    Q_OBJECT
public:
    static constexpr int kClientTimeoutCode = 999;
    static constexpr int kDefaultReplyTimeoutMs = 100000;
    static constexpr int kPollIntervalMs = 200;

    explicit CFuncQHttps(QObject* parent);
    ~CFuncQHttps() override;

    // Replaces the request by a fresh one carrying the standard headers, read
    // from the session store now.
    static void setStandardHeaders(QNetworkRequest& request);
    static void setHeaders(const QMap<QString, QString>& headers, QNetworkRequest& request);

    void postJsonAsync(const QString& url, QNetworkRequest& request, const QJsonObject& body);
    void postJson(const QString& url, const QJsonObject& body);
    // Starts a server job and polls `pollUrl` every 200 ms while the server
    // answers a pending code; the job's final reply is the one result. When
    // `expireTime` ms have passed since the start, polling ends with 999.
    void postJob(const QString& url, QJsonObject body, int expireTime, const QString& pollUrl);
    void postJobSyn(const QString& url, QJsonObject body, int expireTime);
    void getAsync(const QString& url);
    void getAsyncWith(const QString& url, QNetworkRequest request);
    int getSync(const QString& url, int timeoutMs, QString& out);
    int postJsonSync(const QString& url, QJsonObject body, int timeoutMs, QString& out);

    // How long an asynchronous reply may run before its guard ends it.
    void setReplyTimeout(int milliseconds);

    static QString trustSettingsPath();

signals:
    void sig_RequesResult(int error, QString res);

public slots:
    void slot_finished(QNetworkReply* reply);
    void slot_sslErrors(QNetworkReply* reply, QList<QSslError> errors);
    void slot_TimeOut(int error, QString res);
    void slot_SynTimerRun();

private:
    // One server job: what its polls need and how long it may take.
    struct Job;

    QNetworkReply* sendAsync(QNetworkRequest& request, const QString& url, const QByteArray* body);
    void sendJobRequest(const QString& url, const QJsonObject& body, const QSharedPointer<Job>& job);
    bool jobExpired(const Job& job);
    int runSync(QNetworkReply* reply, int timeoutMs, QString& out);
    static void trustConfiguredCa();

    // The owner of this object may go while one of its replies is being
    // delivered (a dialog closed from a receiver); the managers, which still
    // read that reply after the delivery, then go at the next event loop turn.
    struct DeleteLater {
        void operator()(QObject* object) const { object->deleteLater(); }
    };
    using Manager = std::unique_ptr<QNetworkAccessManager, DeleteLater>;

    Manager m_asyncManager{new QNetworkAccessManager};
    Manager m_syncManager{new QNetworkAccessManager};
    QNetworkRequest m_request;
    int m_replyTimeoutMs = kDefaultReplyTimeoutMs;
    int m_lastJobKind = 0;
    QHash<QNetworkReply*, QSharedPointer<Job>> m_jobReplies;
    QQueue<QSharedPointer<Job>> m_dueJobs;
};
