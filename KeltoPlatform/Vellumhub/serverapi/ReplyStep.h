#pragma once
#include "serverapi/ReplyCheck.h"
#include "serverapi/ServerCall.h"

#include <QJsonObject>
#include <QString>

#include <functional>

class CFuncQHttps;
class QObject;
class QWidget;
class WaitOverlay;

// One server call of a window, the way every window makes it: the request
// goes through `https` while `overlay` covers `window`, and the reply passes
// the three checks of reply_check (a failed one is reported to the user).
//
// A synchronous call (postJson(), get()) covers the window without blocking
// and returns the reply's verdict. An asynchronous one is sent by the caller,
// whose slot hears the transport's result; await() then blocks under the
// overlay until the slot hands the reply to take(), or cover() shows the
// overlay and returns, leaving the window to the event loop meanwhile.
//
// A wait belongs to its step: one the step still holds when it goes (its
// window closed while an answer was outstanding) is ended then, so the
// overlay never stays up for a window that is gone.
class ReplyStep {
public:
    ReplyStep(CFuncQHttps& https, QWidget* window, WaitOverlay& overlay);
    ~ReplyStep();
    ReplyStep(const ReplyStep&) = delete;
    ReplyStep& operator=(const ReplyStep&) = delete;

    [[nodiscard]] reply_check::Verdict postJson(const QString& url, const QJsonObject& body,
                                                const reply_check::Reading& reading, int timeoutMs = server_call::kTimeoutMs);
    [[nodiscard]] reply_check::Verdict get(const QString& url, const reply_check::Reading& reading);
    // The reply text of the last synchronous call.
    const QString& reply() const { return m_reply; }

    void await();
    void cover();
    // Ends the wait, stops `receiver` hearing the transport's results and
    // checks the reply.
    [[nodiscard]] reply_check::Verdict take(QObject* receiver, const reply_check::Reading& reading, int status, const QString& reply);

private:
    using Request = std::function<int(CFuncQHttps& https, const QString& url, const QJsonObject& body, QString& reply)>;
    reply_check::Verdict call(const Request& request, const QString& url, const QJsonObject& body,
                              const reply_check::Reading& reading);

    void beginOwnWait(bool blocking);
    void endOwnWait();

    CFuncQHttps& m_https;
    QWidget* m_window;
    WaitOverlay& m_overlay;
    QString m_reply;
    // The waits this step began and has not ended.
    int m_waits = 0;
};
