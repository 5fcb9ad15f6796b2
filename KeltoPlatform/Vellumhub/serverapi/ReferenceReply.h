#pragma once
#include "serverapi/ReplyCheck.h"

#include <QString>

class CFuncQHttps;
class QWidget;

namespace reference_reply {

using Analyzer = reply_check::Analyzer;

// Sends a GET of `url` through `https` and waits under the blocking loading
// overlay (over `waiting`) until accept() ends the wait, or the transport's
// reply time-out does.
void requestAndWait(CFuncQHttps& https, QWidget* waiting, const QString& url);

// Ends the overlay's wait, then runs a reference reply through the checks of
// reply_check::passes.
bool accept(CFuncHttpsDataProcesser& processer, Analyzer analyze, const int& code, const QString& message,
            int status, const QString& reply);

// The server address followed by the service folder of a reference: the
// document service's for module 2, the material service's for any other.
QString serviceUrl(int refModule);

// The address of a reference's rows or nodes: `refCode` percent-encoded,
// followed by `typeAndPage` ("&refType=...&pageIndex=...&pageSize=...").
QString dataUrl(int refModule, const QString& refCode, const QString& typeAndPage);

} // namespace reference_reply
