/*
 * Tests how the setup writes, reads and removes registry entries, asks for disk space and runs
 * regsvr32. Writes mostly go through the QRegedit singleton and are checked with a fresh
 * RegistryStore, so a mistake shared by QRegedit's own reader and writer would still show. Both
 * find the store through KELTO_REGISTRY_DIR, which the fixture points into a temporary folder
 * before the test body runs. The regsvr32 tests extend that fixture: a separate program loads a
 * test module, and the key the module writes is then looked for in the same store.
 */
#include "installer/setup/files/QDiskSpace.h"
#include "installer/setup/files/QRegedit.h"
#include "installer/setup/files/QRegsvr32.h"
#include "platform/win/RegistryStore.h"
#include "testing/ScopedEnvironment.h"
#include "testing/TempDir.h"

#include "testing/HelperProcess.h"
#include "testing/WaitUntil.h"
#include "platform/win/Process.h"
#include <gtest/gtest.h>

#include <csignal>

#include <QDir>
#include <QFileInfo>

using kelto::testing::ScopedEnvironment;
using kelto::testing::TempDir;
using kelto::win::RegistryData;
using kelto::win::RegistryRoot;
using kelto::win::RegistryStatus;
using kelto::win::RegistryStore;

namespace {

// Ends in a backslash so that a component's path can be appended directly. The root is passed to
// the store separately and is not part of the text.
const char kUninstallKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// A registry store of its own for each test.
class RegeditTest : public ::testing::Test {
protected:
    // m_dir is declared before m_environment and is therefore already built when its path is asked
    // for here; the two members must keep that order. The "registry" folder is named but not
    // created, which the test of empty keys relies on.
    RegeditTest() : m_environment({{"KELTO_REGISTRY_DIR", m_dir.file("registry")}}) {}

    // Takes the full path with backslashes and SOFTWARE in front, unlike the paths handed to
    // QRegedit. Each status other than Ok becomes nullopt, so a missing value and a failed read
    // look the same to a test.
    std::optional<RegistryData> stored(const std::string& key, const std::string& name) const
    {
        RegistryData data;
        if (RegistryStore().readValue(RegistryRoot::LocalMachine, key, name, data) != RegistryStatus::Ok)
            return std::nullopt;
        return data;
    }
    // Asks for the key itself and is content with one that holds no value, whereas
    // QRegedit::keyExists wants a value somewhere below.
    bool storedKey(const std::string& key) const
    {
        return RegistryStore().keyExists(RegistryRoot::LocalMachine, key) == RegistryStatus::Ok;
    }

    const QRegedit& regedit = QRegedit::instance();
    TempDir m_dir;
    ScopedEnvironment m_environment;
};

// Sets only the key and the install folder, which is enough for tests about where an entry lies.
UninstallEntry entryAt(const QString& key)
{
    UninstallEntry entry;
    entry.key = key;
    entry.installDir = "C:/Kelto/";
    return entry;
}

UninstallEntry acad2018Entry()
{
    // Filled by position: the tests read the second field back as the install folder, the fourth
    // as DisplayName, the seventh as the component folder and the last as UninstallString. One
    // folder has backslashes and the other slashes, so a conversion of either would show.
    return {"MerrowKelto/KeltoAcad/KeltoAcad2018", "C:\\Kelto\\", "icon.ico", "Kelto AutoCAD 2018", "1.0.0",
            "Merrow", "C:/Kelto/plugin/acad/acad2018/", "Bootpad /uninstall"};
}

TEST_F(RegeditTest, InstallDirRoundTripsWithForwardSlashes)
{
    // The key comes with a slash and without SOFTWARE: writeInstallDir puts the prefix in front
    // and turns the slash round, but stores the folder with its backslashes as given.
    ASSERT_TRUE(regedit.writeInstallDir({"MerrowKelto/KeltoPlatform", "C:\\Kelto\\common\\platform\\"}));
    EXPECT_EQ(stored("SOFTWARE\\MerrowKelto\\KeltoPlatform", "InstallDir"),
              RegistryData(std::string("C:\\Kelto\\common\\platform\\")));
    QString text;
    // Reading takes a backslash in the key as well, and it is the reader that turns the separators
    // of the value into slashes.
    EXPECT_TRUE(regedit.readValue(text, "MerrowKelto\\KeltoPlatform", "InstallDir"));
    EXPECT_EQ(text, "C:/Kelto/common/platform/");

    // A missing value under an existing key sets the output to "error", while a missing key leaves
    // the output alone. Only the return value tells success in both cases.
    EXPECT_FALSE(regedit.readValue(text, "MerrowKelto/KeltoPlatform", "LocaleFile"));
    EXPECT_EQ(text, "error");
    text = "unchanged";
    EXPECT_FALSE(regedit.readValue(text, "MerrowKelto/Nothing", "InstallDir"));
    EXPECT_EQ(text, "unchanged");
}

TEST_F(RegeditTest, UninstallEntryIsReadBackByItsExactLevels)
{
    ASSERT_TRUE(regedit.writeUninstallEntry(acad2018Entry()));
    const std::string key = std::string(kUninstallKey) + "MerrowKelto\\KeltoAcad\\KeltoAcad2018";
    EXPECT_EQ(stored(key, "DisplayName"), RegistryData(std::string("Kelto AutoCAD 2018")));
    EXPECT_EQ(stored(key, "UninstallString"), RegistryData(std::string("Bootpad /uninstall")));

    QString installDir;
    QString componentDir;
    // Unlike readValue, this hands both folders back with the separators they were written with.
    ASSERT_TRUE(regedit.readInstalledInfo("MerrowKelto/KeltoAcad/KeltoAcad2018", installDir, componentDir));
    EXPECT_EQ(installDir, "C:\\Kelto\\");
    EXPECT_EQ(componentDir, "C:/Kelto/plugin/acad/acad2018/");
    // The levels of an uninstall entry are compared with their case, so "merrowkelto" does not
    // find "MerrowKelto"; keyExists, by contrast, ignores case.
    EXPECT_FALSE(regedit.readInstalledInfo("merrowkelto/KeltoAcad/KeltoAcad2018", installDir, componentDir));
    EXPECT_FALSE(regedit.readInstalledInfo("MerrowKelto/KeltoAcad/KeltoAcad2017", installDir, componentDir));

    // "KeltoAcad" exists, but not below "MerrowKelto".
    ASSERT_TRUE(regedit.removeUninstallEntry(entryAt("MerrowKelto/KeltoAcad")));
    // Puts the same last two levels below another parent and gives MerrowKelto a different child.
    // A lookup that matched level names without following the chain of parents would succeed here.
    ASSERT_TRUE(regedit.writeUninstallEntry(entryAt("Elsewhere/KeltoAcad/KeltoAcad2018")));
    ASSERT_TRUE(regedit.writeUninstallEntry(entryAt("MerrowKelto/KeltoPlatform")));
    EXPECT_FALSE(regedit.readInstalledInfo("MerrowKelto/KeltoAcad/KeltoAcad2018", installDir, componentDir));
}

TEST_F(RegeditTest, MissingInstalledFoldersReadAsError)
{
    // Written straight to the store to get an entry that has a name but neither of the two
    // folders.
    RegistryStore().setValue(RegistryRoot::LocalMachine, std::string(kUninstallKey) + "MerrowKelto", "DisplayName",
                             std::string("Kelto"));
    QString installDir;
    QString componentDir;
    // The key is there, so the call succeeds although both values are missing. A caller has to
    // look for the text "error" as well as at the result.
    ASSERT_TRUE(regedit.readInstalledInfo("MerrowKelto", installDir, componentDir));
    EXPECT_EQ(installDir, "error");
    EXPECT_EQ(componentDir, "error");
}

TEST_F(RegeditTest, KeyExistsWhenAValueLiesAtAnyDepth)
{
    EXPECT_FALSE(regedit.keyExists("SolidWorks"));
    // Three nested keys without a single value still count as not existing for
    // QRegedit::keyExists.
    RegistryStore().createKey(RegistryRoot::LocalMachine, "SOFTWARE\\SolidWorks\\Empty\\Deeper");
    EXPECT_FALSE(regedit.keyExists("SolidWorks"));
    // For a Dword the number 2 is stored and the text field is not used. The value lies four
    // levels down, yet it makes the upper keys exist, whatever case or separator they are asked
    // with.
    ASSERT_TRUE(regedit.setValue({"SolidWorks/Empty/Deeper/Deepest", "Version", RegistryValue::Dword, 2, "ignored"}));
    EXPECT_TRUE(regedit.keyExists("SolidWorks"));
    EXPECT_TRUE(regedit.keyExists("solidworks\\empty"));
    EXPECT_EQ(stored("SOFTWARE\\SolidWorks\\Empty\\Deeper\\Deepest", "Version"), RegistryData(std::uint32_t(2)));
}

TEST_F(RegeditTest, ArxKeysAndValuesComeAndGo)
{
    // A pair of parent path and key name; createKey and removeKey join the two into the full key
    // below.
    const WorkFilePair arx{"Autodesk/AutoCAD/R22.0/ACAD-1001:804/Applications", "KELTO_ARX"};
    const std::string key = "SOFTWARE\\Autodesk\\AutoCAD\\R22.0\\ACAD-1001:804\\Applications\\KELTO_ARX";
    const RegistryValue loader{QString::fromStdString(arx.first.toStdString()) + "/KELTO_ARX", "LOADER",
                               RegistryValue::String, 0, "C:/Kelto/plugin/acad/acad2018/Draftlink2018.arx"};
    const RegistryValue loadCtrls{loader.keyPath, "LOADCTRLS", RegistryValue::Dword, 2, {}};
    // Kind 7 is neither String nor Dword: setValue reports success for it but stores nothing.
    const RegistryValue otherKind{loader.keyPath, "Ignored", 7, 5, "ignored"};

    ASSERT_TRUE(regedit.createKey(arx));
    // Creating the key also gives it an empty default value, which is the value with the empty
    // name.
    EXPECT_EQ(stored(key, ""), RegistryData(std::string()));
    ASSERT_TRUE(regedit.setValue(loader));
    ASSERT_TRUE(regedit.setValue(loadCtrls));
    ASSERT_TRUE(regedit.setValue(otherKind));
    EXPECT_EQ(stored(key, "LOADCTRLS"), RegistryData(std::uint32_t(2)));
    EXPECT_FALSE(stored(key, "Ignored"));

    ASSERT_TRUE(regedit.removeValue(loader));
    EXPECT_FALSE(stored(key, "LOADER"));
    // Removing what is already gone counts as success, for values here and for keys at the end, so
    // a removal can be repeated.
    EXPECT_TRUE(regedit.removeValue(loader));
    ASSERT_TRUE(regedit.removeKey(arx));
    EXPECT_FALSE(storedKey(key));
    // Only the named key goes; its parent stays even though nothing is left in it.
    EXPECT_TRUE(storedKey("SOFTWARE\\Autodesk\\AutoCAD\\R22.0\\ACAD-1001:804\\Applications"));
    EXPECT_TRUE(regedit.removeKey(arx));
}

TEST_F(RegeditTest, RemovingAComponentKeyTakesItsSubkeys)
{
    ASSERT_TRUE(regedit.writeInstallDir({"MerrowKelto", "C:/Kelto/"}));
    ASSERT_TRUE(regedit.writeInstallDir({"MerrowKelto/KeltoAcad/KeltoAcad2018", "C:/Kelto/plugin/"}));
    ASSERT_TRUE(regedit.writeUninstallEntry(acad2018Entry()));
    // Clearing the top key must take KeltoAcad2018 three levels down with it. The uninstall
    // entries lie in a tree of their own and need the second call.
    ASSERT_TRUE(regedit.clearInstallDirKey({"MerrowKelto", "C:/Kelto/"}));
    ASSERT_TRUE(regedit.removeUninstallEntry(entryAt("MerrowKelto")));
    EXPECT_FALSE(storedKey("SOFTWARE\\MerrowKelto"));
    EXPECT_FALSE(storedKey(std::string(kUninstallKey) + "MerrowKelto"));
}

TEST_F(RegeditTest, EmptyKeysDoNothingAndSucceed)
{
    QString text = "unchanged";
    QString installDir = "unchanged";
    EXPECT_TRUE(regedit.writeInstallDir({"", "C:/Kelto/"}));
    EXPECT_TRUE(regedit.writeUninstallEntry(entryAt("")));
    EXPECT_TRUE(regedit.createKey({"", "KELTO_ARX"}));
    EXPECT_TRUE(regedit.setValue({"", "LOADER", RegistryValue::String, 0, "x"}));
    // Here the second half of the pair is empty: the call must not fall back to removing the
    // parent "Autodesk".
    EXPECT_TRUE(regedit.removeKey({"Autodesk", ""}));
    EXPECT_TRUE(regedit.readValue(text, "", "InstallDir"));
    // One variable serves as both outputs, since neither may be touched.
    EXPECT_TRUE(regedit.readInstalledInfo("", installDir, installDir));
    EXPECT_EQ(text, "unchanged");
    EXPECT_EQ(installDir, "unchanged");
    // Success alone would not show that nothing was written. The store's folder was never made, so
    // no call reached the point of writing.
    EXPECT_FALSE(QDir(QString::fromStdString(m_dir.file("registry"))).exists());
}

TEST_F(RegeditTest, AStoreThatCannotBeWrittenFailsTheWrites)
{
    // Made a file where the store's folder must be: even root cannot write there.
    m_dir.write("blocked", "a file");
    // Replaces the fixture's store path while this test runs; the path leads through a plain file,
    // so the folder cannot be created.
    ScopedEnvironment blocked({{"KELTO_REGISTRY_DIR", m_dir.file("blocked/registry")}});
    QString error;
    EXPECT_FALSE(regedit.writeInstallDir({"MerrowKelto/KeltoPlatform", "C:/Kelto/"}, &error));
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    EXPECT_FALSE(regedit.writeUninstallEntry(acad2018Entry(), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(regedit.setValue({"Autodesk/KELTO_ARX", "LOADCTRLS", RegistryValue::Dword, 2, {}}));
    // A store that cannot be opened reads as one without the key, not as an error.
    EXPECT_FALSE(regedit.keyExists("MerrowKelto"));
}

TEST_F(RegeditTest, DiskSpaceIsAskedOfTheNearestExistingFolder)
{
    double total = 0;
    double free = 0;
    // A relative path is refused, and both outputs are set to -1 so that the zeros they started
    // with cannot pass for an answer.
    EXPECT_FALSE(QDiskSpace::query("relative/folder", total, free));
    EXPECT_EQ(total, -1.0);
    EXPECT_EQ(free, -1.0);
    // None of the three folders exists, so the query has to climb to the temporary folder to find
    // a disk.
    ASSERT_TRUE(QDiskSpace::query(QString::fromStdString(m_dir.file("not/made/yet")), total, free));
    EXPECT_GT(total, 0.0);
    EXPECT_GE(free, 0.0);
    EXPECT_LE(free, total);
}

// Registration through the regsvr32 program with modules built for the test.
class Regsvr32Test : public RegeditTest {
protected:
    // Chooses the program that QRegsvr32 starts. The base class is built first, so the registry
    // folder is already set when a test runs the program.
    ScopedEnvironment m_program{{{"KELTO_REGSVR32", KELTO_REGSVR32_PROGRAM}}};
    // Must stay the same text as the key the registering module writes, or the checks below look
    // in the wrong place.
    const std::string m_registered = "SOFTWARE\\KeltoTest\\Registered";
};

TEST_F(Regsvr32Test, RegistersAndRemovesAModule)
{
    QString error;
    ASSERT_TRUE(QRegsvr32::instance().run({"/s", KELTO_TEST_REGISTERING_MODULE}, &error)) << error.toStdString();
    EXPECT_TRUE(storedKey(m_registered));
    // The module's unregister function deletes the parent "SOFTWARE\KeltoTest", and the key
    // checked next goes with it.
    ASSERT_TRUE(QRegsvr32::instance().run({"/u", "/s", KELTO_TEST_REGISTERING_MODULE}, &error)) << error.toStdString();
    EXPECT_FALSE(storedKey(m_registered));
}

TEST_F(Regsvr32Test, AFailedRegistrationIsReportedWithItsMessage)
{
    QString error;
    // The message has to name the function that was wanted from the module, not just say that
    // loading failed.
    EXPECT_FALSE(QRegsvr32::instance().run({"/s", KELTO_TEST_PLAIN_MODULE}, &error));
    EXPECT_TRUE(error.contains("DllRegisterServer")) << error.toStdString();

    // The module reads this variable and returns 7 before it writes its key, so the number must
    // come through in the message and the key must be absent.
    ScopedEnvironment failing({{"KELTO_TEST_MODULE_RESULT", std::string("7")}});
    EXPECT_FALSE(QRegsvr32::instance().run({"/s", KELTO_TEST_REGISTERING_MODULE}, &error));
    EXPECT_TRUE(error.contains("failed with code 7")) << error.toStdString();
    EXPECT_FALSE(storedKey(m_registered));
}

TEST_F(Regsvr32Test, AMissingProgramIsReported)
{
    ScopedEnvironment missing({{"KELTO_REGSVR32", m_dir.file("no/regsvr32")}});
    QString error;
    EXPECT_FALSE(QRegsvr32::instance().run({"/s", KELTO_TEST_REGISTERING_MODULE}, &error));
    EXPECT_TRUE(error.contains("regsvr32 not found")) << error.toStdString();
}

// The program that started a registration is killed while the module
// hangs: the registration ends with it instead of running for ever.
TEST_F(Regsvr32Test, ARegistrationEndsWithTheProgramThatStartedIt)
{
    kelto::testing::HelperProcess starter;
    const QString loaded = QString::fromStdString(m_dir.file("loaded"));
    // In the script $0 is the regsvr32 program and $1 the module. The program runs in the
    // background so that the shell can print its process id from $!, and the wait keeps the shell
    // alive as its parent until the test kills it.
    ASSERT_TRUE(starter.start("/bin/sh", {"-c", "\"$0\" /s \"$1\" & echo started $!; wait", KELTO_REGSVR32_PROGRAM,
                                          KELTO_TEST_REGISTERING_MODULE},
                              {"KELTO_TEST_MODULE_HANG=1", "KELTO_TEST_LOAD_MARKER=" + loaded}));
    ASSERT_TRUE(starter.waitForOutput("\n"));
    // The module is loaded once the registration runs.
    ASSERT_TRUE(kelto::testing::waitUntil([&] { return QFileInfo::exists(loaded); }));
    // The shell prints a line such as "started 4321"; the part after the first space is the id.
    const pid_t registration = starter.output().trimmed().section(' ', 1).toInt();
    // Text that is no number gives 0, and a kill with 0 would hit the test's own process group.
    ASSERT_GT(registration, 0);
    ASSERT_TRUE(kelto::win::isProcessAlive(registration));
    ::kill(static_cast<pid_t>(starter.pid()), SIGKILL);
    const bool ended = kelto::testing::waitUntil([&] { return !kelto::win::isProcessAlive(registration); });
    // Ends the hanging process when the check failed, as it would otherwise outlive the test run.
    if (!ended)
        ::kill(registration, SIGKILL);
    EXPECT_TRUE(ended);
}

} // namespace
