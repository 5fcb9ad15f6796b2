#pragma once
#include "testing/TempDir.h"
#include "tools/plmsim/testing/PlmSimProcess.h"

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QString>

#include <gtest/gtest.h>

namespace foundation_tests {

// A plmsim process with its file-storage service for each test, the client's
// file-server configuration that reaches it, and a folder for local files.
class StorageFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.start()) << m_server.output();
        qputenv("KELTO_FSTOW_CA_FILE", QByteArray::fromStdString(kelto::plmsim::PlmSimProcess::caFile()));
    }

    // fileserver.json as plmsim serves it, pointed at this plmsim.
    QMap<QString, QString> storageConfig(const QString& type = QStringLiteral("PUB_HUA_WEI_OBS")) const
    {
        QFile file(QString::fromStdString(kelto::plmsim::PlmSimProcess::runtimeDir() + "/data/fileserver.json"));
        file.open(QIODevice::ReadOnly);
        QMap<QString, QString> config;
        const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
        for (auto it = object.begin(); it != object.end(); ++it)
            config.insert(it.key(), it.value().toString());
        config["surl"] = QStringLiteral("127.0.0.1:%1").arg(m_server.port());
        config["type"] = type;
        config["tenantId"] = QStringLiteral("t-001");
        return config;
    }

    QString local(const QString& name) const { return QString::fromStdString(m_files.file(name.toStdString())); }
    QString writeLocal(const QString& name, const QByteArray& content) const
    {
        return QString::fromStdString(m_files.write(name.toStdString(), content.toStdString()));
    }

    kelto::plmsim::PlmSimProcess m_server;
    kelto::testing::TempDir m_files;
};

} // namespace foundation_tests
