/*
 * Arms one single-shot timer per reply and, on expiry, turns a reply still running into one
 * timeout result. The reported mark is a dynamic property on the reply, so other handlers can read
 * it without knowing the guard.
 */
#include "foundation/CMyFunReplyTimeout.h"

#include <QNetworkReply>
#include <QTimer>

namespace {

constexpr const char* kReportedProperty = "keltoResultReported";

} // namespace

CMyFunReplyTimeout::CMyFunReplyTimeout(QNetworkReply* reply, int timeoutMs) : QObject(reply), m_reply(reply)
{
    QTimer::singleShot(timeoutMs, this, &CMyFunReplyTimeout::onTimeout);
}

void CMyFunReplyTimeout::markReported(QNetworkReply* reply)
{
    reply->setProperty(kReportedProperty, true);
}

bool CMyFunReplyTimeout::isReported(const QNetworkReply* reply)
{
    return reply->property(kReportedProperty).toBool();
}

void CMyFunReplyTimeout::onTimeout()
{
    if (!m_reply->isRunning() || m_reply->isFinished() || isReported(m_reply))
        return;
    // The mark precedes the abort because abort emits finished at once, and its handler must
    // already find the reply reported.
    markReported(m_reply);
    m_reply->abort();
    // Deletion is deferred to the event loop, so this child object still exists for the emit
    // below.
    m_reply->deleteLater();
    emit timeout(kExpiredCode, QString());
}
