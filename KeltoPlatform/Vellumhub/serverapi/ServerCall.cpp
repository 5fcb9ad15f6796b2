/*
 * Builds request addresses below the session's server address, which is read anew on each call.
 */
#include "serverapi/ServerCall.h"

#include "foundation/SessionStore.h"

#include <QUrl>

namespace server_call {

namespace {
    constexpr int kDocumentModule = 2;
} // namespace

QString url(const QString& path)
{
    return SessionStore::instance()->getServerUrl() + path;
}

QString encoded(const QString& value)
{
    // Percent-encoding yields plain ASCII, so the Latin-1 conversion loses nothing; "a&b" becomes
    // "a%26b" and cannot end its query parameter early.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString referenceServiceUrl(int refModule)
{
    return url(refModule == kDocumentModule ? QStringLiteral("/gds-be") : QStringLiteral("/psdm-be"));
}

QString referenceDataUrl(int refModule, const QString& refCode, const QString& typeAndPage)
{
    return referenceServiceUrl(refModule) + QStringLiteral("/inter/getRefData?refUrl=") + encoded(refCode)
        + typeAndPage;
}

} // namespace server_call
