#include "editing/ReplyCheck.h"

#include "serverapi/CFuncHttpsDataProcesser.h"

namespace reply_check {

bool passes(CFuncHttpsDataProcesser& processer, Analyzer analyze, const int& code, const QString& message,
            int status, const QString& reply)
{
    if (status != 200) {
        processer.showRequestError(status, QString());
        return false;
    }
    if (!(processer.*analyze)(reply)) {
        processer.showAnalysisError(reply, QString());
        return false;
    }
    if (code != 200) {
        processer.showResultError(message, reply);
        return false;
    }
    return true;
}

} // namespace reply_check
