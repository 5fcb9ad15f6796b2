// What no update may do, whatever its server offers or however it ends: name
// files outside the install root, write through links, or leave a mixed tree.
#include "UpdateScenario.h"

#include "testing/TableRow.h"
#include "testing/TempDir.h"
#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <random>

using kelto::testing::readFile;
using Item = UpdateScenario::Item;
namespace fs = std::filesystem;

namespace {

using kelto::testing::operator<<;

struct HostileRow {
    const char* name;
    const char* group;
    const char* relativePath;
};

class HostileManifestTest : public ::testing::TestWithParam<HostileRow> {};

TEST_P(HostileManifestTest, IsNotLoadedAndChangesNothing)
{
    UpdateScenario scenario;
    SmallUpdate update = offerSmallUpdate(scenario);
    update.after.push_back(Item{GetParam().group, GetParam().relativePath, UpdateScenario::kNew, "hostile"});
    // No list can name some of these paths: the manifest alone is what is refused.
    scenario.served(update.after);
    const std::string before = scenario.treeHash();

    const UpdaterInstall::Run run = scenario.run("1002");
    EXPECT_EQ(run.exitCode, 100);
    EXPECT_TRUE(run.boxes.contains(QStringLiteral("加载远程配置文件失败！"))) << run.boxes.toStdString();
    EXPECT_EQ(scenario.treeHash(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Manifests, HostileManifestTest,
    ::testing::Values(HostileRow{"SecondLeadingSeparator", "GlobalCommon", "\\\\x"},
                      HostileRow{"LeavesTheRoot", "GlobalCommon", "\\..\\x"},
                      HostileRow{"LeavesTheRootWithSlashes", "GlobalCommon", "\\a/../../x"},
                      HostileRow{"EmptyComponent", "GlobalCommon", "\\a\\\\b"},
                      HostileRow{"Drive", "GlobalCommon", "\\C:\\x"},
                      HostileRow{"ControlCharacter", "GlobalCommon", "\\a\x01" "b"},
                      HostileRow{"GroupWithEquals", "Global=Common", "\\x"},
                      HostileRow{"GroupWithBracket", "Global]Common", "\\x"}),
    kelto::testing::CaseName());

TEST(UpdateSafety, FolderLinkedOutsideTheRootFailsBeforeAnythingIsReplaced)
{
    UpdateScenario scenario;
    offerSmallUpdate(scenario);
    // The menu's folder is a link to a sentinel tree beside the root.
    kelto::testing::TempDir sentinel;
    sentinel.write("menu.mnu", "sentinel menu");
    fs::remove_all(scenario.install.root("plugin/inventor"));
    fs::create_directory_symlink(sentinel.path(), scenario.install.root("plugin/inventor"));
    const std::string sentinelBefore = UpdateScenario::hashOf(sentinel.path());
    const std::string before = scenario.treeHash();

    const UpdaterInstall::Run run = scenario.run("1002");
    EXPECT_EQ(run.exitCode, 103);
    EXPECT_TRUE(run.boxes.contains(QStringLiteral("\\plugin\\inventor\\menu.mnu"))) << run.boxes.toStdString();
    EXPECT_EQ(UpdateScenario::hashOf(sentinel.path()), sentinelBefore);
    EXPECT_EQ(scenario.treeHash(), before);
}

// A journal in the work folder that names a folder outside the tree, as a
// user who can write that folder could leave it: its "rollback" would put a
// planted backup over a file there. The run settles nothing and says which
// journal it refuses.
TEST(UpdateSafety, JournalNamingAnOutsideFolderIsRefused)
{
    UpdateScenario scenario;
    offerSmallUpdate(scenario);
    kelto::testing::TempDir outside;
    const std::string victim = outside.write("victim.txt", "untouched");
    const std::string journal = scenario.install.updateFolder("TempUpdate/UpdateJournal");
    scenario.install.write(scenario.install.programFolder() + "/TempUpdate/Backup/victim.txt", "planted");
    scenario.install.write(scenario.install.programFolder() + "/TempUpdate/UpdateJournal",
                           "kelto-update-journal 1\nstate committing\nplace " + outside.path() + "\nentry 1\t" + victim
                               + "\t{work}/Staged/victim.txt\t{work}/Backup/victim.txt\n");
    const std::string outsideBefore = UpdateScenario::hashOf(outside.path());
    const std::string before = scenario.treeHash();

    const UpdaterInstall::Run run = scenario.run("1002");
    EXPECT_EQ(run.exitCode, 103);
    EXPECT_TRUE(run.boxes.contains(QString::fromStdString(journal))) << run.boxes.toStdString();
    EXPECT_EQ(readFile(victim), "untouched");
    EXPECT_EQ(UpdateScenario::hashOf(outside.path()), outsideBefore);
    EXPECT_EQ(scenario.treeHash(), before);
}

// Each download stays below its own limit, and the whole run below its own:
// past it the run fails with the tree as it was.
TEST(UpdateSafety, RunLargerThanItsLimitChangesNothing)
{
    UpdateScenario scenario;
    offerSmallUpdate(scenario);
    const std::string before = scenario.treeHash();
    const UpdaterInstall::Run run =
        scenario.run("1002", QStringLiteral("Inventor"), {QStringLiteral("KELTO_UPDATER_LARGEST_RUN=12")});
    EXPECT_EQ(run.exitCode, 103);
    EXPECT_TRUE(run.errorOutput.contains(QStringLiteral("larger than 12 bytes"))) << run.errorOutput.toStdString();
    EXPECT_EQ(scenario.treeHash(), before);
    EXPECT_EQ(scenario.workFiles(), QStringList());
}

// A second start while a run stands inside its commit (held there by the
// test build's hook): the shipped updater ends with nothing done and leaves
// the work folder alone, and the first run completes the whole update.
TEST(OneRunAtATime, SecondStartDuringACommitLeavesItToTheFirst)
{
    // The steps of a whole run, and the tree after it.
    UpdateScenario reference;
    offerSmallUpdate(reference);
    kelto::testing::TempDir files;
    ASSERT_EQ(reference
                  .run("1002", QStringLiteral("Inventor"),
                       {QStringLiteral("KELTO_UPDATER_STEPS=") + QString::fromStdString(files.file("steps"))})
                  .exitCode,
              102);
    const std::string after = reference.treeHash();
    // A run ends with four steps of finishing; the one in front of them
    // moves the new manifest in, once the old one has been moved aside.
    const int lastCommitStep = std::stoi(readFile(files.file("steps"))) - 4;

    UpdateScenario scenario;
    offerSmallUpdate(scenario);
    fs::copy_file(UpdaterInstall::staged(), scenario.install.updateFolder("ShippedUpdater"));
    kelto::testing::HelperProcess& first = scenario.install.start(
        scenario.arguments("1002"), {QStringLiteral("KELTO_UPDATER_HOLD_AT_STEP=%1").arg(lastCommitStep),
                                     QStringLiteral("KELTO_UPDATER_HOLD_MARK=") + QString::fromStdString(files.file("held"))});
    ASSERT_TRUE(kelto::testing::waitUntil([&] { return fs::exists(files.file("held")); }, std::chrono::seconds(60)));
    const std::string work = UpdateScenario::hashOf(scenario.install.updateFolder("TempUpdate"));

    kelto::testing::HelperProcess second;
    second.keepErrorOutputApart();
    ASSERT_TRUE(second.start(QString::fromStdString(scenario.install.updateFolder("ShippedUpdater")),
                             scenario.arguments("1002"), {QStringLiteral("QT_QPA_PLATFORM=offscreen")}));
    ASSERT_TRUE(second.waitForExit(std::chrono::seconds(60)));
    EXPECT_EQ(second.exitCode(), 100);
    EXPECT_TRUE(second.errorOutput().contains(QStringLiteral("another update"))) << second.errorOutput().toStdString();
    EXPECT_EQ(UpdateScenario::hashOf(scenario.install.updateFolder("TempUpdate")), work);

    ::kill(static_cast<pid_t>(first.pid()), SIGCONT);
    ASSERT_TRUE(first.waitForExit(std::chrono::seconds(60)));
    EXPECT_EQ(first.exitCode(), 102) << first.errorOutput().toStdString();
    fs::remove(scenario.install.updateFolder("ShippedUpdater"));
    EXPECT_EQ(scenario.treeHash(), after);
    EXPECT_EQ(scenario.workFiles(), QStringList());
}

// Kills the test build at one step of a "1002" run, starts it again, and
// checks the tree: exactly before or after, nothing staged left, and the
// next "1002" completes the update.
class KillTest : public ::testing::Test {
protected:
    static std::vector<Item> largeBefore(const UpdateScenario& scenario)
    {
        std::vector<Item> items{Item{"GlobalCommon", "\\common\\shared\\a.lsp", UpdateScenario::kOld, "a"}};
        for (int at = 0; at < 12; ++at)
            items.push_back(Item{"Inventor_Common",
                                 "\\plugin\\f" + std::to_string(at % 4) + "\\file" + std::to_string(at) + ".lsp",
                                 UpdateScenario::kOld, "old " + std::to_string(at)});
        items.push_back(Item{"Inventor_2018", "\\plugin\\inventor2018\\big.so", UpdateScenario::kOld,
                             scenario.nativeCode(std::string(300000, 'o'), "release")});
        return items;
    }
    static std::vector<Item> largeAfter(const UpdateScenario& scenario)
    {
        std::vector<Item> items = largeBefore(scenario);
        for (Item& item : items) {
            if (item.group == "GlobalCommon")
                continue;
            item.time = UpdateScenario::kNew;
            item.content = item.group == "Inventor_2018" ? scenario.nativeCode(std::string(300000, 'n'), "release")
                                                        : "new" + item.content.substr(3);
        }
        items.push_back(Item{"Inventor_Common", "\\plugin\\fresh\\deep\\added.lsp", UpdateScenario::kNew, "added"});
        return items;
    }

    // One scenario per kill: the updater killed at `step` (or after `bytes`),
    // the installation then moved elsewhere when `moved`.
    void killAndSettle(bool large, int step, int bytes, const std::string& beforeHash, const std::string& afterHash,
                       bool moved = false)
    {
        UpdateScenario scenario;
        setUp(scenario, large);
        ASSERT_EQ(scenario.treeHash(), beforeHash);
        const QStringList kill{QStringLiteral("KELTO_UPDATER_KILL_AT_STEP=%1").arg(step),
                               QStringLiteral("KELTO_UPDATER_KILL_AFTER_BYTES=%1").arg(bytes)};
        const UpdaterInstall::Run killed = scenario.run("1002", QStringLiteral("Inventor"), kill);
        ASSERT_EQ(killed.exitCode, -1) << "step " << step << ": " << killed.errorOutput.toStdString();
        if (moved)
            scenario.install.moveTo("Moved");

        const UpdaterInstall::Run next = scenario.run("1001");
        const std::string settled = scenario.treeHash();
        EXPECT_TRUE(settled == beforeHash || settled == afterHash) << "step " << step << " bytes " << bytes;
        EXPECT_EQ(next.exitCode, settled == beforeHash ? 101 : 100) << "step " << step;
        EXPECT_EQ(scenario.workFiles(), QStringList()) << "step " << step;
        EXPECT_EQ(scenario.run("1002").exitCode, settled == beforeHash ? 102 : 100) << "step " << step;
        EXPECT_EQ(scenario.treeHash(), afterHash) << "step " << step;
    }

    static void setUp(UpdateScenario& scenario, bool large)
    {
        if (large) {
            scenario.installed(largeBefore(scenario));
            scenario.offered(largeAfter(scenario));
            return;
        }
        offerSmallUpdate(scenario);
    }

    // The hashes before and after a whole run, and the steps it takes.
    static std::tuple<std::string, std::string, int> reference(bool large)
    {
        UpdateScenario scenario;
        setUp(scenario, large);
        const std::string before = scenario.treeHash();
        kelto::testing::TempDir steps;
        const UpdaterInstall::Run run =
            scenario.run("1002", QStringLiteral("Inventor"),
                         {QStringLiteral("KELTO_UPDATER_STEPS=") + QString::fromStdString(steps.file("steps"))});
        EXPECT_EQ(run.exitCode, 102) << run.boxes.toStdString();
        return {before, scenario.treeHash(), std::stoi(readFile(steps.file("steps")))};
    }
};

TEST_F(KillTest, EveryStepOfASmallUpdate)
{
    const auto [before, after, steps] = reference(false);
    ASSERT_GT(steps, 10);
    for (int step = 1; step <= steps && !HasFailure(); ++step)
        killAndSettle(false, step, 0, before, after);
}

// The installation moved after the kill: the next start settles the journal
// in the new place, for every step of the commit and its finishing.
TEST_F(KillTest, CommitStepsThenAMovedInstallation)
{
    const auto [before, after, steps] = reference(false);
    for (int step = steps - 14; step <= steps && !HasFailure(); ++step)
        killAndSettle(false, step, 0, before, after, true);
}

// A fixed sample of seeded random steps of a larger update, and kills in the
// middle of its large download.
TEST_F(KillTest, SampledStepsOfALargerUpdate)
{
    const auto [before, after, steps] = reference(true);
    std::mt19937 random(20261217);
    std::uniform_int_distribution<int> anyStep(1, steps);
    for (int sample = 0; sample < 8 && !HasFailure(); ++sample)
        killAndSettle(true, anyStep(random), 0, before, after);
    for (const int bytes : {1, 150000})
        killAndSettle(true, 0, bytes, before, after);
}

} // namespace
