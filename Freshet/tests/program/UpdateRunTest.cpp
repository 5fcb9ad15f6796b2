// The plug-in mode end to end: the test build in a temporary install tree
// against the test FTP server, its boxes recorded and answered from files.
#include "UpdateScenario.h"

#include "Freshet/manifest/FileManifest.h"
#include "testing/TableRow.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTextCodec>

#include <filesystem>
#include <functional>

using kelto::testing::readFile;
using Item = UpdateScenario::Item;
namespace fs = std::filesystem;

namespace {

using kelto::testing::operator<<;

// Before is checked by a hash of the whole tree, After by the content of one newly installed file.
enum class Tree { Before, After };

// One run of the small update, after `prepare` changed what is offered or
// installed; the exit code, a box text and the tree it leaves.
struct OutcomeRow {
    const char* name;
    // Gets the lists as well as the scenario. A row that edits a list must pass it to installed()
    // or offered() again, as the manifests were set up from the earlier content.
    std::function<void(UpdateScenario&, SmallUpdate&)> prepare;
    const char* flag;
    int exitCode;
    const char* boxText;
    Tree tree;
};

class UpdateOutcomeTest : public ::testing::TestWithParam<OutcomeRow> {};

TEST_P(UpdateOutcomeTest, EndsWithItsCodeAndLeavesTheTreeWhole)
{
    UpdateScenario scenario;
    SmallUpdate update = offerSmallUpdate(scenario);
    GetParam().prepare(scenario, update);
    // Taken after prepare, so that a change the row itself makes to the install tree, such as
    // removing a signer's key, does not count as damage done by the run.
    const std::string before = scenario.treeHash();

    const UpdaterInstall::Run run = scenario.run(QString::fromLatin1(GetParam().flag));
    EXPECT_EQ(run.exitCode, GetParam().exitCode) << run.errorOutput.toStdString() << run.boxes.toStdString();
    EXPECT_TRUE(run.boxes.contains(QString::fromUtf8(GetParam().boxText))) << run.boxes.toStdString();
    if (GetParam().tree == Tree::Before)
        EXPECT_EQ(scenario.treeHash(), before);
    else
        EXPECT_EQ(readFile(scenario.install.root("plugin/inventor/new/b.lsp")), "new b");
    // Holds for every row: a refused or failed run must clear up its work files just as a finished
    // one does.
    EXPECT_EQ(scenario.workFiles(), QStringList());
    // The password reaches the updater as an argument, so a diagnostic that echoed the arguments
    // would leak it here.
    EXPECT_FALSE(run.errorOutput.contains(QString::fromUtf8(kelto::testing::FtpServerProcess::kPassword)));
}

const auto unchanged = [](UpdateScenario&, SmallUpdate&) {};

// Turns the last offered item, the InventorAddin.so of plugin/inventor2018, into native code
// signed with the named key, then offers the list again. The same module thus passes or fails by
// its signature alone.
void offerModule(UpdateScenario& scenario, SmallUpdate& update, const char* keyName)
{
    update.after.back().content = scenario.nativeCode("another module", keyName);
    scenario.offered(update.after);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, UpdateOutcomeTest,
    ::testing::Values(
        OutcomeRow{"CheckFindsUpdates", unchanged, "1001", 101, "", Tree::Before},
        OutcomeRow{"UpdateReplacesTheFiles", unchanged, "1002", 102, "Inventor集成插件更新完成！", Tree::After},
        OutcomeRow{"MissingRemoteFileFailsWithTheList",
                   [](UpdateScenario& scenario, SmallUpdate&) {
                       // The manifest still names the file, so the loss shows only at the
                       // download. The files that could be fetched must not be installed either.
                       fs::remove(scenario.server.home("plm/plugin/inventor/new/b.lsp"));
                   },
                   "1002", 103, "以下文件下载失败:\n\\plugin\\inventor\\new\\b.lsp\n", Tree::Before},
        OutcomeRow{"ServerDown", [](UpdateScenario& scenario, SmallUpdate&) { scenario.server.stop(); }, "1002", 100,
                   "", Tree::Before},
        OutcomeRow{"CaseDifferingPathsAreRefused",
                   [](UpdateScenario& scenario, SmallUpdate& update) {
                       // The installed manifest now says Menu.mnu where the offered one says
                       // menu.mnu. The two are not treated as one file, nor as an old and a new
                       // one.
                       update.before[1].relativePath = "\\plugin\\inventor\\Menu.mnu";
                       scenario.installed(update.before);
                   },
                   "1002", 103, "文件相对路径不一致！", Tree::Before},
        OutcomeRow{"SignedModuleOfAnAcceptedKeyIsInstalled",
                   [](UpdateScenario& scenario, SmallUpdate& update) { offerModule(scenario, update, "release"); },
                   "1002", 102, "Inventor集成插件更新完成！", Tree::After},
        OutcomeRow{"UnsignedModuleIsRefused",
                   [](UpdateScenario& scenario, SmallUpdate& update) { offerModule(scenario, update, ""); }, "1002",
                   103, "以下文件下载失败:\n\\plugin\\inventor2018\\InventorAddin.so\n", Tree::Before},
        OutcomeRow{"ModuleOfAnotherKeyIsRefused",
                   [](UpdateScenario& scenario, SmallUpdate& update) { offerModule(scenario, update, "stranger"); },
                   "1002", 103, "InventorAddin.so", Tree::Before},
        OutcomeRow{"NoAcceptedSignerUpdatesNothing",
                   [](UpdateScenario& scenario, SmallUpdate&) {
                       // The offer is the one that succeeds with 102 in the second row, so the
                       // missing key alone turns the result into 103.
                       fs::remove(scenario.install.updateFolder("Signers/release.pem"));
                   },
                   "1002", 103, "Inventor集成插件更新失败", Tree::Before}),
    kelto::testing::CaseName());

TEST(UpdateRun, ReplacesFilesWritesTheManifestAndTheLogAndThenFindsNothing)
{
    UpdateScenario scenario;
    SmallUpdate update = offerSmallUpdate(scenario);

    ASSERT_EQ(scenario.run("1002").exitCode, 102);
    for (const Item& item : update.after)
        EXPECT_EQ(readFile(scenario.installedFile(item)), item.content) << item.relativePath;
    // Reads the installed manifest back with the program's own class. It must now carry the
    // offered times and paths, since the next check compares against it.
    FileManifest local;
    ASSERT_TRUE(local.LoadManifest(QString::fromStdString(scenario.install.updateFolder("settings.ini"))));
    EXPECT_EQ(local.itemTime("Inventor_Common_File_001"), QString(UpdateScenario::kNew));
    EXPECT_EQ(local.itemPath("Inventor_Common_File_002"), QStringLiteral("\\plugin\\inventor\\new\\b.lsp"));
    EXPECT_EQ(local.groupCount("Inventor_Common"), QStringLiteral("2"));
    const QByteArray log = QByteArray::fromStdString(readFile(scenario.install.updateFolder("LogUpdate.txt")));
    EXPECT_TRUE(log.startsWith(QByteArray(39, '-') + "\r\n***UpdteTime--")) << log.toStdString();
    EXPECT_TRUE(log.contains("Inventor_Common_File_001:\\plugin\\inventor\\menu.mnu\r\n"
                             "Inventor_Common_File_001_Time:2025-06-01/12:00\r\n"))
        << log.toStdString();
    EXPECT_TRUE(log.contains("Inventor_Common_File_002:\\plugin\\inventor\\new\\b.lsp\r\n"));

    // With the new manifest in place the same offer holds nothing newer, so the check gives 100
    // where it gave 101 before the update.
    EXPECT_EQ(scenario.run("1001").exitCode, 100);
}

TEST(UpdateRun, UnknownFlagStopsAfterFetchingTheManifest)
{
    UpdateScenario scenario;
    offerSmallUpdate(scenario);
    ASSERT_EQ(scenario.run("3").exitCode, 100);
    const QString commands = QString::fromStdString(scenario.server.commandLog());
    // The single download is the manifest, so the flag is turned down after that fetch and before
    // any file of the update is requested.
    EXPECT_EQ(commands.count(QStringLiteral("RETR ")), 1) << commands.toStdString();
    EXPECT_TRUE(commands.contains(QStringLiteral("RETR settings.ini")));
}

TEST(UpdateRun, WrongPasswordEndsWithNothingDone)
{
    UpdateScenario scenario;
    offerSmallUpdate(scenario);
    QStringList arguments = scenario.arguments("1002");
    // Relies on the password being the last of the scenario's arguments. If another were appended
    // behind it, this line would overwrite that one and leave the right password in place.
    arguments.last() = QStringLiteral("<FTP_Pwd>wrong</FTP_Pwd>");
    EXPECT_EQ(scenario.install.run(arguments).exitCode, 100);
}

TEST(UpdateRun, WithoutAnInstallRootNothingIsDone)
{
    UpdateScenario scenario;
    // Built directly because only the offered side belongs in the scenario here; the installed
    // manifest is written beside the loose program below.
    SmallUpdate update(scenario);
    scenario.offered(update.after);
    kelto::testing::TempDir loose;
    const std::string program = loose.file("bin/freshet");
    fs::create_directories(loose.file("bin"));
    fs::copy_file(scenario.install.updateFolder("Updater"), program);
    fs::copy_file(scenario.install.updateFolder("UpdateConfig.xml"), loose.file("bin/UpdateConfig.xml"));
    // With its configuration and an older manifest beside it, the program lacks only an install
    // tree around its folder, so neither of those files can be the reason for the 100.
    loose.write("bin/settings.ini", UpdateScenario::manifestText(update.before));
    kelto::testing::HelperProcess process;
    ASSERT_TRUE(process.start(QString::fromStdString(program), scenario.arguments("1002")));
    ASSERT_TRUE(process.waitForExit());
    EXPECT_EQ(process.exitCode(), 100);
}

// Which groups a CAD name brings, on the small update with groups renamed
// (offered only, or installed too).
struct GroupRow {
    const char* name;
    const char* cadName;
    const char* renameFrom;
    const char* renameTo;
    // When false, just the offered manifest is renamed, and the installed one keeps the original
    // group names.
    bool installedRenamed;
    bool rootFolderManifest;
    bool globalCommonChanged;
    int exitCode;
    // Paths below the install root with the content expected after the run; files that must stay
    // old are listed too.
    std::vector<std::pair<const char*, const char*>> contents;
};

class GroupSelectionTest : public ::testing::TestWithParam<GroupRow> {};

TEST_P(GroupSelectionTest, UpdatesTheGroupsOfTheCadName)
{
    const GroupRow& row = GetParam();
    UpdateScenario scenario;
    SmallUpdate update(scenario);
    if (row.installedRenamed)
        renameGroups(update.before, row.renameFrom, row.renameTo);
    renameGroups(update.after, row.renameFrom, row.renameTo);
    // Replaces the first item whole, so the offered list has to begin with the GlobalCommon one.
    if (row.globalCommonChanged)
        update.after.front() = Item{"GlobalCommon", "\\common\\shared\\a.lsp", UpdateScenario::kNew, "new a"};
    scenario.installed(update.before);
    scenario.offered(update.after, row.rootFolderManifest);
    const UpdaterInstall::Run run = scenario.run("1002", QString::fromUtf8(row.cadName));
    EXPECT_EQ(run.exitCode, row.exitCode) << run.boxes.toStdString();
    for (const auto& [path, content] : row.contents)
        EXPECT_EQ(readFile(scenario.install.root(path)), content) << path;
}

INSTANTIATE_TEST_SUITE_P(
    CadNames, GroupSelectionTest,
    ::testing::Values(GroupRow{"WordTakesOnlyGlobalCommonFromTheRootFolder", "Word", "Inventor", "Word", true, true, true, 102,
                               {{"common/shared/a.lsp", "new a"}, {"plugin/inventor/menu.mnu", "old menu"}}},
                      GroupRow{"NoCadCommonGroupFindsNothing", "Inventor", "Inventor_Common", "Other_Common", false,
                               false, false, 100, {{"plugin/inventor/menu.mnu", "old menu"}}},
                      GroupRow{"NoVersionGroupStillUpdatesTheCommonGroups", "Inventor", "Inventor_2018", "Inventor_2020",
                               false, false, false, 102,
                               {{"plugin/inventor/menu.mnu", "new menu"}, {"plugin/inventor/new/b.lsp", "new b"}}},
                      GroupRow{"ProEInAnyCase", "pROe", "Inventor", "ProE", true, false, false, 102,
                               {{"plugin/inventor/menu.mnu", "new menu"}}}),
    kelto::testing::CaseName());

// An OrCAD update whose deployment step fails is rolled back, two changed
// files of one name in different folders included.
TEST(UpdateRun, FailedDeploymentRollsBackFilesOfOneNameExactly)
{
    UpdateScenario scenario;
    const std::vector<Item> before{Item{"GlobalCommon", "\\common\\shared\\a.lsp", UpdateScenario::kOld, "a"},
                                   Item{"OrCAD_Common", "\\plugin\\orcad\\a\\x.tcl", UpdateScenario::kOld, "old a/x"},
                                   Item{"OrCAD_Common", "\\plugin\\orcad\\b\\x.tcl", UpdateScenario::kOld, "old b/x"}};
    std::vector<Item> after = before;
    for (Item& item : after) {
        if (item.group == "GlobalCommon")
            continue;
        item.time = UpdateScenario::kNew;
        // Drops the four characters "old " and keeps the rest: "old a/x" becomes "new a/x". The
        // two files named x.tcl therefore differ before and after the update.
        item.content = "new " + item.content.substr(4);
    }
    scenario.installed(before);
    scenario.offered(after);
    const std::string beforeHash = scenario.treeHash();
    // Unlike the OrCAD deployment tests, this one sets up no OrCAD folder or registry for the run
    // to deploy into.
    const UpdaterInstall::Run run = scenario.run("1002", QStringLiteral("OrCAD"));
    EXPECT_EQ(run.exitCode, 103);
    EXPECT_TRUE(run.boxes.contains(QStringLiteral("OrCAD集成插件更新失败"))) << run.boxes.toStdString();
    EXPECT_EQ(scenario.treeHash(), beforeHash);
    // Backups kept by file name alone would collide here, and a/x.tcl could come back as "old
    // b/x". The hash covers this too, but this line shows which file was mixed up.
    EXPECT_EQ(readFile(scenario.install.root("plugin/orcad/a/x.tcl")), "old a/x");
    EXPECT_EQ(scenario.workFiles(), QStringList());
}

} // namespace
