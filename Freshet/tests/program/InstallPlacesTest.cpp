// Where an installation may stand, for the shipped updater: below a folder
// whose name begins like the update folder, with the updater in the install
// root itself, and shared by several users who update it in turn.
#include "UpdateScenario.h"

#include "testing/HelperProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using kelto::testing::readFile;
using Item = UpdateScenario::Item;
namespace fs = std::filesystem;

namespace {


// An installation below a folder that looks like another's update folder
// writes only below its own root.
class InstallBelowAFolder : public ::testing::TestWithParam<const char*> {};

TEST_P(InstallBelowAFolder, WritesOnlyBelowItsRoot)
{
    const QString below = QString::fromLatin1(GetParam());
    UpdateScenario scenario(UpdaterInstall::staged());
    scenario.install.moveTo(("P/" + below).toStdString());
    offerSmallUpdate(scenario);
    const std::string above = fs::path(scenario.install.root()).parent_path().parent_path().parent_path().string();
    const std::string aboveBefore = UpdateScenario::hashOf(above, {below});

    const UpdaterInstall::Run run = scenario.run("1002", QStringLiteral("Inventor"), unattended);
    EXPECT_EQ(run.exitCode, 102) << run.errorOutput.toStdString();
    EXPECT_EQ(readFile(scenario.install.root("plugin/inventor/new/b.lsp")), "new b");
    EXPECT_EQ(UpdateScenario::hashOf(above, {below}), aboveBefore);
}

INSTANTIATE_TEST_SUITE_P(InstallPlaces, InstallBelowAFolder,
                         ::testing::Values("common/Updates/K", "common/Update/K"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return info.index == 0 ? std::string("LongerFolderName") : std::string("AnotherUpdateFolder");
                         });

// The updater directly in the install root: the tree updates, and the
// updater's own files there stay out of reach.
TEST(InstallPlaces, UpdaterInTheInstallRootUpdatesTheTree)
{
    UpdateScenario scenario(UpdaterInstall::staged(), UpdaterInstall::Layout::ProgramInRoot);
    SmallUpdate update = offerSmallUpdate(scenario);

    const UpdaterInstall::Run run = scenario.run("1002", QStringLiteral("Inventor"), unattended);
    EXPECT_EQ(run.exitCode, 102) << run.errorOutput.toStdString();
    for (const Item& item : update.after)
        EXPECT_EQ(readFile(scenario.installedFile(item)), item.content) << item.relativePath;

    const std::string keys = UpdateScenario::hashOf(scenario.install.root("Signers"));
    update.after.push_back(Item{"Inventor_Common", "\\Signers\\evil.pem", "2026-01-01/12:00", "key"});
    scenario.offered(update.after);
    EXPECT_EQ(scenario.run("1002", QStringLiteral("Inventor"), unattended).exitCode, 103);
    EXPECT_EQ(UpdateScenario::hashOf(scenario.install.root("Signers")), keys);
}

// Runs the installed updater as the user `uid` of the installation's group,
// with the umask of a shared installation unless another is named.
UpdaterInstall::Run runAs(UpdateScenario& scenario, int uid, const QString& flag, const char* umask = "002")
{
    kelto::testing::HelperProcess process;
    process.keepErrorOutputApart();
    UpdaterInstall::Run run;
    const QStringList arguments =
        QStringList{QStringLiteral("--reuid=%1").arg(uid), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                    QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                    QStringLiteral("umask %1; exec \"$0\" \"$@\"").arg(QLatin1String(umask)),
                    QString::fromStdString(scenario.install.updateFolder("Updater"))}
        + scenario.arguments(flag);
    if (process.start(QStringLiteral("/usr/bin/setpriv"), arguments, unattended + QStringList{QStringLiteral("HOME=/tmp")})
        && process.waitForExit(std::chrono::seconds(60)))
        run.exitCode = process.exitCode();
    run.errorOutput = process.errorOutput();
    return run;
}

// An installation that every user may write, as a shared one is set up, with
// the small update offered.
class SharedInstall : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0 || !fs::exists("/usr/bin/setpriv"))
            GTEST_SKIP() << "needs root to run the updater as two other users";
        const fs::path shared = fs::path(scenario.install.root()).parent_path();
        fs::permissions(shared, fs::perms::all);
        for (const auto& entry : fs::recursive_directory_iterator(shared))
            fs::permissions(entry.path(), fs::perms::all);
    }

    UpdateScenario scenario{UpdaterInstall::staged()};
    SmallUpdate update{offerSmallUpdate(scenario)};
};

TEST_F(SharedInstall, SecondUserUpdatesAfterTheFirst)
{
    const UpdaterInstall::Run first = runAs(scenario, 65534, QStringLiteral("1002"));
    ASSERT_EQ(first.exitCode, 102) << first.errorOutput.toStdString();
    update.after[1].time = "2025-09-01/12:00";
    update.after[1].content = "newer menu";
    scenario.offered(update.after);
    const UpdaterInstall::Run second = runAs(scenario, 65533, QStringLiteral("1002"));
    EXPECT_EQ(second.exitCode, 102) << second.errorOutput.toStdString();
    EXPECT_EQ(readFile(scenario.install.root("plugin/inventor/menu.mnu")), "newer menu");
}

// The first user's umask closed the work folder to the others: the second
// is told which folder it cannot write, and nothing is done.
TEST_F(SharedInstall, SecondUserWhoCannotWriteTheWorkFolderIsTold)
{
    fs::remove_all(scenario.install.updateFolder("TempUpdate"));

    const UpdaterInstall::Run first = runAs(scenario, 65534, QStringLiteral("1002"), "022");
    ASSERT_EQ(first.exitCode, 102) << first.errorOutput.toStdString();
    update.after[1].time = "2025-09-01/12:00";
    update.after[1].content = "newer menu";
    scenario.offered(update.after);
    const std::string before = scenario.treeHash();
    const UpdaterInstall::Run second = runAs(scenario, 65533, QStringLiteral("1002"));
    EXPECT_EQ(second.exitCode, 103) << second.errorOutput.toStdString();
    EXPECT_TRUE(second.errorOutput.contains(QString::fromStdString(scenario.install.updateFolder("TempUpdate"))))
        << second.errorOutput.toStdString();
    EXPECT_EQ(scenario.treeHash(), before);
}

} // namespace
