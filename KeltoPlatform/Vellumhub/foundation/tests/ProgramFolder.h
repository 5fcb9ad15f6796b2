#pragma once
#include "foundation/SessionStore.h"
#include "testing/TempDir.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

namespace foundation_tests {

// Points the program folder at a temporary tree for one test and back after.
class ProgramFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved = SessionStore::instance()->getAppDir();
        SessionStore::instance()->setAppDir(dir());
    }
    void TearDown() override { SessionStore::instance()->setAppDir(m_saved); }

    QString dir() const { return QString::fromStdString(m_temp.path()); }
    // Writes a file below the program folder, creating its folders.
    QString write(const QString& relative, const QByteArray& content = "line\n") const
    {
        return QString::fromStdString(m_temp.write(relative.toStdString(), content.toStdString()));
    }

private:
    kelto::testing::TempDir m_temp;
    QString m_saved;
};

} // namespace foundation_tests
