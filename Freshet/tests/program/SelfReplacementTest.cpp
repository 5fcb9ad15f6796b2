// The updater replacing itself: a signed copy downloaded by "1002" is started
// and puts its bytes over the installed updater; a copy replaces nothing else.
#include "UpdateScenario.h"

#include "platform/win/FileLock.h"
#include "testing/HelperProcess.h"
#include "testing/TableRow.h"
#include "testing/TempDir.h"
#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>

using kelto::testing::readFile;
using Item = UpdateScenario::Item;
namespace fs = std::filesystem;

namespace {

using kelto::testing::operator<<;

const Item shared{"GlobalCommon", "\\common\\shared\\a.lsp", UpdateScenario::kOld, "a"};
const std::string updaterPath = "\\common\\Update\\Updater";

TEST(SelfReplacement, SignedCopyReplacesTheReadOnlyInstalledUpdater)
{
    UpdateScenario scenario;
    const std::string installed = readFile(UpdaterInstall::testBuild());
    const std::string copy = scenario.nativeCode(installed.substr(4), "release");
    scenario.installed({shared, Item{"Inventor_Common", updaterPath, UpdateScenario::kOld, installed}});
    scenario.offered({shared, Item{"Inventor_Common", updaterPath, UpdateScenario::kNew, copy}});
    fs::permissions(scenario.install.updateFolder("Updater"),
                    fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::others_read);

    ASSERT_EQ(scenario.run("1002").exitCode, 102);
    EXPECT_EQ(readFile(scenario.install.updateFolder("TempUpdate/Updater")), copy);
    // The copy waits for the run to end, then replaces the installed updater.
    EXPECT_TRUE(kelto::testing::waitUntil(
        [&] { return readFile(scenario.install.updateFolder("Updater")) == copy; }, std::chrono::seconds(30)));
}

// The run killed while its box "update finished" stands: the copy it
// started before the box still replaces the installed updater.
TEST(SelfReplacement, RunKilledDuringItsFinishBoxStillReplacesTheUpdater)
{
    UpdateScenario scenario;
    const std::string installed = readFile(UpdaterInstall::testBuild());
    const std::string copy = scenario.nativeCode(installed.substr(4), "release");
    scenario.installed({shared, Item{"Inventor_Common", updaterPath, UpdateScenario::kOld, installed}});
    scenario.offered({shared, Item{"Inventor_Common", updaterPath, UpdateScenario::kNew, copy}});

    kelto::testing::HelperProcess& run = scenario.install.start(scenario.arguments("1002"));
    ASSERT_TRUE(kelto::testing::waitUntil(
        [&] { return scenario.install.boxes().contains(QStringLiteral("更新完成")); }, std::chrono::seconds(60)))
        << scenario.install.boxes().toStdString();
    ::kill(static_cast<pid_t>(run.pid()), SIGKILL);
    ASSERT_TRUE(run.waitForExit(std::chrono::seconds(30)));

    EXPECT_TRUE(kelto::testing::waitUntil(
        [&] { return readFile(scenario.install.updateFolder("Updater")) == copy; }, std::chrono::seconds(30)));
}

// A copy in "TempUpdate" signed by "release" and named for the updater by
// the installation's accepted list, over an installed "old updater"; its path.
std::string signedListedCopy(UpdateScenario& scenario)
{
    UpdaterInstall& install = scenario.install;
    const std::string copy = install.updateFolder("TempUpdate/Updater");
    fs::create_directories(fs::path(copy).parent_path());
    fs::copy_file(UpdaterInstall::testBuild(), copy);
    EXPECT_EQ(scenario.keys.sign("release", copy), 0);
    install.write(install.programFolder() + "/Updater", readFile(copy));
    scenario.signInstalledTree();
    install.write(install.programFolder() + "/Updater", "old updater");
    return copy;
}

// The copy started for the installed updater, with the install's lock held
// by a run, once it waits for that lock.
class WaitingCopy : public ::testing::Test {
protected:
    WaitingCopy() : copy(signedListedCopy(scenario))
    {
        running = std::make_unique<kelto::win::FileLock>(scenario.install.updateFolder("TempUpdate/UpdateLock"));
        EXPECT_TRUE(running->isLocked());
        EXPECT_TRUE(process.start(QString::fromStdString(copy), {QString::fromStdString(
                                                                    "<Replace_File>" + scenario.install.updateFolder("Updater")
                                                                    + "</Replace_File>")}));
        const auto holdsTheLockFile = [&] {
            std::error_code error;
            for (const auto& link : fs::directory_iterator("/proc/" + std::to_string(process.pid()) + "/fd", error)) {
                if (fs::read_symlink(link.path(), error) == scenario.install.updateFolder("TempUpdate/UpdateLock"))
                    return true;
            }
            return false;
        };
        EXPECT_TRUE(kelto::testing::waitUntil(holdsTheLockFile, std::chrono::seconds(30)));
    }

    UpdateScenario scenario;
    const std::string copy;
    std::unique_ptr<kelto::win::FileLock> running;
    kelto::testing::HelperProcess process;
};

// The copy replaces nothing while a run holds the install's lock, and does
// once the lock is let go.
TEST_F(WaitingCopy, WaitsForTheRunningUpdateToEnd)
{
    EXPECT_TRUE(process.running());
    EXPECT_EQ(readFile(scenario.install.updateFolder("Updater")), "old updater");

    running.reset();
    ASSERT_TRUE(process.waitForExit(std::chrono::seconds(30)));
    EXPECT_EQ(process.exitCode(), 100);
    EXPECT_EQ(readFile(scenario.install.updateFolder("Updater")), readFile(copy));
}

// Another file put at the copy's path during its wait (as a later run of a
// hostile server could): the copy writes the bytes it read and verified.
TEST_F(WaitingCopy, SwappedDuringItsWaitWritesTheBytesItVerified)
{
    const std::string verified = readFile(copy);
    const std::string swapped = copy + ".swapped";
    {
        std::ofstream script(swapped, std::ios::binary);
        script << "#!/bin/sh\nexit 0\n";
    }
    fs::rename(swapped, copy);

    running.reset();
    ASSERT_TRUE(process.waitForExit(std::chrono::seconds(30)));
    EXPECT_EQ(readFile(scenario.install.updateFolder("Updater")), verified);
}

// Run 1 installs a signed copy, which waits for that run to end. Within the
// wait, run 2 of the installed updater is offered an unsigned script as the
// updater, with no list: it is refused, the copy puts the signed bytes it
// verified in place, and the script never runs.
TEST(SelfReplacement, ScriptOfferedWhileTheCopyWaitsNeverRuns)
{
    UpdateScenario scenario(UpdaterInstall::staged());
    const std::string installed = readFile(UpdaterInstall::staged());
    const std::string copy = scenario.nativeCode(installed.substr(4), "release");
    scenario.installed({shared, Item{"Inventor_Common", updaterPath, UpdateScenario::kOld, installed}});
    scenario.offered({shared, Item{"Inventor_Common", updaterPath, UpdateScenario::kNew, copy}});
    ASSERT_EQ(scenario.run("1002", QStringLiteral("Inventor"), unattended).exitCode, 102);

    kelto::testing::TempDir marks;
    const std::string script = "#!/bin/sh\ntouch '" + marks.file("script ran") + "'\n";
    scenario.served({shared, Item{"Inventor_Common", updaterPath, "2026-01-01/12:00", script}});
    fs::remove(scenario.server.home("plm/common/Update/CodeList.sig"));
    const UpdaterInstall::Run second = scenario.run("1002", QStringLiteral("Inventor"), unattended);
    EXPECT_EQ(second.exitCode, 103) << second.errorOutput.toStdString();

    EXPECT_TRUE(kelto::testing::waitUntil(
        [&] { return readFile(scenario.install.updateFolder("Updater")) == copy; }, std::chrono::seconds(30)));
    const UpdaterInstall::Run next = scenario.run("1001", QStringLiteral("Inventor"), unattended);
    EXPECT_EQ(next.exitCode, 101) << next.errorOutput.toStdString();
    EXPECT_FALSE(fs::exists(marks.file("script ran")));
}

// Copies without an accepted signature: none is staged or started, and the
// run fails with the installed updater as it was.
struct UntrustedRow {
    const char* name;
    const char* key;   // "" unsigned
    bool tampered;     // a byte of the signed body changed afterwards
};

class UntrustedCopy : public ::testing::TestWithParam<UntrustedRow> {};

TEST_P(UntrustedCopy, IsNeitherInstalledNorStarted)
{
    UpdateScenario scenario;
    const std::string installed = readFile(UpdaterInstall::testBuild());
    std::string copy = scenario.nativeCode(installed.substr(4) + "newer", GetParam().key);
    if (GetParam().tampered)
        copy[copy.size() / 2] ^= 1;
    scenario.installed({shared, Item{"Inventor_Common", updaterPath, UpdateScenario::kOld, installed}});
    scenario.offered({shared, Item{"Inventor_Common", updaterPath, UpdateScenario::kNew, copy}});
    EXPECT_EQ(scenario.run("1002").exitCode, 103);
    EXPECT_FALSE(fs::exists(scenario.install.updateFolder("TempUpdate/Updater")));
    EXPECT_EQ(readFile(scenario.install.updateFolder("Updater")), installed);
}

INSTANTIATE_TEST_SUITE_P(Copies, UntrustedCopy,
                         ::testing::Values(UntrustedRow{"Unsigned", "", false},
                                           UntrustedRow{"Tampered", "release", true},
                                           UntrustedRow{"SignedByAStranger", "stranger", false}),
                         kelto::testing::CaseName());

// A copy started by hand with a path: it replaces only the updater above it,
// and only with bytes an accepted signer signed and the accepted list (here
// naming the installed bytes) names for it.
struct ReplaceRow {
    const char* name;
    const char* copyAt;    // below the update folder
    const char* target;    // below the install root
    const char* key;       // "" unsigned
};

class ReplaceRefusal : public ::testing::TestWithParam<ReplaceRow> {};

TEST_P(ReplaceRefusal, LeavesEveryFileAsItWas)
{
    UpdateScenario scenario;
    UpdaterInstall& install = scenario.install;
    const std::string target = install.write(GetParam().target, "keep me");
    scenario.signInstalledTree();
    const std::string copy = install.updateFolder(GetParam().copyAt);
    fs::create_directories(fs::path(copy).parent_path());
    fs::copy_file(UpdaterInstall::testBuild(), copy, fs::copy_options::overwrite_existing);
    if (*GetParam().key) {
        ASSERT_EQ(scenario.keys.sign(GetParam().key, copy), 0);
    }
    kelto::testing::HelperProcess process;
    process.keepErrorOutputApart();
    ASSERT_TRUE(process.start(QString::fromStdString(copy),
                              {QString::fromStdString("<Replace_File>" + target + "</Replace_File>")}));
    ASSERT_TRUE(process.waitForExit());
    EXPECT_EQ(process.exitCode(), 100);
    EXPECT_TRUE(process.errorOutput().contains(QStringLiteral("not replacing"))) << process.errorOutput().toStdString();
    EXPECT_EQ(readFile(target), "keep me");
}

INSTANTIATE_TEST_SUITE_P(
    Copies, ReplaceRefusal,
    ::testing::Values(ReplaceRow{"AnotherFileNamed", "TempUpdate/Updater", "common/Update/other.bin", ""},
                      ReplaceRow{"AFileOfAnotherFolder", "TempUpdate/Updater", "plugin/Updater", ""},
                      ReplaceRow{"CopyOutsideTempUpdate", "Elsewhere/Updater", "common/Update/Updater", ""},
                      ReplaceRow{"UnsignedCopy", "TempUpdate/Updater", "common/Update/Updater", ""},
                      ReplaceRow{"CopySignedByAStranger", "TempUpdate/Updater", "common/Update/Updater", "stranger"},
                      ReplaceRow{"SignedCopyTheListDoesNotName", "TempUpdate/Updater", "common/Update/Updater", "release"}),
    kelto::testing::CaseName());

} // namespace
