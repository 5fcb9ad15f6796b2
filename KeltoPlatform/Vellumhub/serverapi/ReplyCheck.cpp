/*
 * Takes a reply through transport status, analysis and result code in that order, and stops at the
 * first failure, which the processer reports. A Reading only refers to the processer and its two
 * slots, so all three must outlive it.
 */
#include "serverapi/ReplyCheck.h"

#include "serverapi/CFuncHttpsDataProcesser.h"

namespace reply_check {

Reading::Reading(CFuncHttpsDataProcesser& processer, Analyzer analyze, const int& code, const QString& message)
    : Reading(processer,
              Analysis([object = &processer, analyze](const QString& text) { return (object->*analyze)(text); }), code,
              message)
{
}

Reading::Reading(CFuncHttpsDataProcesser& processer, Analysis analyze, const int& code, const QString& message)
    : processer(processer)
    , analyze(std::move(analyze))
    , code(code)
    , message(message)
{
}

Verdict judge(const Reading& reading, int status, const QString& reply)
{
    if (status != 200) {
        reading.processer.showRequestError(status, QString());
        return Verdict::RequestFailed;
    }
    // The analysis must run before the code is tested: reading.code is a reference to the slot, so
    // it shows what this call has just stored there.
    if (!reading.analyze(reply)) {
        reading.processer.showAnalysisError(reply, reading.analysisContext);
        return Verdict::Unreadable;
    }
    if (reading.code != 200) {
        reading.processer.showResultError(reading.resultPrefix + reading.message, reply);
        return Verdict::Refused;
    }
    return Verdict::Usable;
}

bool passes(const Reading& reading, int status, const QString& reply)
{
    return judge(reading, status, reply) == Verdict::Usable;
}

} // namespace reply_check
