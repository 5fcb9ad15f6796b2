#pragma once
#include <QString>

#include <functional>

class CFuncHttpsDataProcesser;

namespace reply_check {

using Analyzer = bool (CFuncHttpsDataProcesser::*)(const QString&);
// An analysis that needs more than the reply text (a record kind, say).
using Analysis = std::function<bool(const QString&)>;

// Which of the three checks a reply failed, if any.
enum class Verdict { Usable, RequestFailed, Unreadable, Refused };

// Runs a reply through the three checks every reply passes: the transport
// status, the analyzer (`analyze`), and the server's result code, which the
// analyzer leaves in `code` and `message` (slots of `processer`). A failed
// check is reported to the user.
Verdict judge(CFuncHttpsDataProcesser& processer, Analyzer analyze, const int& code, const QString& message,
              int status, const QString& reply);
// True only when the analyzed data may be used (failures reported as judge() does).
bool passes(CFuncHttpsDataProcesser& processer, Analyzer analyze, const int& code, const QString& message,
            int status, const QString& reply);
Verdict judge(CFuncHttpsDataProcesser& processer, const Analysis& analyze, const int& code, const QString& message,
              int status, const QString& reply);
bool passes(CFuncHttpsDataProcesser& processer, const Analysis& analyze, const int& code, const QString& message,
            int status, const QString& reply);

} // namespace reply_check
