/*
 * Compares reply and request pairwise up to the end of the shorter list and skips empty elements,
 * so a short or partly empty reply still passes.
 */
#include "workflows/DetailOrder.h"

#include <QJsonArray>

bool detailsFollowRequests(const QVector<QMap<QString, QString>>& details, const QJsonObject& request)
{
    // A missing "data", or one that is no array, gives an empty array and the answer true.
    const QJsonArray asked = request.value(QStringLiteral("data")).toArray();
    for (int i = 0; i < details.size() && i < asked.size(); ++i) {
        const QMap<QString, QString>& detail = details.at(i);
        if (detail.isEmpty())
            continue;
        const QJsonObject item = asked.at(i).toObject();
        if (detail.value(QStringLiteral("code")) != item.value(QStringLiteral("code")).toString()
            || detail.value(QStringLiteral("revision")) != item.value(QStringLiteral("revision")).toString())
            return false;
    }
    return true;
}
