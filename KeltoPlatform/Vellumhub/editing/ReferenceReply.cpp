#include "editing/ReferenceReply.h"

#include "foundation/SessionStore.h"
#include "serverapi/CFuncHttpsDataProcesser.h"

#include <QUrl>

namespace reference_reply {

namespace {
constexpr int kDocumentModule = 2;
}

bool accept(CFuncHttpsDataProcesser& processer, Analyzer analyze, const int& code, const QString& message,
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

QString serviceUrl(int refModule)
{
    return SessionStore::instance()->getServerUrl()
        + (refModule == kDocumentModule ? QStringLiteral("/gds-be") : QStringLiteral("/psdm-be"));
}

QString dataUrl(int refModule, const QString& refCode, const QString& typeAndPage)
{
    return serviceUrl(refModule) + QStringLiteral("/inter/getRefData?refUrl=")
        + QString::fromLatin1(QUrl::toPercentEncoding(refCode)) + typeAndPage;
}

} // namespace reference_reply
