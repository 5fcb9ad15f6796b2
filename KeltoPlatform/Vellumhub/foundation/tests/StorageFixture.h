#pragma once
#include "StorageConfig.h"
#include "testing/TempDir.h"
#include "tools/plmsim/testing/PlmSimProcess.h"

#include <QMap>
#include <QString>

#include <gtest/gtest.h>

namespace foundation_tests {

// A plmsim process with its file-storage service for each test, the client's
// file-server configuration that reaches it, and a folder for local files.
class StorageFixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_server.start()) << m_server.output(); }

    QMap<QString, QString> storageConfig(const QString& type = QStringLiteral("PUB_HUA_WEI_OBS")) const
    {
        QMap<QString, QString> config = storageConfigOf(m_server, QStringLiteral("t-001"));
        config["type"] = type;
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
