/*
 * Runs a table of settings files through TenantChoiceSettings::read and checks the phone, the code
 * and the warning logged for each. The program folder is held by the SessionStore singleton, so
 * each test points it at a temporary folder and puts it back afterwards.
 */
#include "foundation/SessionStore.h"
#include "shell/TenantChoiceSettings.h"
#include "testing/LogLines.h"
#include "testing/TableRow.h"
#include "testing/TempDir.h"

#include <QDir>
#include <gtest/gtest.h>

namespace login_tests {
namespace {

using kelto::testing::CaseName;
using kelto::testing::operator<<;

// An empty phone or vcode means that read must give none, because the value is absent or refused.
// warning is a part of the expected log line, not the whole of it.
struct SettingsCase {
    const char* name;
    const char* file;  // nullptr: no settings file
    const char* phone;
    const char* vcode;
    const char* warning; // nullptr: none
};

class TenantChoiceSettingsTest : public ::testing::TestWithParam<SettingsCase> {
protected:
    void SetUp() override { m_savedAppDir = SessionStore::instance()->getAppDir(); }
    void TearDown() override { SessionStore::instance()->setAppDir(m_savedAppDir); }

private:
    QString m_savedAppDir;
};

TEST_P(TenantChoiceSettingsTest, ReadsPhoneAndCodeBesideTheProgramFolder)
{
    const SettingsCase& row = GetParam();
    kelto::testing::TempDir folder;
    QDir().mkpath(QString::fromStdString(folder.file("bin")));
    // The settings are looked for next to the program folder, not inside it: with bin as program
    // folder, the file is at bin/../setting/TenantChoice.ini.
    SessionStore::instance()->setAppDir(QString::fromStdString(folder.file("bin")));
    if (row.file)
        folder.write("setting/TenantChoice.ini", row.file);
    // Starts listening before read, so that its warnings are caught.
    kelto::testing::LogLines log;

    const TenantChoiceSettings settings = TenantChoiceSettings::read();

    EXPECT_EQ(settings.phone, QString::fromLatin1(row.phone));
    EXPECT_EQ(settings.vcode, QString::fromLatin1(row.vcode));
    if (row.warning)
        EXPECT_TRUE(log.contains(google::GLOG_WARNING, QString::fromLatin1(row.warning)));
    else
        EXPECT_TRUE(log.lines().isEmpty());
}

// The two values are judged separately: the code 48291 has five digits and is dropped while the
// phone is kept, and an empty phone leaves the code 111111 in place.
INSTANTIATE_TEST_SUITE_P(
    Files, TenantChoiceSettingsTest,
    ::testing::Values(
        SettingsCase{"BothSet", "[SetTenant]\nPhone=13912345678\nVCode=482913\n", "13912345678", "482913", nullptr},
        SettingsCase{"InternationalPhone", "[SetTenant]\nPhone=+8613912345678\nVCode=482913\n", "+8613912345678",
                     "482913", nullptr},
        SettingsCase{"NoFile", nullptr, "", "", "TenantChoice.ini do not exist"},
        SettingsCase{"NoGroup", "[Other]\nPhone=13912345678\n", "", "", "SetTenant/Phone in"},
        SettingsCase{"CodeOfFiveDigits", "[SetTenant]\nPhone=13912345678\nVCode=48291\n", "13912345678", "",
                     "SetTenant/VCode in"},
        SettingsCase{"CodeWithLetters", "[SetTenant]\nPhone=13912345678\nVCode=48a913\n", "13912345678", "",
                     "is malformed"},
        SettingsCase{"EmptyPhone", "[SetTenant]\nPhone=\nVCode=111111\n", "", "111111", "SetTenant/Phone in"},
        SettingsCase{"MissingCode", "[SetTenant]\nPhone=13912345678\n", "13912345678", "", "is missing"}),
    CaseName());

} // namespace
} // namespace login_tests
