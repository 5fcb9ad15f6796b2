#pragma once
#include "tools/plmsim/testing/PlmSimProcess.h"

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QString>

namespace foundation_tests {

// The client's file-server configuration for a running plmsim: its
// fileserver.json pointed at that server's file storage. Also tells the
// transfer library to trust the server's CA.
inline QMap<QString, QString> storageConfigOf(const kelto::plmsim::PlmSimProcess& server, const QString& tenantId)
{
    qputenv("KELTO_FSTOW_CA_FILE", QByteArray::fromStdString(kelto::plmsim::PlmSimProcess::caFile()));
    QFile file(QString::fromStdString(kelto::plmsim::PlmSimProcess::runtimeDir() + "/data/fileserver.json"));
    file.open(QIODevice::ReadOnly);
    QMap<QString, QString> config;
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    for (auto it = object.begin(); it != object.end(); ++it)
        config.insert(it.key(), it.value().toString());
    config["surl"] = QStringLiteral("127.0.0.1:%1").arg(server.port());
    config["tenantId"] = tenantId;
    return config;
}

} // namespace foundation_tests
