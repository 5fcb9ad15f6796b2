// The login dialog's language box over the process-wide language manager, on
// an installed tree of the test's own, so that its translations can break.
#include "LoginSandbox.h"

#include "foundation/CfunLanguageManager.h"
#include "foundation/SessionStore.h"
#include "shell/DlgLoginMain.h"
#include "testing/TableRow.h"
#include "testing/TestPaths.h"
#include "testsupport/ScriptedAnswerer.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QPushButton>

#include <string>

namespace login_tests {
namespace {

using kelto::testing::CaseName;
using kelto::testing::operator<<;

// Paths below the root of a tree; the test's own tree and its settings file keep the staged
// layout.
constexpr char kLangue[] = "common/platform/bin/Skins/Vellumhub/Langue/";
constexpr char kSetting[] = "common/platform/setting/LanguageSetting.json";

struct BrokenTranslationCase {
    const char* name;
    const char* content; // nullptr: the translation file is gone
    const char* message;
};

// Every case gets a fresh tree with both translations intact, then damages the Chinese one itself.
class LanguageBoxTest : public LoginSandbox, public ::testing::WithParamInterface<BrokenTranslationCase> {
protected:
    void SetUp() override
    {
        LoginSandbox::SetUp();
        m_savedAppDir = SessionStore::instance()->getAppDir();
        // Copies the real translations, so the manager starts from a working pair and only the
        // case's own change can make the switch fail.
        for (const char* tag : {"zh_CN", "en_US"}) {
            const std::string name = std::string("Vellumhub-") + tag + ".qm";
            m_tree.write(kLangue + name, kelto::testing::readFile(kelto::testing::stageDir()
                                                                  + "/common/platform/bin/Skins/Vellumhub/Langue/" + name));
        }
        // CurLanguage counts from zero: 1 picks the second entry, en_US, which the test asserts
        // before it goes on.
        m_tree.write(kSetting,
                     R"({"CurLanguage":1,"Language":[{"Tag":"zh_CN","ShowText":"简体中文"},{"Tag":"en_US","ShowText":"English"}]})");
        // The folder has to point at the filled tree before init(), or the manager would start
        // from another installation's settings.
        SessionStore::instance()->setAppDir(QString::fromStdString(m_tree.file("common/platform/bin")));
        CfunLanguageManager::instance()->init();
    }

    // The manager stays on English, the source texts, which the other tests read.
    void TearDown() override
    {
        // The session store outlives this fixture, so later tests would otherwise look for their
        // files in this test's tree.
        SessionStore::instance()->setAppDir(m_savedAppDir);
        LoginSandbox::TearDown();
    }

    kelto::testing::TempDir m_tree;

private:
    QString m_savedAppDir;
};

TEST_P(LanguageBoxTest, AFailedSwitchPutsTheBoxBackAndSaysWhy)
{
    const BrokenTranslationCase& row = GetParam();
    ASSERT_EQ(CfunLanguageManager::instance()->curLanguage(), "en_US");
    const std::string chinese = m_tree.file(std::string(kLangue) + "Vellumhub-zh_CN.qm");
    if (row.content)
        m_tree.write(std::string(kLangue) + "Vellumhub-zh_CN.qm", row.content);
    else
        ASSERT_TRUE(QFile::remove(QString::fromStdString(chinese)));
    // Taken after the damage and before the switch, so the comparison at the end covers only what
    // the switch does.
    const std::string settingBefore = kelto::testing::readFile(m_tree.file(kSetting));
    DlgLoginMain dialog;
    dialog.show();
    auto* box = dialog.findChild<QComboBox*>(QStringLiteral("comboBox_Lang"));
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->currentText(), "English");
    ScriptedAnswerer answers;
    // Queued before the index changes: the notice opens inside setCurrentIndex(), and nothing
    // after that call could answer it.
    answers.push(ScriptedAnswerer::click(QStringLiteral("pushButton_cancel")));

    box->setCurrentIndex(box->findData(QStringLiteral("zh_CN")));

    // Exactly one notice: putting the box back to English must not count as another switch and
    // raise a second.
    ASSERT_EQ(answers.records().size(), 1);
    EXPECT_TRUE(answers.records().at(0).texts.contains(QCoreApplication::translate("CfunLanguageManager", row.message)))
        << answers.records().at(0).texts.join(" | ").toStdString();
    EXPECT_EQ(box->currentText(), "English");
    EXPECT_EQ(box->currentData().toString(), "en_US");
    // The button text shows that the open dialog was not left half translated.
    EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("pushButton_Ok"))->text(), "Login");
    EXPECT_EQ(CfunLanguageManager::instance()->curLanguage(), "en_US");
    EXPECT_EQ(kelto::testing::readFile(m_tree.file(kSetting)), settingBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Translations, LanguageBoxTest,
    ::testing::Values(BrokenTranslationCase{"Damaged", "not a translation", "Install Translator Fail!"},
                      BrokenTranslationCase{"Gone", nullptr, "Language File Not Exist!"}),
    CaseName());

} // namespace
} // namespace login_tests
