/*
 * Runs the locale classes against a temporary installation: a registry store, a locale file and,
 * where needed, a language file, with the Windows folders set through environment variables. The
 * first table checks how locale files are read, and single tests cover language ids, path limits
 * and the module's folder. The later fixtures check which resources answer while a language file
 * is loaded, after it is released and when it cannot be used. The language record and the resource
 * chain are shared by all tests in the program, so tests set or check them explicitly.
 */
#include "shared/locale/KeltoLocale.h"
#include "shared/locale/KeltoLocaleEx.h"
#include "shared/locale/LocaleLanguage.h"
#include "shared/locale/ModuleResources.h"

#include "platform/win/ModulePath.h"
#include "platform/win/RegistryStore.h"

#include "testing/ScopedEnvironment.h"
#include "testing/TableRow.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using kelto::testing::operator<<;
using kelto::testing::ScopedEnvironment;
using kelto::win::RegistryRoot;

const std::string kTempInstall = "(temp)";

// An installed tree in a temporary folder: the registry store of the test,
// HKLM "Software\Kelto" as the installer writes it, and the locale file.
class InstalledTree {
public:
    // The system folder is left without a value of its own; the table then expects it below the
    // Windows folder, as "/win/system32/".
    InstalledTree()
        : m_environment({{"KELTO_REGISTRY_DIR", m_folder.file("registry")},
                         {"KELTO_WINDOWS_DIR", "/win"},
                         {"KELTO_SYSTEM_DIR", std::nullopt}})
    {
    }

    const kelto::testing::TempDir& folder() const { return m_folder; }

    // A value passed as nullopt is not written, which lets a test leave one of the two out. The
    // key's capitals differ from those in KeltoLocale::kRegistryKey, so these tests also need a
    // lookup that ignores case.
    void writeRegistry(const std::optional<std::string>& installDir, const std::optional<std::string>& localeFile)
    {
        kelto::win::RegistryStore store;
        if (installDir)
            store.setValue(RegistryRoot::LocalMachine, "SOFTWARE\\Kelto", "InstallDir", *installDir);
        if (localeFile)
            store.setValue(RegistryRoot::LocalMachine, "SOFTWARE\\Kelto", "LocaleFile", *localeFile);
    }

    // The locale file at "Local/Local.xml", named in the registry with the
    // installation folder given (kTempInstall: the temporary folder itself).
    void install(const std::string& localeXml, const std::string& installDir = kTempInstall)
    {
        const std::string file = m_folder.write("Local/Local.xml", localeXml);
        writeRegistry(installDir == kTempInstall ? m_folder.path() : installDir, file);
    }

private:
    // Has to be declared before the environment, whose initializer asks it for the registry
    // folder; it is also destroyed after it.
    kelto::testing::TempDir m_folder;
    ScopedEnvironment m_environment;
};

// One locale file with the settings it is read under and the results expected from Init and the
// path getters.
struct LocaleRow {
    std::string name;
    std::string localeXml;
    bool initResult;
    std::string resourceDllPath;
    std::string configPath;
    std::string installDir;
    std::string cadName;
    // Variables that replace the tree's own for this row.
    ScopedEnvironment::Values environment;
};

// Supplies defaults, so that a row names only what differs from an AutoCAD locale in the temporary
// folder.
LocaleRow row(std::string name, std::string localeXml, bool initResult, std::string resourceDllPath,
              std::string configPath = "", std::string installDir = kTempInstall, std::string cadName = "autocad",
              ScopedEnvironment::Values environment = {})
{
    return {std::move(name), std::move(localeXml), initResult, std::move(resourceDllPath), std::move(configPath),
            std::move(installDir), std::move(cadName), std::move(environment)};
}

class LocaleFile : public ::testing::TestWithParam<LocaleRow> {};

TEST_P(LocaleFile, IsReadAsTheLocaleSays)
{
    InstalledTree tree;
    // Created after the tree so that the row's variables win over the tree's, and destroyed before
    // it so that the two are undone in reverse order.
    const ScopedEnvironment environment(GetParam().environment);
    tree.install(GetParam().localeXml, GetParam().installDir);
    KeltoLocale locale;
    EXPECT_EQ(locale.Init(GetParam().cadName, 1), GetParam().initResult);
    EXPECT_EQ(locale.resourceDllPath(), GetParam().resourceDllPath);
    EXPECT_EQ(locale.configPath(), GetParam().configPath);
    // The paths in the table lead to no language file, so nothing is loaded even in the rows where
    // Init succeeds.
    EXPECT_EQ(locale.resourceDll(), nullptr);
}

// Wraps the given elements in a locale file whose language is english. Its address also serves
// below to find the test program's own path.
std::string local(const std::string& inside)
{
    return "<local><language>english</language>" + inside + "</local>";
}

// Entries apply in order until one fails: with resdll, version and configpath, the first is kept,
// the second fails and the third is never reached. Text ahead of resdll in the CAD element fails
// before anything is applied, while blanks between elements do no harm. Macros are replaced by
// plain text substitution: "C:\App\" followed by "\lang" keeps both separators, and "$(%install%)"
// stays as written because its case differs. The first matching element wins wherever a name is
// repeated.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocaleFile,
    ::testing::Values(
        row("RootInCapitalsIsAccepted",
                  "<LOCAL><Language>english</Language><ENGLISH resdll=\"a\"/></LOCAL>", true, "a"),
        row("RootLocaleIsRefused", "<locale><language>english</language><english resdll=\"a\"/></locale>",
                  false, ""),
        row("OnlyTheFirstLanguageCounts",
                  "<local><language>english</language><language>chinese</language>"
                  "<chinese resdll=\"zh\"/><english resdll=\"en\"/></local>",
                  true, "en"),
        row("ResDllInMixedCaseIsApplied", local("<english ResDll=\"a\" ConfigPath=\"c\"/>"), true, "a", "c"),
        row("AnUnknownAttributeFailsAndKeepsWhatCameBefore",
                  local("<english resdll=\"a\" version=\"1\" configpath=\"c\"/>"), false, "a"),
        row("ACommentInTheCadElementFails",
                  local("<english><autocad><resdll>a</resdll><!-- note --></autocad></english>"), false, "a"),
        row("WhitespaceInTheCadElementDoesNot",
                  local("\n  <english>\n    <autocad>\n      <resdll> a </resdll>\n    </autocad>\n  </english>\n"),
                  true, "a"),
        row("TheCadElementOverridesTheLanguageElement",
                  local("<english resdll=\"lang\"><solidworks><resdll>sw</resdll></solidworks>"
                        "<autocad><resdll>acad</resdll></autocad><autocad><resdll>second</resdll></autocad></english>"),
                  true, "acad"),
        row("OtherCadNameTakesItsOwnElement",
                  local("<english resdll=\"lang\"><autocad><resdll>acad</resdll></autocad>"
                        "<SolidWorks><resdll>sw</resdll></SolidWorks></english>"),
                  true, "sw", "", kTempInstall, "solidworks"),
        row("NoLanguageElementAppliesNothing", local("<chinese resdll=\"zh\"/>"), true, ""),
        row("NoCadElementKeepsTheAttributes", local("<english resdll=\"a\"><other/></english>"), true, "a"),
        row("InstallFolderKeepsItsSeparatorAndTheValueFollowsAsWritten",
                  local("<english resdll=\"$(%Install%)\\lang\\res.dll\"/>"), true, "C:\\App\\\\lang\\res.dll", "",
                  "C:\\App\\"),
        row("InstallFolderWithoutSeparatorGetsOne", local("<english resdll=\"$(%Install%)res.json\"/>"), true,
                  "/opt/App/res.json", "", "/opt/App"),
        row("InstallFolderEndingInSlashIsKept", local("<english resdll=\"$(%Install%)res.json\"/>"), true,
                  "/opt/App/res.json", "", "/opt/App/"),
        row("EveryMacroAtEveryOccurrenceWithExactCase",
                  local("<english resdll=\"$(%Install%)a|$(%Install%)b|$(%install%)\""
                        " configpath=\"$(%Windows%)fonts|$(%System32%)drivers|$(%Windows%)\"/>"),
                  true, "/i/a|/i/b|$(%install%)", "/win/fonts|/win/system32/drivers|/win/", "/i/"),
        row("WindowsFoldersWithTheirSeparator", local("<english configpath=\"$(%Windows%)x|$(%System32%)y\"/>"),
                  true, "", "/w/x|/s/y", kTempInstall, "autocad",
                  {{"KELTO_WINDOWS_DIR", "/w/"}, {"KELTO_SYSTEM_DIR", "/s/"}}),
        row("WindowsFoldersWithoutTheirSeparator",
                  local("<english configpath=\"$(%Windows%)x|$(%System32%)y\"/>"), true, "", "/w/x|/s/y",
                  kTempInstall, "autocad", {{"KELTO_WINDOWS_DIR", "/w"}, {"KELTO_SYSTEM_DIR", "/s"}}),
        row("MalformedFileFails", "<local><language>english</language>", false, ""),
        row("CadElementTextFails", local("<english><autocad>text<resdll>a</resdll></autocad></english>"), false,
                  "")),
    kelto::testing::CaseName());

// Checks both the numbers stored and the notice language packed from them. In the fourth case "1a
// zz" stops at the blank and gives 0x1A, and -1 shifted by 10 bits leaves 0xFC00 in the low half,
// which makes 0xFC1A. The last case saturates both ids, so all 16 bits are set.
TEST(KeltoLocale, WindowsLanguageIdsAreHexadecimal)
{
    InstalledTree tree;
    kelto::locale::LocaleLanguage& language = kelto::locale::localeLanguage();
    struct Case {
        std::string langId, subLangId;
        int language, subLanguage;
        unsigned notice;
    };
    for (const Case& expected : {Case{"09", "01", 0x09, 0x01, 0x0409}, Case{"0x804", "2", 0x804, 0x2, 0x0804}, Case{"0x4", "0x3", 0x4, 0x3, 0x0C04},
                                 Case{" 1a zz", "-1", 0x1A, -1, 0xFC1A}, Case{"zz", "", 0, 0, 0},
                                 Case{"FFFFFFFFFF", "80000000", INT32_MAX, INT32_MAX, 0xFFFF}}) {
        tree.install(local("<english win_langid=\"" + expected.langId + "\" win_sublangid=\"" + expected.subLangId
                           + "\"/>"));
        // Starting from 7 shows that the zeros expected for "zz" and an empty value were written
        // by this reading and not left from before.
        language.languageId = language.subLanguageId = 7;
        KeltoLocale locale;
        EXPECT_TRUE(locale.Init("autocad", 1));
        EXPECT_EQ(language.languageId, expected.language) << expected.langId;
        EXPECT_EQ(language.subLanguageId, expected.subLanguage) << expected.subLangId;
        EXPECT_EQ(kelto::locale::noticeLanguage(), expected.notice) << expected.langId;
    }
}

TEST(KeltoLocale, TheLanguageNameIsKeptIntoTheNextParse)
{
    InstalledTree tree;
    const std::string first = tree.folder().write(
        "first.xml", "<local><language>chinese</language><chinese resdll=\"zh\"/></local>");
    // It has no language entry and puts english first, so only a remembered name can lead to
    // "zh2".
    const std::string second = tree.folder().write(
        "second.xml", "<local><english resdll=\"en\"/><chinese resdll=\"zh2\"/></local>");
    KeltoLocale firstLocale;
    ASSERT_TRUE(firstLocale.LoadFromFile(first));
    // A separate object shows that the name is remembered outside the locale that read it.
    KeltoLocale secondLocale;
    EXPECT_TRUE(secondLocale.LoadFromFile(second));
    EXPECT_EQ(secondLocale.resourceDllPath(), "zh2");
    EXPECT_EQ(kelto::locale::localeLanguage().currentLanguageName, "chinese");
}

TEST(KeltoLocale, RegistryValuesOverTheBufferFailTheLookup)
{
    InstalledTree tree;
    // One slash and 258 letters make 259 characters, exactly kMaxPathCharacters.
    const std::string longest = "/" + std::string(258, 'a');
    tree.writeRegistry("/opt/App", longest);
    KeltoLocale fits;
    // The result is not checked because no file exists at this path; the test is about the lookup,
    // which keeps both values.
    fits.Init("autocad", 1);
    EXPECT_EQ(fits.GetLocaleFile(), longest);
    EXPECT_EQ(fits.GetInstallDir(), "/opt/App/");

    // With 260 characters the lookup fails as a whole: the installation folder is short enough but
    // comes back empty too.
    tree.writeRegistry("/opt/App", longest + "a");
    KeltoLocale tooLong;
    EXPECT_FALSE(tooLong.Init("autocad", 1));
    EXPECT_EQ(tooLong.GetLocaleFile(), "");
    EXPECT_EQ(tooLong.GetInstallDir(), "");

    // Characters, not bytes: 259 Chinese characters still fit.
    std::string chinese;
    // Each character takes three bytes in UTF-8, so the value is 777 bytes long and still within
    // the limit.
    for (int count = 0; count < 259; ++count)
        chinese += "\xE4\xB8\xAD";
    tree.writeRegistry("/opt/App", chinese);
    KeltoLocale wide;
    wide.Init("autocad", 1);
    EXPECT_EQ(wide.GetLocaleFile(), chinese);
    // The closing separator counts: 259 letters and a slash are 260 characters, and a short locale
    // file path does not help.
    tree.writeRegistry(std::string(259, 'b') + "/", "/x");
    KeltoLocale longInstall;
    EXPECT_FALSE(longInstall.Init("autocad", 1));
    EXPECT_EQ(longInstall.GetInstallDir(), "");
}

// Both values are required. The second half names a readable locale file that uses no macro, and
// Init still fails for want of the installation folder.
TEST(KeltoLocale, MissingRegistryValuesFailInit)
{
    InstalledTree tree;
    KeltoLocale none;
    EXPECT_FALSE(none.Init("autocad", 1));
    tree.writeRegistry(std::nullopt, tree.folder().write("Local/Local.xml", local("<english/>")));
    KeltoLocale onlyLocaleFile;
    EXPECT_FALSE(onlyLocaleFile.Init("autocad", 1));
    EXPECT_EQ(onlyLocaleFile.GetLocaleFile(), "");
}

TEST(KeltoLocale, TheModuleFolderHoldsTheLocaleFile)
{
    InstalledTree tree;
    // The address of a function in this program leads to the program's own file, the module that
    // the locale is linked into here.
    const std::string program = kelto::win::modulePath(reinterpret_cast<const void*>(&local));
    // Adding 1 keeps the separator, since GetInstallDir returns the folder with it.
    const std::string folder = program.substr(0, program.rfind('/') + 1);
    KeltoLocale locale;
    // Succeeds without a locale file being there: the paths are put together from the module's
    // folder and not checked.
    EXPECT_TRUE(locale.ReadPathsFromModule());
    EXPECT_EQ(locale.GetInstallDir(), folder);
    EXPECT_EQ(locale.GetLocaleFile(), folder + "local/local.xml");
    KeltoLocale fromInit;
    // Passing 0 takes the paths from the module's folder. Init fails because no locale file can be
    // read there, yet the path found stays available.
    EXPECT_FALSE(fromInit.Init("autocad", 0));
    EXPECT_EQ(fromInit.GetLocaleFile(), folder + "local/local.xml");
}

// A locale whose language file holds string 829 and menu 241 in English.
class LanguageFileTest : public ::testing::Test {
protected:
    // The locale file spells the path "LANG/res.EN.json" while the file is "lang/Res.en.json", so
    // loading works only if the path is resolved without regard to case. The language file holds
    // just one string and one menu, which leaves other ids to the module's own resources.
    void SetUp() override
    {
        m_tree.folder().write("lang/Res.en.json",
                              "{\"format\": \"KeltoResources 1\", \"strings\": {\"829\": \"english %s\"},"
                              " \"menus\": {\"241\": [{\"text\": \"Commands\", \"items\": []}]}}");
        m_tree.install(local("<english><autocad><resdll>$(%Install%)LANG/res.EN.json</resdll></autocad></english>"));
    }
    // Runs after the test's local objects are gone. A pointer left in the chain would then lead to
    // a freed file and reach the next test, since the chain is shared.
    void TearDown() override { EXPECT_EQ(kelto::locale::moduleResourceChain().languageFile(), nullptr); }

    InstalledTree m_tree;
};

TEST_F(LanguageFileTest, LoadedFileAnswersTheModuleFirstUntilFreed)
{
    kelto::locale::ResourceChain& chain = kelto::locale::moduleResourceChain();
    KeltoLocale locale;
    ASSERT_TRUE(locale.Init("autocad", 1));
    ASSERT_NE(locale.resourceDll(), nullptr);
    EXPECT_EQ(chain.languageFile(), locale.resourceDll());
    EXPECT_EQ(*chain.string(829), "english %s");
    EXPECT_EQ(chain.menu(241)->at(0).text, "Commands");
    // The language file lacks 890, so the module's own text answers although a language file is in
    // place.
    EXPECT_EQ(*chain.string(890), "更新标题栏信息失败");
    locale.RestoreResourceHandle();
    EXPECT_EQ(*chain.string(829), "\n没有找到名称为%s的块引用");
    EXPECT_EQ(chain.menu(241)->at(0).text, "QOXPLM常用命令");
    // Init works again after a restore and puts the language file back in front.
    EXPECT_TRUE(locale.Init("autocad", 1));
    EXPECT_EQ(*chain.string(829), "english %s");
    // Freeing without a restore has to take the file out of the chain as well, because the chain
    // holds only a plain pointer to it.
    locale.FreeResourceDll();
    EXPECT_EQ(locale.resourceDll(), nullptr);
    EXPECT_EQ(*chain.string(829), "\n没有找到名称为%s的块引用");
}

// At the second Init the chain already holds a language file. If that were saved as the state to
// return to, the restore would bring back a language file instead of the module's own resources.
TEST_F(LanguageFileTest, ASecondInitStillRestoresTheModuleResources)
{
    KeltoLocale locale;
    ASSERT_TRUE(locale.Init("autocad", 1));
    ASSERT_TRUE(locale.Init("autocad", 1));
    locale.RestoreResourceHandle();
    EXPECT_EQ(kelto::locale::moduleResourceChain().languageFile(), nullptr);
}

// The locale is destroyed while its file is still in the chain, with no restore or free before it.
// The lookup afterwards would read freed memory if the destructor left the pointer behind.
TEST_F(LanguageFileTest, DestroyingTheLocaleLeavesNoFreedFileInTheChain)
{
    auto locale = std::make_unique<KeltoLocale>();
    ASSERT_TRUE(locale->Init("autocad", 1));
    locale.reset();
    EXPECT_EQ(*kelto::locale::moduleResourceChain().string(829), "\n没有找到名称为%s的块引用");
}

TEST_F(LanguageFileTest, DraftlinkLocaleAnswersStringsFromTheFileThenFromItsOwnTable)
{
    // A local object is used instead of Instance(), so that no file loaded by another test is
    // still held.
    KeltoLocaleEx locale;
    ASSERT_TRUE(locale.Init("autocad", 1));
    ASSERT_NE(locale.resourceDll(), nullptr);
    // This class leaves the chain alone, so its strings can come only from GetString.
    EXPECT_EQ(kelto::locale::moduleResourceChain().languageFile(), nullptr);
    EXPECT_EQ(locale.GetString(829), "english %s");
    // Each stage of the lookup is covered: 829 is in the language file, 826 only in the module's
    // own table, and 1 in neither.
    EXPECT_EQ(locale.GetString(826), "\n对象打开错误！");
    EXPECT_EQ(locale.GetString(1), "");
    locale.RestoreResourceHandle();
    EXPECT_EQ(locale.resourceDll(), nullptr);
    EXPECT_EQ(locale.GetString(829), "\n没有找到名称为%s的块引用");
}

struct MissingLanguageRow {
    std::string name;
    std::string languageFile;  // written at lang/Res.en.json unless empty
};

class MissingLanguageFile : public ::testing::TestWithParam<MissingLanguageRow> {};

// Init has to succeed in each row because the locale file itself is good. Both classes are tried:
// one must answer from its own table, the other must leave the chain without a language file.
TEST_P(MissingLanguageFile, CountsAsALibraryThatDidNotLoad)
{
    InstalledTree tree;
    if (!GetParam().languageFile.empty())
        tree.folder().write("lang/Res.en.json", GetParam().languageFile);
    tree.install(local("<english><autocad><resdll>$(%Install%)lang/Res.en.json</resdll></autocad></english>"));
    KeltoLocaleEx locale;
    EXPECT_TRUE(locale.Init("autocad", 1));
    EXPECT_EQ(locale.resourceDll(), nullptr);
    EXPECT_EQ(locale.GetString(829), "\n没有找到名称为%s的块引用");
    KeltoLocale plain;
    EXPECT_TRUE(plain.Init("autocad", 1));
    EXPECT_EQ(kelto::locale::moduleResourceChain().languageFile(), nullptr);
}

// The rows fail at different steps: there is no file to read, the JSON breaks off, the bytes are
// not JSON at all, and the JSON is sound but its format differs. The program's first bytes are
// written as two literals because the "E" would otherwise be read as a further digit of the
// hexadecimal escape.
INSTANTIATE_TEST_SUITE_P(
    Files, MissingLanguageFile,
    ::testing::Values(MissingLanguageRow{"Missing", ""},
                      MissingLanguageRow{"Malformed", "{\"format\": \"KeltoResources 1\", "},
                      MissingLanguageRow{"AProgramInstead", "\x7F" "ELF\x02\x01\x01"},
                      MissingLanguageRow{"OtherFormat", "{\"format\": \"x\"}"}),
    kelto::testing::CaseName());

} // namespace
