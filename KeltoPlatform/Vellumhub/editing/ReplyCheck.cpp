/*
 * Grades a server reply by HTTP status, then readability, then result code, and shows the matching
 * error at the first check that fails; passes() reduces the verdict to yes or no.
 */
#include "editing/ReplyCheck.h"

#include "serverapi/CFuncHttpsDataProcesser.h"

namespace reply_check {

Verdict judge(CFuncHttpsDataProcesser& processer, Analyzer analyze, const int& code, const QString& message,
              int status, const QString& reply)
{
    if (status != 200) {
        processer.showRequestError(status, QString());
        return Verdict::RequestFailed;
    }
    if (!(processer.*analyze)(reply)) {
        processer.showAnalysisError(reply, QString());
        return Verdict::Unreadable;
    }
    // Read only after the analyzer ran: `code` is a reference, so a result it writes there is seen
    // here.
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

} // namespace reply_check
