#pragma once
#include <QString>

#include <functional>

class CFuncHttpsDataProcesser;

namespace reply_check {

using Analyzer = bool (CFuncHttpsDataProcesser::*)(const QString&);
// An analysis that needs more than the reply text (a record kind, say).
using Analysis = std::function<bool(const QString&)>;

// How a reply is read: `processer` analyzes it (`analyze`) and leaves the
// server's result code and message in `code` and `message`, its slots. A
// failure report may name what was asked for (`analysisContext`) and put
// `resultPrefix` before the server's message.
struct Reading {
    Reading(CFuncHttpsDataProcesser& processer, Analyzer analyze, const int& code, const QString& message);
    Reading(CFuncHttpsDataProcesser& processer, Analysis analyze, const int& code, const QString& message);

    CFuncHttpsDataProcesser& processer;
    Analysis analyze;
    const int& code;
    const QString& message;
    QString analysisContext;
    QString resultPrefix;
};

// Which of the three checks a reply failed, if any.
enum class Verdict { Usable, RequestFailed, Unreadable, Refused };

// Runs a reply through the three checks every reply passes: the transport
// status, the analysis, and the server's result code the analysis left. A
// failed check is reported to the user.
[[nodiscard]] Verdict judge(const Reading& reading, int status, const QString& reply);
// True only when the analyzed data may be used (failures reported as judge() does).
[[nodiscard]] bool passes(const Reading& reading, int status, const QString& reply);

} // namespace reply_check
