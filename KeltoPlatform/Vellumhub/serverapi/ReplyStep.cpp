#include "serverapi/ReplyStep.h"

#include "foundation/CFuncQHttps.h"
#include "serverapi/ServerCall.h"
#include "serverapi/WaitOverlay.h"

ReplyStep::ReplyStep(CFuncQHttps& https, QWidget* window, WaitOverlay& overlay)
    : m_https(https)
    , m_window(window)
    , m_overlay(overlay)
{
}

reply_check::Verdict ReplyStep::postJson(const QString& url, const QJsonObject& body,
                                         const reply_check::Reading& reading, int timeoutMs)
{
    return call([timeoutMs](CFuncQHttps& https, const QString& to, const QJsonObject& sent,
                            QString& reply) { return https.postJsonSync(to, sent, timeoutMs, reply); },
                url, body, reading);
}

reply_check::Verdict ReplyStep::get(const QString& url, const reply_check::Reading& reading)
{
    return call([](CFuncQHttps& https, const QString& from, const QJsonObject&,
                   QString& reply) { return https.getSync(from, server_call::kTimeoutMs, reply); },
                url, QJsonObject(), reading);
}

reply_check::Verdict ReplyStep::call(const Request& request, const QString& url, const QJsonObject& body,
                                     const reply_check::Reading& reading)
{
    cover();
    const int status = request(m_https, url, body, m_reply);
    m_overlay.endWait();
    return reply_check::judge(reading, status, m_reply);
}

void ReplyStep::await()
{
    m_overlay.beginWait(m_window, true);
}

void ReplyStep::cover()
{
    m_overlay.beginWait(m_window, false);
}

reply_check::Verdict ReplyStep::take(QObject* receiver, const reply_check::Reading& reading, int status,
                                     const QString& reply)
{
    m_overlay.endWait();
    QObject::disconnect(&m_https, &CFuncQHttps::sig_RequesResult, receiver, nullptr);
    return reply_check::judge(reading, status, reply);
}
