/*
 * Fetches a reference in two halves: requestAndWait() sends the GET and waits under the overlay,
 * and accept() takes the overlay down before it judges the reply. The address helpers choose the
 * service folder by module number.
 */
#include "serverapi/ReferenceReply.h"

#include "serverapi/ReplyCheck.h"
#include "serverapi/ServerCall.h"
#include "foundation/CFuncQHttps.h"
#include "serverapi/CFuncHttpsDataProcesser.h"
#include "widgets/DlgLoading_Gen.h"

namespace reference_reply {

namespace {
constexpr int kDocumentModule = 2;
} // namespace

void requestAndWait(CFuncQHttps& https, QWidget* waiting, const QString& url)
{
    // The request has to go out first, because a blocking startLoading() holds this function until
    // the wait ends.
    https.getAsync(url);
    DlgLoading_Gen::getInstance()->startLoading(waiting, server_call::kLoadingAnimation, true, false);
}

bool accept(CFuncHttpsDataProcesser& processer, Analyzer analyze, const int& code, const QString& message,
            int status, const QString& reply)
{
    DlgLoading_Gen::getInstance()->stopLoading();
    return reply_check::passes(processer, analyze, code, message, status, reply);
}

QString serviceUrl(int refModule)
{
    return server_call::url(refModule == kDocumentModule ? QStringLiteral("/gds-be") : QStringLiteral("/psdm-be"));
}

QString dataUrl(int refModule, const QString& refCode, const QString& typeAndPage)
{
    return serviceUrl(refModule) + QStringLiteral("/inter/getRefData?refUrl=")
        + server_call::encoded(refCode) + typeAndPage;
}

} // namespace reference_reply
