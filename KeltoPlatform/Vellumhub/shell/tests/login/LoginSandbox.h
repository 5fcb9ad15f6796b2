#pragma once
#include "testing/TempDir.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

namespace login_tests {

// Where a login test keeps what the client writes for the user: a current
// folder of its own (for "Login.ini") and a key folder of its own for the
// user's data protection. Both are put back after the test.
class LoginSandbox : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedCurrent = QDir::currentPath();
        m_savedKeyFolder = qgetenv(kKeyFolderVariable);
        m_hadKeyFolder = qEnvironmentVariableIsSet(kKeyFolderVariable);
        QDir().mkpath(folder(QStringLiteral("work")));
        ASSERT_TRUE(QDir::setCurrent(folder(QStringLiteral("work"))));
        useKeyFolder(QStringLiteral("keys"));
    }

    void TearDown() override
    {
        QDir::setCurrent(m_savedCurrent);
        if (m_hadKeyFolder)
            qputenv(kKeyFolderVariable, m_savedKeyFolder);
        else
            qunsetenv(kKeyFolderVariable);
    }

    // A folder inside the sandbox (not created).
    QString folder(const QString& name) const { return QString::fromStdString(m_temp.file(name.toStdString())); }
    QString loginIni() const { return folder(QStringLiteral("work/Login.ini")); }
    // Data protection from now on uses the key below `name`, as another
    // account would have its own.
    void useKeyFolder(const QString& name) { qputenv(kKeyFolderVariable, folder(name).toUtf8()); }

private:
    static constexpr const char* kKeyFolderVariable = "KELTO_PROTECT_KEY_DIR";

    kelto::testing::TempDir m_temp;
    QString m_savedCurrent;
    QByteArray m_savedKeyFolder;
    bool m_hadKeyFolder = false;
};

// The bytes of a file; none when it cannot be read.
inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace login_tests
