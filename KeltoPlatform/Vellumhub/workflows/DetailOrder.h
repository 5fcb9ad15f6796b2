#pragma once
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QVector>

// The server answers a detail request by position: the element at position i
// belongs to the request's i-th item. An element that names another
// record (code and revision) than its item would put the wrong values into
// a node; elements
// past the last item belong to no node and are not looked at.
bool detailsFollowRequests(const QVector<QMap<QString, QString>>& details, const QJsonObject& request);
