#pragma once
#include <QObject>
#include <QString>

class QNetworkReply;

// Ends an asynchronous reply that runs too long. The guard is the reply's
// child, so it dies with the reply; when its time comes and the reply is still
// running, it marks the reply as reported, aborts it and emits `timeout` with
// the code 123 and an empty text, which is then the request's only result.
class CMyFunReplyTimeout : public QObject {
    Q_OBJECT
public:
    static constexpr int kExpiredCode = 123;

    CMyFunReplyTimeout(QNetworkReply* reply, int timeoutMs);

    // A reply whose result has been handed over already (by its guard or by a
    // TLS error report); its `finished` must not report it again.
    static void markReported(QNetworkReply* reply);
    static bool isReported(const QNetworkReply* reply);

signals:
    void timeout(int code, QString str);

private slots:
    void onTimeout();

private:
    QNetworkReply* m_reply;
};
