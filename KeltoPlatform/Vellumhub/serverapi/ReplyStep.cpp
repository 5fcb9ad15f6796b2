/*
 * Makes a window's server call under its overlay and hands the reply to reply_check::judge(). The
 * synchronous calls share call(), which takes the transport function as a parameter; an
 * asynchronous one pairs await() or cover() with take(). m_waits counts the waits still open.
 */
#include "serverapi/ReplyStep.h"

#include "foundation/CFuncQHttps.h"
#include "serverapi/ServerCall.h"
#include "serverapi/WaitOverlay.h"

#include <QScopeGuard>

ReplyStep::ReplyStep(CFuncQHttps& https, QWidget* window, WaitOverlay& overlay)
    : m_https(https)
    , m_window(window)
    , m_overlay(overlay)
{
}

ReplyStep::~ReplyStep()
{
    while (m_waits > 0)
        endOwnWait();
}

void ReplyStep::beginOwnWait(bool blocking)
{
    // Counted before the overlay starts, because a blocking beginWait() returns only after the
    // wait has ended, and take() must find the count raised by then.
    ++m_waits;
    m_overlay.beginWait(m_window, blocking);
}

void ReplyStep::endOwnWait()
{
    // Without a wait of its own the step must leave the overlay alone, as it may be covering a
    // window for another caller.
    if (m_waits == 0)
        return;
    --m_waits;
    m_overlay.endWait();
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
    // The guard lives only inside this lambda, so the overlay is down before judge() reports a
    // failure, and also if the request throws.
    const int status = [&] {
        cover();
        const auto ended = qScopeGuard([this] { endOwnWait(); });
        return request(m_https, url, body, m_reply);
    }();
    return reply_check::judge(reading, status, m_reply);
}

void ReplyStep::await()
{
    beginOwnWait(true);
}

void ReplyStep::cover()
{
    beginOwnWait(false);
}

reply_check::Verdict ReplyStep::take(QObject* receiver, const reply_check::Reading& reading, int status,
                                     const QString& reply)
{
    endOwnWait();
    QObject::disconnect(&m_https, &CFuncQHttps::sig_RequesResult, receiver, nullptr);
    return reply_check::judge(reading, status, reply);
}
