/*
 * Sends a reference query and judges its reply, with the loading animation running in between.
 * requestAndWait starts the animation and accept stops it before checking anything, so each
 * request needs its accept once the reply is in. The URL helpers choose the service folder by
 * module.
 */
#include "editing/ReferenceReply.h"

#include "foundation/CFuncQHttps.h"
#include "foundation/SessionStore.h"
#include "serverapi/CFuncHttpsDataProcesser.h"
#include "widgets/DlgLoading_Gen.h"

#include <QUrl>

namespace reference_reply {

namespace {
constexpr int kDocumentModule = 2;
constexpr int kLoadingAnimation = 1;
} // namespace

void requestAndWait(CFuncQHttps& https, QWidget* waiting, const QString& url)
{
    https.getAsync(url);
    DlgLoading_Gen::getInstance()->startLoading(waiting, kLoadingAnimation, true, false);
}

bool accept(CFuncHttpsDataProcesser& processer, Analyzer analyze, const int& code, const QString& message,
            int status, const QString& reply)
{
    DlgLoading_Gen::getInstance()->stopLoading();
    if (status != 200) {
        processer.showRequestError(status, QString());
        return false;
    }
    if (!(processer.*analyze)(reply)) {
        processer.showAnalysisError(reply, QString());
        return false;
    }
    // `code` is a reference, so this reads the value after the analyzer has run, not the one from
    // the time of the call.
    if (code != 200) {
        processer.showResultError(message, reply);
        return false;
    }
    return true;
}

QString serviceUrl(int refModule)
{
    return SessionStore::instance()->getServerUrl()
        + (refModule == kDocumentModule ? QStringLiteral("/gds-be") : QStringLiteral("/psdm-be"));
}

QString dataUrl(int refModule, const QString& refCode, const QString& typeAndPage)
{
    // Only refCode is encoded, so "a&b" travels as "a%26b". typeAndPage is appended as it is and
    // must already be a valid piece of query string.
    return serviceUrl(refModule) + QStringLiteral("/inter/getRefData?refUrl=")
        + QString::fromLatin1(QUrl::toPercentEncoding(refCode)) + typeAndPage;
}

} // namespace reference_reply
