#include "serverapi/ReplyCheck.h"

#include "serverapi/CFuncHttpsDataProcesser.h"

namespace reply_check {

Verdict judge(CFuncHttpsDataProcesser& processer, Analyzer analyze, const int& code, const QString& message,
              int status, const QString& reply)
{
    return judge(
        processer, [&processer, analyze](const QString& text) { return (processer.*analyze)(text); }, code, message,
        status, reply);
}

Verdict judge(CFuncHttpsDataProcesser& processer, const Analysis& analyze, const int& code, const QString& message,
              int status, const QString& reply)
{
    if (status != 200) {
        processer.showRequestError(status, QString());
        return Verdict::RequestFailed;
    }
    if (!analyze(reply)) {
        processer.showAnalysisError(reply, QString());
        return Verdict::Unreadable;
    }
    if (code != 200) {
        processer.showResultError(message, reply);
        return Verdict::Refused;
    }
    return Verdict::Usable;
}

bool passes(CFuncHttpsDataProcesser& processer, Analyzer analyze, const int& code, const QString& message,
            int status, const QString& reply)
{
    return judge(processer, analyze, code, message, status, reply) == Verdict::Usable;
}

bool passes(CFuncHttpsDataProcesser& processer, const Analysis& analyze, const int& code, const QString& message,
            int status, const QString& reply)
{
    return judge(processer, analyze, code, message, status, reply) == Verdict::Usable;
}

} // namespace reply_check
