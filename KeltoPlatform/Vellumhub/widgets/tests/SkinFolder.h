#pragma once
#include "foundation/SessionStore.h"

#include <QString>

#include <gtest/gtest.h>

#include "TableRows.h"

namespace widgets_tests {

// Points the program folder at the repository's client folder, which holds
// "Skins/Vellumhub/Blue/..." as the installed program's folder does; the
// previous program folder comes back afterwards.
class SkinFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previous = SessionStore::instance()->getAppDir();
        SessionStore::instance()->setAppDir(skinRoot());
    }
    void TearDown() override { SessionStore::instance()->setAppDir(m_previous); }

    static QString skinRoot() { return QStringLiteral(KELTO_CLIENT_SOURCE_DIR); }

private:
    QString m_previous;
};

} // namespace widgets_tests
