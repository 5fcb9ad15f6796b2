#include "foundation/SessionStore.h"
#include "shell/TenantChoiceSettings.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <vector>

namespace login_tests {
namespace {

struct SettingsCase {
    const char* name;
    const char* file;  // nullptr: no settings file
    const char* phone;
    const char* vcode;
};

TEST(TenantChoiceSettingsTest, ReadsPhoneAndCodeBesideTheProgramFolder)
{
    const std::vector<SettingsCase> cases = {
        {"no file", nullptr, TenantChoiceSettings::kDefaultPhone, TenantChoiceSettings::kDefaultVcode},
        {"both set", "[SetTenant]\nPhone=13912345678\nVCode=482913\n", "13912345678", "482913"},
        {"code of five digits", "[SetTenant]\nPhone=13912345678\nVCode=48291\n", "13912345678",
         TenantChoiceSettings::kDefaultVcode},
        {"code with letters", "[SetTenant]\nVCode=48a913\n", TenantChoiceSettings::kDefaultPhone,
         TenantChoiceSettings::kDefaultVcode},
        {"empty phone", "[SetTenant]\nPhone=\nVCode=111111\n", TenantChoiceSettings::kDefaultPhone, "111111"},
        {"international phone", "[SetTenant]\nPhone=+8613912345678\n", "+8613912345678",
         TenantChoiceSettings::kDefaultVcode},
    };
    const QString savedAppDir = SessionStore::instance()->getAppDir();
    for (const SettingsCase& c : cases) {
        SCOPED_TRACE(c.name);
        kelto::testing::TempDir folder;
        SessionStore::instance()->setAppDir(QString::fromStdString(folder.file("bin")));
        if (c.file)
            folder.write("setting/TenantChoice.ini", c.file);
        const TenantChoiceSettings settings = TenantChoiceSettings::read();
        EXPECT_EQ(settings.phone, QString::fromLatin1(c.phone));
        EXPECT_EQ(settings.vcode, QString::fromLatin1(c.vcode));
    }
    SessionStore::instance()->setAppDir(savedAppDir);
}

} // namespace
} // namespace login_tests
