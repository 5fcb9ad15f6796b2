#include "serverapi/ServerCall.h"

#include "foundation/SessionStore.h"

#include <QUrl>

namespace server_call {

QString url(const QString& path)
{
    return SessionStore::instance()->getServerUrl() + path;
}

QString encoded(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace server_call
