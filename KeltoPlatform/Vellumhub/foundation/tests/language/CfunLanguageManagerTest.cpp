/*
 * Drives CfunLanguageManager against real files: a setting file that lists languages and names the
 * current one by index, compiled translations, and the agreement texts. The LanguageTree fixture
 * builds these in a temporary folder and points the application folder of SessionStore at it,
 * which is where the manager starts looking. A test writes the setting it needs, starts a manager
 * through init(), which also checks the error dialogs, and then looks at the manager's state. A
 * probe text shows which translation the application really uses, and the setting file is read
 * back to see what was saved. The application folder is shared by the whole process, so it is put
 * back after a test.
 */
#include "foundation/CfunLanguageManager.h"
#include "foundation/SessionStore.h"
#include "testing/TableRow.h"
#include "testing/TempDir.h"
#include "testing/TestPaths.h"
#include "testsupport/ScriptedAnswerer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <string>

namespace {

using kelto::testing::CaseName;
using kelto::testing::TempDir;
using kelto::testing::operator<<;

// CurLanguage is a zero-based index into Language, so 1 selects en_US.
const char* const twoLanguages =
    R"({"CurLanguage":1,"Language":[{"Tag":"zh_CN","ShowText":"简体中文"},{"Tag":"en_US","ShowText":"English"}]})";

// A text the Chinese translation translates.
QString translatedProbe()
{
    // Context and source text together form the key of a translation. Without a match, translate()
    // returns the source text, so the English result means that the Chinese translation is not
    // active; it does not show whether an English one is installed.
    return QCoreApplication::translate("CFuncHttpsDataProcesser", "Request Error :");
}

const QString chineseProbe = QString::fromUtf8("请求错误：");

// An installed tree in a temporary folder: the program folder
// common/platform/bin with the staged translations, the setting folder beside
// it and the agreement texts in common/corp.
class LanguageTree : public testing::Test {
protected:
    void SetUp() override
    {
        // The old folder must be read before it is replaced, or TearDown() could not restore it.
        m_previousAppDir = SessionStore::instance()->getAppDir();
        SessionStore::instance()->setAppDir(programFolder());
        // Copies the staged translation files, so that Qt loads genuine ones and a test can damage
        // its copy without touching the stage.
        for (const char* tag : {"zh_CN", "en_US"}) {
            const std::string name = std::string("Vellumhub-") + tag + ".qm";
            m_tree.write("common/platform/bin/Skins/Vellumhub/Langue/" + name,
                         kelto::testing::readFile(kelto::testing::stageDir()
                                                  + "/common/platform/bin/Skins/Vellumhub/Langue/" + name));
        }
        // A default for tests that do not care; others overwrite it before they start a manager.
        writeSetting(twoLanguages);
    }

    // Runs after a failed test too, so later tests do not inherit a path into this temporary tree.
    void TearDown() override { SessionStore::instance()->setAppDir(m_previousAppDir); }

    QString programFolder() const { return QString::fromStdString(m_tree.file("common/platform/bin")); }
    std::string settingFile() const { return m_tree.file("common/platform/setting/LanguageSetting.json"); }
    void writeSetting(const std::string& content) { m_tree.write("common/platform/setting/LanguageSetting.json", content); }
    std::string setting() const { return kelto::testing::readFile(settingFile()); }
    int curLanguageInFile() const
    {
        // Reads the file and not the manager. A missing or non-numeric value gives -1, which
        // cannot be mistaken for the index 0.
        return QJsonDocument::fromJson(QByteArray::fromStdString(setting())).object().value("CurLanguage").toInt(-1);
    }

    // Starts a manager and expects the given configuration errors, in order.
    void init(CfunLanguageManager& manager, const QStringList& errors = {})
    {
        // One click per expected error is queued before the start, because the dialogs come up
        // while manager.init() runs. With no errors given, the count check demands that no dialog
        // appeared.
        ScriptedAnswerer answers;
        for (int i = 0; i < errors.size(); ++i)
            answers.push(ScriptedAnswerer::click("pushButton_cancel"));
        manager.init();
        // Guards the at(i) calls below. A failed ASSERT leaves this helper but not the calling
        // test, which goes on with its own checks.
        ASSERT_EQ(answers.records().size(), errors.size());
        for (int i = 0; i < errors.size(); ++i) {
            EXPECT_TRUE(answers.records().at(i).texts.contains("confing Error"));
            EXPECT_TRUE(answers.records().at(i).texts.contains(errors.at(i)))
                << answers.records().at(i).texts.join(" | ").toStdString();
        }
    }

    TempDir m_tree;

private:
    QString m_previousAppDir;
};

TEST_F(LanguageTree, StartsWithTheCurrentLanguageAndOffersEveryTranslatedOne)
{
    // Selects index 0, unlike the default setting, so that the Chinese translation is the one to
    // be installed.
    writeSetting(R"({"CurLanguage":0,"Language":[{"Tag":"zh_CN","ShowText":"简体中文"},{"Tag":"en_US","ShowText":"English"}]})");
    CfunLanguageManager manager;
    init(manager);
    EXPECT_EQ(manager.curLanguage(), "zh_CN");
    EXPECT_EQ(manager.localeSuffix(), "&locale=zh_CN");
    // The map leads from the tag to the text shown to the user, and it holds the language not in
    // use as well.
    EXPECT_EQ(manager.languages(), (QMap<QString, QString>{{"zh_CN", QString::fromUtf8("简体中文")}, {"en_US", "English"}}));
    EXPECT_EQ(manager.agreementPath(), QString::fromStdString(m_tree.file("common/corp/Licence_Draxel-zh_CN.txt")));
    EXPECT_EQ(translatedProbe(), chineseProbe);
}

TEST_F(LanguageTree, TheSecondLanguageCanBeTheCurrentOne)
{
    CfunLanguageManager manager;
    init(manager);
    EXPECT_EQ(manager.curLanguage(), "en_US");
    EXPECT_EQ(manager.localeSuffix(), "&locale=en_US");
    // The probe reads the same with no translation installed, so the proof of the choice lies in
    // the two checks above.
    EXPECT_EQ(translatedProbe(), "Request Error :");
}

struct BrokenSetting {
    const char* name;
    const char* content; // null: no setting file
};

// LanguageTree already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second Test base.
class BrokenSettingFile : public LanguageTree, public testing::WithParamInterface<BrokenSetting> {};

TEST_P(BrokenSettingFile, IsReportedAndInstallsNothing)
{
    // SetUp() has already written a good setting, so the null case must delete it. An empty string
    // is not null: it writes an empty file, which is a case of its own.
    if (GetParam().content)
        writeSetting(GetParam().content);
    else
        QFile::remove(QString::fromStdString(settingFile()));
    CfunLanguageManager manager;
    init(manager, {"Parse Language Setting File Error!"});
    // After a bad setting the manager stays completely empty; it does not fall back to some
    // default language.
    EXPECT_TRUE(manager.curLanguage().isEmpty());
    EXPECT_TRUE(manager.languages().isEmpty());
    EXPECT_TRUE(manager.localeSuffix().isEmpty());
    EXPECT_TRUE(manager.agreementPath().isEmpty());
    EXPECT_EQ(translatedProbe(), "Request Error :");
}

// The cases range from unreadable files to valid JSON with unusable values. With two languages the
// usable indexes are 0 and 1, so 2 is already outside. A missing or null CurLanguage must be
// refused explicitly, since a plain conversion to a number would turn it into 0 and quietly select
// the first language.
INSTANTIATE_TEST_SUITE_P(
    Start, BrokenSettingFile,
    testing::Values(BrokenSetting{"Missing", nullptr},
                    BrokenSetting{"NotJson", "{\"CurLanguage\":0,"},
                    BrokenSetting{"Empty", ""},
                    BrokenSetting{"NoCurLanguage", R"({"Language":[{"Tag":"zh_CN","ShowText":"x"}]})"},
                    BrokenSetting{"NullCurLanguage", R"({"CurLanguage":null,"Language":[{"Tag":"zh_CN"}]})"},
                    BrokenSetting{"IndexEqualsCount", R"({"CurLanguage":2,"Language":[{"Tag":"zh_CN"},{"Tag":"en_US"}]})"},
                    BrokenSetting{"NegativeIndex", R"({"CurLanguage":-1,"Language":[{"Tag":"zh_CN"}]})"},
                    BrokenSetting{"LanguagesNoArray", R"({"CurLanguage":0,"Language":{"Tag":"zh_CN"}})"},
                    BrokenSetting{"TopLevelArray", R"([{"CurLanguage":0}])"}),
    CaseName());

TEST_F(LanguageTree, ALanguageWithoutTranslationIsNotOffered)
{
    // The tree holds no translation for fr_FR. As it is not the current language, it is left out
    // without a dialog.
    writeSetting(R"({"CurLanguage":0,"Language":[{"Tag":"zh_CN","ShowText":"中文"},{"Tag":"fr_FR","ShowText":"Français"}]})");
    CfunLanguageManager manager;
    init(manager);
    EXPECT_EQ(manager.languages().keys(), QStringList({"zh_CN"}));
    EXPECT_EQ(manager.curLanguage(), "zh_CN");
}

TEST_F(LanguageTree, ACurrentLanguageWithoutTranslationIsReported)
{
    // The index counts the entries of the file, including those without a translation, so 1 means
    // fr_FR here and not an entry of the shortened list.
    writeSetting(R"({"CurLanguage":1,"Language":[{"Tag":"zh_CN","ShowText":"中文"},{"Tag":"fr_FR","ShowText":"Français"}]})");
    CfunLanguageManager manager;
    init(manager, {"Language File Not Exist!"});
    // The usable language is still offered, although none is current and no translation is
    // installed. A user can therefore still switch to it.
    EXPECT_EQ(manager.languages().keys(), QStringList({"zh_CN"}));
    EXPECT_TRUE(manager.curLanguage().isEmpty());
    EXPECT_EQ(translatedProbe(), "Request Error :");
}

TEST_F(LanguageTree, SwitchingToAnOfferedLanguageInstallsAndSavesIt)
{
    CfunLanguageManager manager;
    init(manager);
    // The switch has to start from the other language, or the checks after it would prove nothing.
    ASSERT_EQ(manager.curLanguage(), "en_US");
    EXPECT_TRUE(manager.switchLanguage("zh_CN"));
    EXPECT_EQ(manager.curLanguage(), "zh_CN");
    EXPECT_EQ(manager.localeSuffix(), "&locale=zh_CN");
    EXPECT_EQ(manager.agreementPath(), QString::fromStdString(m_tree.file("common/corp/Licence_Draxel-zh_CN.txt")));
    EXPECT_EQ(translatedProbe(), chineseProbe);
    // The file stores the position and not the tag: zh_CN is entry 0 of twoLanguages.
    EXPECT_EQ(curLanguageInFile(), 0);
    const QJsonObject saved = QJsonDocument::fromJson(QByteArray::fromStdString(setting())).object();
    // Saving must change CurLanguage alone and leave the list of languages as it was.
    EXPECT_EQ(saved.value("Language"), QJsonDocument::fromJson(twoLanguages).object().value("Language"));

    // A second manager reads the file anew, which shows that the choice lasts beyond the first
    // one.
    CfunLanguageManager restarted;
    init(restarted);
    EXPECT_EQ(restarted.curLanguage(), "zh_CN");
}

TEST_F(LanguageTree, SwitchingToALanguageNotOfferedChangesNothing)
{
    CfunLanguageManager manager;
    init(manager);
    const std::string before = setting();
    // An unknown tag, an empty one, and an offered one in the wrong letter case. Tags are matched
    // exactly, so "ZH_CN" is refused as well.
    for (const char* tag : {"fr_FR", "", "ZH_CN"}) {
        SCOPED_TRACE(tag);
        EXPECT_FALSE(manager.switchLanguage(tag));
        EXPECT_EQ(manager.curLanguage(), "en_US");
        EXPECT_EQ(manager.localeSuffix(), "&locale=en_US");
        // Compares the whole text of the file, so even a rewrite with other spacing would show.
        EXPECT_EQ(setting(), before);
    }
}

TEST_F(LanguageTree, ATranslationThatDoesNotLoadKeepsTheLanguageInUse)
{
    writeSetting(R"({"CurLanguage":0,"Language":[{"Tag":"zh_CN","ShowText":"中文"},{"Tag":"en_US","ShowText":"English"}]})");
    CfunLanguageManager manager;
    init(manager);
    ASSERT_EQ(translatedProbe(), chineseProbe);
    // The file is damaged after init(), when en_US is already on offer. The switch therefore
    // passes the check of the tag and fails at loading.
    m_tree.write("common/platform/bin/Skins/Vellumhub/Langue/Vellumhub-en_US.qm", "not a translation");
    const std::string before = setting();
    ScriptedAnswerer answers;
    // The failure is reported in a dialog during the switch, so its answer has to be waiting
    // beforehand.
    answers.push(ScriptedAnswerer::click("pushButton_cancel"));
    EXPECT_FALSE(manager.switchLanguage("en_US"));
    // Told in the language still in use.
    ASSERT_EQ(answers.records().size(), 1);
    EXPECT_TRUE(answers.records().at(0).texts.contains(
        QCoreApplication::translate("CfunLanguageManager", "Install Translator Fail!")))
        << answers.records().at(0).texts.join(" | ").toStdString();
    EXPECT_EQ(manager.curLanguage(), "zh_CN");
    // The old translation must still be active after the failed attempt; removing it before the
    // new one has loaded would leave the program untranslated.
    EXPECT_EQ(translatedProbe(), chineseProbe);
    EXPECT_EQ(setting(), before);
}

TEST_F(LanguageTree, ASwitchThatCannotBeSavedStillSwitches)
{
    CfunLanguageManager manager;
    init(manager);
    // Without the file there is nothing to update. The switch still takes effect for the running
    // program and returns true, and no new file is created.
    QFile::remove(QString::fromStdString(settingFile()));
    EXPECT_TRUE(manager.switchLanguage("zh_CN"));
    EXPECT_EQ(manager.curLanguage(), "zh_CN");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(settingFile())));
}

TEST(LanguageFiles, FixedNamesAreFoundInAnyLetterCase)
{
    // Builds its own tree, because the fixture would write the files under their usual spelling.
    // Here the setting file, the skin folders and the corp folder differ in letter case, which
    // matters on file systems that tell cases apart.
    TempDir tree;
    tree.write("common/platform/setting/languagesetting.JSON", R"({"CurLanguage":0,"Language":[{"Tag":"zh_CN","ShowText":"中文"}]})");
    tree.write("common/platform/bin/skins/VELLUMHUB/langue/Vellumhub-zh_CN.qm",
               kelto::testing::readFile(kelto::testing::stageDir()
                                        + "/common/platform/bin/Skins/Vellumhub/Langue/Vellumhub-zh_CN.qm"));
    tree.write("common/Corp/Licence_Draxel-zh_CN.txt", "text");
    const QString previous = SessionStore::instance()->getAppDir();
    SessionStore::instance()->setAppDir(QString::fromStdString(tree.file("common/platform/bin")));
    {
        // The block ends the manager's life while the tree and the folder setting are still in
        // place.
        CfunLanguageManager manager;
        manager.init();
        EXPECT_EQ(manager.curLanguage(), "zh_CN");
        EXPECT_EQ(translatedProbe(), chineseProbe);
        // The path carries the spelling found on disk, "Corp", and not the usual one.
        EXPECT_EQ(manager.agreementPath(), QString::fromStdString(tree.file("common/Corp/Licence_Draxel-zh_CN.txt")));
    }
    // Reached after failed checks too, since the block above uses EXPECT and not ASSERT.
    SessionStore::instance()->setAppDir(previous);
}

struct AgreementCase {
    const char* name;
    const char* programFolder;
    const char* tag;
    const char* path;
};

class AgreementPath : public testing::TestWithParam<AgreementCase> {};

TEST_P(AgreementPath, LiesInCorpTwoFoldersAboveTheProgram)
{
    const QString previous = SessionStore::instance()->getAppDir();
    SessionStore::instance()->setAppDir(GetParam().programFolder);
    CfunLanguageManager manager;
    // Called without init(): the path depends on the program folder and the tag, and the agreement
    // file does not have to exist.
    manager.updateAgreementPath(GetParam().tag);
    EXPECT_EQ(manager.agreementPath(), GetParam().path);
    SessionStore::instance()->setAppDir(previous);
}

// Two folders are dropped from the end and corp is added: "C:/A/B/bin" leads to "C:/A" and then to
// "C:/A/corp". Backslashes come out as slashes. A lone "bin" has no parent to drop, so corp is
// placed below it.
INSTANTIATE_TEST_SUITE_P(
    Paths, AgreementPath,
    testing::Values(AgreementCase{"Windows", "C:/A/B/bin", "zh", "C:/A/corp/Licence_Draxel-zh.txt"},
                    AgreementCase{"Backslashes", "C:\\A\\B\\bin", "zh", "C:/A/corp/Licence_Draxel-zh.txt"},
                    AgreementCase{"Installed", "/opt/kelto/common/platform/bin", "en_US",
                                  "/opt/kelto/common/corp/Licence_Draxel-en_US.txt"},
                    AgreementCase{"OneFolder", "bin", "zh_CN", "bin/corp/Licence_Draxel-zh_CN.txt"}),
    CaseName());

TEST(LocaleSuffix, PercentEncodesTheTag)
{
    CfunLanguageManager manager;
    manager.updateLocaleSuffix("zh_CN");
    EXPECT_EQ(manager.localeSuffix(), "&locale=zh_CN");
    // The suffix is appended to a query string, so characters with a meaning there must be
    // encoded. Otherwise the "&x=1" in the tag would become a parameter of its own and "#" would
    // end the query.
    manager.updateLocaleSuffix("zh CN&x=1#");
    EXPECT_EQ(manager.localeSuffix(), "&locale=zh%20CN%26x%3D1%23");
}

TEST_F(LanguageTree, TheStagedTreeOffersItsTranslationsAndAgreements)
{
    // Replaces the temporary folder set by SetUp() with the staged tree, so this test checks the
    // delivered files themselves. TearDown() restores the folder from before both.
    SessionStore::instance()->setAppDir(QString::fromStdString(kelto::testing::stageDir() + "/common/platform/bin"));
    CfunLanguageManager manager;
    init(manager);
    // QMap returns its keys sorted, so en_US comes first whatever the order in the setting file.
    EXPECT_EQ(manager.languages().keys(), QStringList({"en_US", "zh_CN"}));
    for (const QString& tag : manager.languages().keys()) {
        // Sets the path for a tag without switching the language, which lets one manager visit
        // both agreements.
        manager.updateAgreementPath(tag);
        QFile agreement(manager.agreementPath());
        ASSERT_TRUE(agreement.open(QIODevice::ReadOnly)) << agreement.fileName().toStdString();
        // The mark has to be the first three bytes of the file, so it is checked on the raw bytes
        // before any decoding.
        EXPECT_TRUE(agreement.read(3) == "\xEF\xBB\xBF") << "UTF-8 with a byte-order mark";
    }
}

} // namespace
