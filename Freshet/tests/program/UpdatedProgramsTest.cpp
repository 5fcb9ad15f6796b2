// The staged programs in an update: the client replaced through "1002" and
// started afterwards, and the staged updater where nobody answers its boxes.
#include "UpdateScenario.h"

#include "testing/HelperProcess.h"
#include "testing/TempDir.h"
#include "testing/TestPaths.h"
#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <QDir>

#include <filesystem>

using kelto::testing::HelperProcess;
using kelto::testing::readFile;
using Item = UpdateScenario::Item;
namespace fs = std::filesystem;

namespace {

// The staged tree's programs beside the installed updater.
void installStagedPrograms(const UpdateScenario& scenario)
{
    // The staged programs go into their own temporary folder first, and only the entries of its
    // "common" folder are carried over. Folders come with all they hold, and links stay links
    // instead of becoming copies of their targets.
    kelto::testing::TempDir staged;
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(kelto::testing::copyStagedPrograms(staged.path()), "");
    for (const auto& entry : fs::directory_iterator(staged.file("common"))) {
        // "Update" stays out because the scenario has its updater there already, and fs::copy
        // throws on a file that exists.
        if (entry.path().filename() != "Update")
            fs::copy(entry.path(), scenario.install.root("common") + "/" + entry.path().filename().string(),
                     fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    }
}

TEST(UpdatedPrograms, TheReplacedClientRunsAndTakesTheRegistration)
{
    UpdateScenario scenario;
    // Comes before the scenario lays down its own files, since fs::copy would throw on a client
    // that stood there already.
    installStagedPrograms(scenario);
    const std::string relative = "\\common\\platform\\bin\\Vellumhub";
    // The shared item is the same in both lists, so the client is the only difference the run has
    // to bring over.
    const Item shared{"GlobalCommon", "\\common\\shared\\a.lsp", UpdateScenario::kOld, "a"};
    scenario.installed({shared, Item{"Inventor_Common", relative, UpdateScenario::kOld, "old client"}});
    // The new version is built from the staged client's own bytes, because the file that the
    // update installs is really started below.
    const std::string client = readFile(kelto::testing::stageDir() + "/common/platform/bin/Vellumhub");
    scenario.offered(
        {shared, Item{"Inventor_Common", relative, UpdateScenario::kNew, scenario.nativeCode(client.substr(4), "release")}});
    // An ASSERT, because the rest of the test needs the replaced client in place.
    ASSERT_EQ(scenario.run("1002").exitCode, 102);
    fs::create_directories(scenario.install.root("common/platform/bin/Log"));

    // Both the client and the peer get this folder as XDG_RUNTIME_DIR, which is how they meet. It
    // is declared before the processes and so is destroyed after them.
    kelto::testing::TempDir runtime;
    // A plain sleep stands in for the CAD: the registration needs the pid of a live process, and
    // 600 seconds outlast the waits below.
    HelperProcess cad;
    ASSERT_TRUE(cad.start(QStringLiteral("sleep"), {QStringLiteral("600")}));
    HelperProcess program;
    const QStringList environment{QStringLiteral("XDG_RUNTIME_DIR=") + QString::fromStdString(runtime.path()),
                                  QStringLiteral("QT_QPA_PLATFORM=offscreen")};
    ASSERT_TRUE(program.start(QString::fromStdString(scenario.install.root("common/platform/bin/Vellumhub")), {},
                              environment, QString::fromStdString(runtime.path())));
    const QString pipes = QString::fromStdString(runtime.file("KeltoPlatform"));
    // The client is ready for a peer once something stands in its pipe folder. QDir::System is
    // needed because Qt lists sockets and FIFOs only with it. A folder that does not exist yet
    // counts as empty, so the wait goes on.
    ASSERT_TRUE(kelto::testing::waitUntil(
        [&] { return !QDir(pipes).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System); },
        std::chrono::seconds(20)))
        << program.output().toStdString();
    const std::string script =
        runtime.write("plugin.txt", QStringLiteral("retries 1000 10\nregister AutoCAD %1\nsend 6\nwait-closed\n")
                                        .arg(cad.pid())
                                        .toStdString());
    HelperProcess peer;
    ASSERT_TRUE(peer.start(QStringLiteral(KELTO_PIPEPEER_PROGRAM),
                           {QStringLiteral("--script"), QString::fromStdString(script), QStringLiteral("--client-pid"),
                            QString::number(program.pid())},
                           environment));
    // Nobody stops the client here: it has to end by itself, with 0, within 20 seconds of the
    // peer's start.
    ASSERT_TRUE(program.waitForExit(std::chrono::seconds(20))) << program.output().toStdString();
    EXPECT_EQ(program.exitCode(), 0);
    ASSERT_TRUE(peer.waitForExit());
    EXPECT_EQ(peer.exitCode(), 0) << peer.output().toStdString();
}

// A run that raises the running-program check where nobody answers: the box
// goes to standard error, its default answer (Cancel) is taken at once.
TEST(UpdatedPrograms, StagedUpdaterTakesTheDefaultAnswerWhereNobodyAnswers)
{
    UpdateScenario scenario(kelto::testing::stageDir() + "/common/Update/Updater");
    SmallUpdate update(scenario);
    // Both states are renamed alike, so the groups fit the "AutoCAD" that the run is started for
    // and the difference between the states stays the same.
    renameGroups(update.before, "Inventor", "AutoCAD");
    renameGroups(update.after, "Inventor", "AutoCAD");
    scenario.installed(update.before);
    scenario.offered(update.after);
    // Taken once the old state is installed and before the run, so that equal hashes at the end
    // show that the run changed nothing in the tree.
    const std::string before = scenario.treeHash();
    kelto::testing::TempDir programs;
    // A copy of sleep under the name acad.exe gives the check a running program to find. The
    // written file needs the execute right before it can start, and its 300 seconds outlast the
    // updater's run.
    const std::string acad = programs.write("acad.exe", readFile("/bin/sleep"));
    fs::permissions(acad, fs::perms::owner_all);
    HelperProcess running;
    ASSERT_TRUE(running.start(QString::fromStdString(acad), {QStringLiteral("300")}));

    const UpdaterInstall::Run run = scenario.install.run(scenario.arguments("1002", QStringLiteral("AutoCAD")), {},
                                                           {"QT_QPA_PLATFORM=offscreen"});
    EXPECT_EQ(run.exitCode, 103);
    // The box lists the running program as its first entry; the next text says that the AutoCAD
    // plug-in's update failed.
    EXPECT_TRUE(run.errorOutput.contains(QStringLiteral("1.AUTOCAD。"))) << run.errorOutput.toStdString();
    EXPECT_TRUE(run.errorOutput.contains(QStringLiteral("AutoCAD集成插件更新失败"))) << run.errorOutput.toStdString();
    EXPECT_EQ(scenario.treeHash(), before);
}

} // namespace
