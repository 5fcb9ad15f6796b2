// Install, modify and uninstall through the component tree and the two
// worker threads, without the wizard: what the plug-ins and AutoCAD read is
// there after the install, and the last removal leaves the machine as it was.
#include "installer/setup/components/ComManager.h"
#include "installer/setup/components/InstallComponent.h"
#include "installer/setup/files/QRegsvr32.h"
#include "installer/setup/files/QToolkit.h"
#include "installer/setup/tests/RecordingSink.h"
#include "installer/setup/tests/SetupMachine.h"
#include "installer/setup/work/Operater.h"
#include "platform/win/Process.h"
#include "platform/win/TextCodec.h"
#include "testing/HelperProcess.h"
#include "testing/ScopedEnvironment.h"
#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>

#include <unistd.h>

#include <filesystem>
#include <functional>

using kelto::testing::readFile;
using kelto::testing::ScopedEnvironment;
using kelto::win::RegistryData;
using kelto::win::RegistryRoot;
using kelto::win::RegistryStatus;
using kelto::win::RegistryStore;

namespace {

// Folds every status but Ok into an empty optional, so a test can compare the result with an
// expected RegistryData and simply fail when the value is absent.
std::optional<RegistryData> stored(const std::string& key, const std::string& name)
{
    RegistryData data;
    if (RegistryStore().readValue(RegistryRoot::LocalMachine, key, name, data) != RegistryStatus::Ok)
        return std::nullopt;
    return data;
}

// A value that is absent or holds something other than text gives "<missing>", which then shows up
// in the failure message beside the expected text.
std::string storedText(const std::string& key, const std::string& name)
{
    const auto data = stored(key, name);
    const auto* text = data ? std::get_if<std::string>(&*data) : nullptr;
    return text ? *text : "<missing>";
}

bool keyThere(const std::string& key)
{
    return RegistryStore().keyExists(RegistryRoot::LocalMachine, key) == RegistryStatus::Ok;
}

// Turns the GBK bytes of the AutoCAD files into text comparable with what toStdString gives, which
// is UTF-8. Bytes that are not valid GBK give a marker that matches none of the expected texts.
std::string gbkText(const std::string& bytes)
{
    return kelto::win::decodeText(bytes, kelto::win::TextCodec::Gbk).value_or("<not GBK>");
}

// Hidden files are searched too, so a leftover whose name starts with a dot is found as well.
QStringList filesNamed(const QString& folder, const QString& pattern)
{
    QStringList found;
    QDirIterator files(folder, {pattern}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext())
        found.append(files.next());
    return found;
}

const std::string kUninstall = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// The user's files that an install replaces, read-only for everyone.
void makeReadOnly(SetupMachine& machine)
{
    // The four files cover the system folder, an AutoCAD font and AutoCAD's own LISP file, so
    // different kinds of replacement meet a file with mode 0444.
    for (const char* file : {"system32/kelto_sys.dll", "system32/replaced.dll", "acad2018/fonts/kelto.shx",
                             "acad2017/Support/Acad2017doc.lsp"})
        QFile::setPermissions(machine.path(file), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
}

// GoogleTest makes a new fixture for each test, so each has its own workstation. A typical test
// takes machineState, drives one or more operations through run or runWatchedInstall, and asks
// differences which paths changed; an empty list means that the workstation is as it was.
class InstallRunTest : public ::testing::Test {
protected:
    // One operation as the installing page starts it: the tree read afresh,
    // the named leaves chosen, both workers run until the final status.
    template <typename Operation> std::shared_ptr<RecordingSink> run(const QStringList& chosen, bool install)
    {
        // A new manager per run makes a second operation see what the first one left in the
        // registry. Components that do not apply are pruned first, then the rest are marked, and
        // only then are leaves chosen.
        ComManager manager;
        EXPECT_TRUE(manager.pruneNotApplicable());
        install ? manager.markAvailableForInstall() : manager.markAvailableForUninstall();
        chooseComponents(manager, chosen);
        // Shared because the caller reads the status and the position after the operation is gone.
        // Recorder and manager are declared before the operation, so they outlive the workers that
        // hold pointers to them.
        auto recorder = std::make_shared<RecordingSink>();
        Operation operation(&recorder->sink, &manager);
        operation.start();
        // The expectation is not fatal: after a timeout the waits below still run, so the
        // operation is not destroyed under a running thread.
        EXPECT_TRUE(kelto::testing::waitUntil([&] { return recorder->ended(); }, std::chrono::seconds(60)))
            << recorder->lastStatus().toStdString();
        // The final status is sent from inside a worker, which may still be on its way out. Both
        // threads are joined before `operation` goes out of scope.
        operation.executor().wait();
        operation.parser().wait();
        // Delivers what the workers had still queued for this thread, so the recorder is complete
        // when the test reads it.
        QCoreApplication::processEvents();
        return recorder;
    }

    // An install of every component, with `watch` called on the worker's
    // thread with each status, just before its step acts.
    std::shared_ptr<RecordingSink> runWatchedInstall(
        const std::function<void(const QString&, InstallerOperater&)>& watch)
    {
        ComManager manager;
        EXPECT_TRUE(manager.pruneNotApplicable());
        manager.markAvailableForInstall();
        chooseComponents(manager, {"Kelto platform", "Acad2017", "Acad2018", "SolidWorks integration"});
        auto recorder = std::make_shared<RecordingSink>();
        InstallerOperater operation(&recorder->sink, &manager);
        // The direct connection calls `watch` inside the worker's emit, so the step waits until it
        // returns; a queued one could run after the step. The lambda refers to locals of this
        // function, which holds because both workers are joined before the return. It also lets
        // tests use plain counters: they are read only after the join.
        QObject::connect(
            &recorder->sink, &InstallProgressSink::signalSetStatus, &recorder->context,
            [&](const QString& text) { watch(text, operation); }, Qt::DirectConnection);
        operation.start();
        EXPECT_TRUE(kelto::testing::waitUntil([&] { return recorder->ended(); }, std::chrono::seconds(60)));
        operation.executor().wait();
        operation.parser().wait();
        QCoreApplication::processEvents();
        return recorder;
    }

    // Covers the folders an install writes to outside its own: the system folder, "windows" and
    // both AutoCAD versions. The maps are merged by path, so entries of different folders cannot
    // replace each other.
    QMap<QString, QByteArray> outsideHashes() const
    {
        auto hashes = hashTree(machine.path("system32"));
        for (const char* folder : {"windows", "acad2017", "acad2018"})
            hashes.insert(hashTree(machine.path(folder)));
        return hashes;
    }

    // Compares the store's files instead of asking for known keys, so a leftover that no test
    // thought of still shows.
    QMap<QString, QByteArray> registryFiles() const { return hashTree(machine.path("registry")); }
    // Every file and folder of the workstation, the registry among them.
    QMap<QString, QByteArray> machineState() const { return hashTree(machine.path("")); }

    // Lists changed and added paths first, in path order, then removed ones. With before {a:1,
    // b:2, d:5} and after {a:1, b:3, c:4} the result is b, c, d.
    static QStringList differences(const QMap<QString, QByteArray>& before, const QMap<QString, QByteArray>& after)
    {
        QStringList changed;
        for (auto entry = after.begin(); entry != after.end(); ++entry) {
            // value() gives an empty array for a path that `before` lacks, which is how an added
            // file with a non-empty entry lands in the list.
            if (before.value(entry.key()) != entry.value())
                changed.append(entry.key());
        }
        for (const QString& path : before.keys()) {
            if (!after.contains(path))
                changed.append(path);
        }
        return changed;
    }

    // Checks the three parts of a rolled-back install's final status: the general failure first,
    // the cause somewhere after it, and the statement about the rollback last. The cause is only
    // searched for, since it can carry text that differs between runs.
    static void expectTakenBack(const RecordingSink& recorder, const QString& detail)
    {
        const QStringList lines = recorder.lastStatus().split('\n');
        EXPECT_EQ(lines.first().toStdString(), "The component you selected failed to install, please try to reinstall");
        EXPECT_TRUE(recorder.lastStatus().contains(detail)) << recorder.lastStatus().toStdString();
        EXPECT_EQ(lines.last().toStdString(), "Everything this installation had changed has been taken back.")
            << recorder.lastStatus().toStdString();
    }

    // Runs the current test again in a child process as the user "nobody",
    // or skips it when that user cannot reach the test program.
    static void runAsUnprivilegedUser()
    {
        // A skip or a failed ASSERT in here returns from this helper only, not from the test, so
        // callers must return right after the call or the rest would run as root.
        const QString program = QString::fromStdString(kelto::win::currentExecutablePath());
        // Climbs from the program to the root folder, which is not tested itself. For /a/b/test it
        // looks at /a/b/test, /a/b and /a: others need the execute bit on the program to run it
        // and on each folder to pass through it.
        for (QFileInfo folder(program); !folder.isRoot(); folder = QFileInfo(folder.path())) {
            if (!(folder.permissions() & QFile::ExeOther))
                GTEST_SKIP() << "an unprivileged user cannot reach " << program.toStdString();
        }
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        kelto::testing::HelperProcess child;
        // User, group and supplementary groups are all dropped, as a group kept from root could
        // still grant access. The filter selects this one test; in the child geteuid is no longer
        // 0, so it runs the body instead of starting another child.
        ASSERT_TRUE(child.start("setpriv",
                                {"--reuid=65534", "--regid=65534", "--clear-groups", "--", program,
                                 QStringLiteral("--gtest_filter=%1.%2").arg(test->test_suite_name(), test->name())},
                                {"HOME=/tmp"}));
        ASSERT_TRUE(child.waitForExit(std::chrono::seconds(120)));
        EXPECT_EQ(child.exitCode(), 0) << child.output().toStdString();
        // Exit code 0 alone proves little, since a run whose filter matches nothing or whose test
        // is skipped also ends with 0. The summary line shows that one test really passed.
        EXPECT_TRUE(child.output().contains("[  PASSED  ] 1 test")) << child.output().toStdString();
    }

    // Declared before `root`, whose initialiser calls machine.path; members are initialised in the
    // order of declaration.
    SetupMachine machine;
    const QString root = machine.path("Kelto/");
};

// One workstation passes through five stages, each building on what the last one left, so a stage
// cannot be moved or run alone. The two snapshots taken here are compared only after the last
// removal.
TEST_F(InstallRunTest, InstallModifyAndUninstallLeaveNothingBehind)
{
    const auto registryBefore = registryFiles();
    const auto outsideBefore = outsideHashes();

    // 1. The platform and both AutoCAD versions.
    const auto installed = run<InstallerOperater>({"Kelto platform", "Acad2017", "Acad2018"}, true);
    ASSERT_EQ(installed->lastStatus(), "The components you selected have been installed");
    // The position must reach exactly the announced end, so the steps counted beforehand and the
    // steps carried out agree. A failed install stops below it.
    EXPECT_EQ(installed->position, installed->rangeEnd);
    for (const char* file :
         {"Kelto/Bootpad", "Kelto/Local/Local.xml", "Kelto/common/platform/bin/Vellumhub",
          "Kelto/plugin/acad/acad2018/Draftlink2018.arx", "Kelto/plugin/acad/common/fonts/kelto.shx"})
        EXPECT_TRUE(QFileInfo::exists(machine.path(file))) << file;
    // This InstallDir is the "common/" folder below the root, while the one under SOFTWARE\Kelto
    // and those of the uninstall entries hold the root itself. Each ends in "/", because readers
    // append to it directly.
    EXPECT_EQ(storedText("SOFTWARE\\MerrowKelto", "InstallDir"), (root + "common/").toStdString());
    EXPECT_EQ(storedText("SOFTWARE\\MerrowKelto", "LocaleFile"), (root + "Local/Local.xml").toStdString());
    EXPECT_EQ(storedText("SOFTWARE\\MerrowKelto\\KeltoAcad\\KeltoAcad2018", "InstallDir"),
              (root + "plugin/acad/acad2018/").toStdString());
    const std::string entry = kUninstall + "MerrowKelto\\KeltoAcad\\KeltoAcad2017";
    EXPECT_EQ(storedText(entry, "DisplayName"), "AutoCAD integration2017");
    EXPECT_EQ(storedText(entry, "DisplayVersion"), "2016");
    EXPECT_EQ(storedText(entry, "InstallDir"), root.toStdString());
    EXPECT_EQ(storedText(entry, "ComponentDir"), (root + "plugin/acad/acad2017/").toStdString());
    // The uninstall command points at the installer's copy in the installed tree, not at the one
    // in the package.
    EXPECT_EQ(storedText(entry, "UninstallString"),
              (root + "common/platform/bin/" + QFileTool::instance().appFileName).toStdString());
    const std::string arx = std::string(SetupMachine::kAcad2018Key) + "\\Applications\\KELTO_ARX";
    // RegistryData is a variant, so this checks the type along with the value: the text "2" would
    // not match the 32-bit number 2.
    EXPECT_EQ(stored(arx, "LOADCTRLS"), RegistryData(std::uint32_t(2)));
    EXPECT_EQ(storedText(arx, "LOADER"), (root + "plugin/acad/acad2018/Draftlink2018.arx").toStdString());
    // Comparing two lookups is enough only because LOADER was checked against its real value just
    // before; two absent values would be equal too.
    EXPECT_EQ(storedText(arx, "REGPATH"), storedText(arx, "LOADER"));
    EXPECT_EQ(storedText("SOFTWARE\\Kelto", "LocaleFile"), (root + "Local/Local.xml").toStdString());
    EXPECT_EQ(storedText("SOFTWARE\\Kelto", "InstallDir"), root.toStdString());
    // Keeps "/" because a backslash starts an escape inside a LISP string. The menu file's icon
    // path below is expected with backslashes instead.
    const std::string menuPath = (root + "plugin/acad/common/menu/KELTO.MNU").toStdString();
    // AutoCAD 2017 has a file of its own, so its text comes first with its plain LF kept, followed
    // by the filled template with CRLF. For 2018 the expected text is the template alone.
    EXPECT_EQ(gbkText(readFile(machine.file("Kelto/plugin/acad/acad2017/Acad2017doc.lsp"))),
              "; AutoCAD's own 2017 file\n(load \"" + menuPath + "\")\r\n; " + menuPath + "\r\n");
    EXPECT_EQ(gbkText(readFile(machine.file("Kelto/plugin/acad/acad2018/Acad2018doc.lsp"))),
              "(load \"" + menuPath + "\")\r\n; " + menuPath + "\r\n");
    QString icons = root + "common/menu_icon";
    icons.replace('/', '\\');
    EXPECT_EQ(gbkText(readFile(menuPath)), "***MENUGROUP=KELTO\r\nicons=" + icons.toStdString() + "\r\n");
    // No file of this name may be left anywhere on the workstation, neither in the install folder
    // nor beside AutoCAD's files.
    EXPECT_TRUE(filesNamed(machine.path(""), "lsp_tmp.tmp").isEmpty());
    EXPECT_EQ(readFile(machine.file("acad2017/fonts/kelto.shx")), "kelto font");
    EXPECT_EQ(readFile(machine.file("acad2018/fonts/kelto.shx")), "kelto font");
    // Both AutoCAD versions had a font of this name, so two originals are kept. Sharing one file
    // name, they must lie in separate folders below "outside-backup".
    EXPECT_EQ(filesNamed(root + "outside-backup", "kelto.shx.bak").size(), 2);
    EXPECT_TRUE(keyThere("SOFTWARE\\KeltoTest\\Registered"));
    // Finds the client the way a reader of the registry would: take the stored folder, then append
    // "bin/Vellumhub".
    const QString client = QString::fromStdString(storedText("SOFTWARE\\MerrowKelto\\KeltoPlatform", "InstallDir"));
    EXPECT_TRUE(QFileInfo(client + "bin/Vellumhub").isFile()) << client.toStdString();

    // 2. SolidWorks added: what was saved stays as it was.
    const auto savedBefore = hashTree(root + "outside-backup");
    ASSERT_EQ(run<InstallerOperater>({"SolidWorks integration"}, true)->lastStatus(),
              "The components you selected have been installed");
    EXPECT_TRUE(QFileInfo::exists(machine.path("Kelto/plugin/solidworks/Solidbridge.so")));
    EXPECT_EQ(hashTree(root + "outside-backup"), savedBefore);

    // 3. AutoCAD 2018 alone.
    ASSERT_EQ(run<UninstallerOperater>({"Acad2018"}, false)->lastStatus(),
              "The components you selected have been uninstalled");
    EXPECT_FALSE(keyThere("SOFTWARE\\MerrowKelto\\KeltoAcad\\KeltoAcad2018"));
    EXPECT_FALSE(keyThere(kUninstall + "MerrowKelto\\KeltoAcad\\KeltoAcad2018"));
    EXPECT_FALSE(keyThere(arx));
    EXPECT_FALSE(QFileInfo::exists(root + "plugin/acad/acad2018"));
    // The AutoCAD group is shared by both versions, so its key stays while 2017 is installed. Its
    // fonts stay too, even in the folder of the 2018 version that was just removed.
    EXPECT_TRUE(keyThere("SOFTWARE\\MerrowKelto\\KeltoAcad"));
    EXPECT_EQ(readFile(machine.file("acad2017/fonts/kelto.shx")), "kelto font");
    EXPECT_EQ(readFile(machine.file("acad2018/fonts/kelto.shx")), "kelto font");

    // 4. AutoCAD 2017 alone: the group and its fonts go with the last version.
    ASSERT_EQ(run<UninstallerOperater>({"Acad2017"}, false)->lastStatus(),
              "The components you selected have been uninstalled");
    EXPECT_FALSE(keyThere("SOFTWARE\\MerrowKelto\\KeltoAcad"));
    EXPECT_FALSE(QFileInfo::exists(root + "plugin/acad"));
    // Both originals return now, including that of 2018, whose component went one stage earlier.
    // They come from the copies saved in stage 1.
    EXPECT_EQ(readFile(machine.file("acad2017/fonts/kelto.shx")), "AutoCAD 2017's own font");
    EXPECT_EQ(readFile(machine.file("acad2018/fonts/kelto.shx")), "AutoCAD 2018's own font");
    EXPECT_TRUE(keyThere("SOFTWARE\\MerrowKelto"));
    EXPECT_TRUE(QFileInfo::exists(root + "common/platform/bin/Vellumhub"));

    // 5. The rest.
    const auto removed = run<UninstallerOperater>({"Kelto platform", "SolidWorks integration"}, false);
    ASSERT_EQ(removed->lastStatus(), "The components you selected have been uninstalled");
    EXPECT_EQ(removed->position, removed->rangeEnd);
    EXPECT_FALSE(QFileInfo::exists(root));
    // The whole store and all outside folders are compared with the snapshots from the start,
    // which also catches a change none of the stages looked for.
    EXPECT_EQ(registryFiles(), registryBefore);
    EXPECT_EQ(outsideHashes(), outsideBefore);
    EXPECT_TRUE(filesNamed(machine.path(""), "*.bak").isEmpty());
}

// Collecting and copying are run one after the other by hand here. With start() there would be no
// fixed moment at which the list is complete and no file has been copied yet.
TEST_F(InstallRunTest, ASourceFileGoneAfterCollectingStopsTheInstallAndTakesItBack)
{
    const auto before = machineState();
    ComManager manager;
    ASSERT_TRUE(manager.pruneNotApplicable());
    manager.markAvailableForInstall();
    chooseComponents(manager, {"Kelto platform"});
    RecordingSink recorder;
    InstallerOperater operation(&recorder.sink, &manager);
    // Runs the collection on the test's own thread, so the list of files is finished when the call
    // returns; the file is removed only then.
    ASSERT_TRUE(operation.parser().doWork());
    QFile::remove(machine.path("pkg/common/platform/bin/Vellumhub"));
    operation.executor().start();
    ASSERT_TRUE(kelto::testing::waitUntil([&] { return recorder.ended(); }));
    operation.executor().wait();
    // The message names the source in the package, which is the file that went missing, and not
    // the target.
    expectTakenBack(recorder, "File copy failed:Source File:" + machine.path("pkg/common/platform/bin/Vellumhub"));
    QFile(machine.path("pkg/common/platform/bin/Vellumhub")).open(QIODevice::WriteOnly);
    QFile(machine.path("pkg/common/platform/bin/Vellumhub")).write("client");
    EXPECT_EQ(differences(before, machineState()), QStringList{machine.path("pkg/common/platform/bin/Vellumhub")});
}

// The store refuses one write half-way through the registry phase, after
// keys and values were written: all of them go again.
TEST_F(InstallRunTest, TheRegistryRefusingItsThirdValueTakesEveryValueBack)
{
    const auto before = machineState();
    const QString store = machine.path("registry");
    int values = 0;
    // A file where the store's folder was refuses the write; the folder is back for the rollback.
    const auto recorder = runWatchedInstall([&](const QString& text, InstallerOperater&) {
        // The counter rises only for texts with this prefix, as && stops before it otherwise. The
        // status comes before the step acts, so the store is already blocked when the third value
        // is written.
        if (text.startsWith("Write registry key") && ++values == 3) {
            QDir().rename(store, store + ".away");
            // Opening for writing creates the file, and the temporary object closes it at once;
            // the file itself remains and takes the place of the folder.
            QFile(store).open(QIODevice::WriteOnly);
        } else if (text.startsWith("Taking back") && QFileInfo(store).isFile()) {
            // The isFile test lets this happen once: at later "Taking back" statuses the folder is
            // in place again and is left alone. Without the swap the rollback could not reach the
            // keys already written.
            QFile::remove(store);
            QDir().rename(store + ".away", store);
        }
    });
    // Still 3 after the run, so no further value was tried once the third had been refused.
    EXPECT_EQ(values, 3);
    expectTakenBack(*recorder, "Write registry key-");
    EXPECT_EQ(differences(before, machineState()), QStringList());
}

// The run is asked to stop (as the program is on SIGTERM) half-way through
// its copies: it stops at the next step and takes everything back.
TEST_F(InstallRunTest, AStoppedInstallStopsAtItsNextStepAndIsTakenBack)
{
    const auto before = machineState();
    int copies = 0;
    // The stop is requested from the worker's own thread at the fifth copy status, before that
    // copy acts, so the test does not depend on timing.
    const auto recorder = runWatchedInstall([&](const QString& text, InstallerOperater& operation) {
        if (text.startsWith("Copy file:") && ++copies == 5)
            operation.stop();
    });
    expectTakenBack(*recorder, "The run was asked to stop.");
    // A sixth copy status would raise the count, so 5 shows that the executor noticed the request
    // before it announced another copy.
    EXPECT_EQ(copies, 5);
    EXPECT_EQ(differences(before, machineState()), QStringList());
}

// When collecting fails there is nothing to carry out, yet the executor must still end: run waits
// for both threads and would not return if one of them kept waiting for work.
TEST_F(InstallRunTest, AFailedCollectionStillEndsTheExecutor)
{
    QDir(machine.path("pkg/plugin/acad/common/fonts")).removeRecursively();
    const auto recorder = run<InstallerOperater>({"Kelto platform", "Acad2018"}, true);
    // The text is compared whole, so it also shows that no sentence about taking back follows:
    // nothing had been changed.
    EXPECT_EQ(recorder->lastStatus(), "The component you selected failed to install, please try to reinstall\n"
                                      "The installation package lacks the folder:"
                                          + machine.path("pkg/plugin/acad/common/fonts/"));
    EXPECT_FALSE(QFileInfo::exists(root));
    EXPECT_FALSE(keyThere("SOFTWARE\\MerrowKelto"));
}

// A run that fails in any phase leaves the workstation (files, folders and
// registry) as it was, and says why and that it was taken back.
struct FailedInstall {
    // Becomes the last part of the test's name, so it has to be unique within the list and made of
    // letters, digits and underscores.
    const char* name;
    // Prepares the workstation; the environment the run needs.
    std::function<ScopedEnvironment::Values(SetupMachine&)> prepare;
    // The text expected in the final status. "%1" stands for the workstation's folder with its
    // trailing "/"; a row without it is used as it is.
    QString detail;
};

class FailedInstallTest : public InstallRunTest, public ::testing::WithParamInterface<FailedInstall> {
protected:
    // The limit belongs to the one instance of the process, so the 300 ms of the hanging rows
    // would otherwise apply to every later test.
    void TearDown() override { QRegsvr32::instance().setLimit(QRegsvr32::kLimit); }
};

TEST_P(FailedInstallTest, LeavesTheWorkstationAsItWasAndSaysWhy)
{
    const FailedInstall& row = GetParam();
    // Preparation comes before the snapshot, so what it wrote, removed or made read-only belongs
    // to the state that must return. The object lives to the end of the body, which keeps the
    // variables set for the run and for the checks after it.
    const ScopedEnvironment environment(row.prepare(machine));
    const auto before = machineState();
    const auto recorder
        = run<InstallerOperater>({"Kelto platform", "Acad2017", "Acad2018", "SolidWorks integration"}, true);
    expectTakenBack(*recorder, row.detail.arg(machine.path("")));
    // The run must end before its last step; reaching the end would mean that the prepared
    // obstacle was not met.
    EXPECT_LT(recorder->position, recorder->rangeEnd);
    EXPECT_EQ(differences(before, machineState()), QStringList());
    // The test module writes this key when it registers. It is asked for by name because rows
    // differ in whether the module got as far as writing it.
    EXPECT_FALSE(keyThere("SOFTWARE\\KeltoTest"));
}

INSTANTIATE_TEST_SUITE_P(
    EachPhase, FailedInstallTest,
    ::testing::Values(
        // A folder where the last AutoCAD module must go: the first phase
        // fails after the fonts went into AutoCAD's own folders.
        FailedInstall{"ACopyRefused",
                      [](SetupMachine& machine) {
                          // Writing a file below this path turns "Draftlink2018.arx" into a
                          // folder. A file cannot be renamed over a folder, so placing the module
                          // fails.
                          machine.dir().write("Kelto/plugin/acad/acad2018/Draftlink2018.arx/in-the-way", "x");
                          return ScopedEnvironment::Values{};
                      },
                      "File copy failed:Source File:%1pkg/plugin/acad/acad2018/Draftlink2018.arx"},
        FailedInstall{"ARegistrationFails",
                      [](SetupMachine&) {
                          // The module's result comes back as the code in the message, so a 7
                          // there shows that the failure was passed through and not replaced by a
                          // general one.
                          return ScopedEnvironment::Values{{"KELTO_TEST_MODULE_RESULT", std::string("7")}};
                      },
                      "failed with code 7"},
        FailedInstall{"ARegistrationHangs",
                      [](SetupMachine&) {
                          // A module that hangs would hold the run for the full usual limit. 300
                          // ms keeps the test short and appears in the message as "0.3 s".
                          QRegsvr32::instance().setLimit(std::chrono::milliseconds(300));
                          return ScopedEnvironment::Values{{"KELTO_TEST_MODULE_HANG", std::string("1")}};
                      },
                      "regsvr32 did not end within 0.3 s: /s %1Kelto/common/register/module.so"},
        // Modules that write their keys and then fail or hang: what they
        // wrote goes too.
        FailedInstall{"ARegistrationWritesThenFails",
                      [](SetupMachine&) {
                          // With both variables set the module leaves keys behind and then reports
                          // failure, so undoing only successful registrations would not be enough.
                          return ScopedEnvironment::Values{{"KELTO_TEST_MODULE_WRITE_FIRST", std::string("1")},
                                                           {"KELTO_TEST_MODULE_RESULT", std::string("7")}};
                      },
                      "failed with code 7"},
        FailedInstall{"ARegistrationWritesThenHangs",
                      [](SetupMachine&) {
                          QRegsvr32::instance().setLimit(std::chrono::milliseconds(300));
                          return ScopedEnvironment::Values{{"KELTO_TEST_MODULE_WRITE_FIRST", std::string("1")},
                                                           {"KELTO_TEST_MODULE_HANG", std::string("1")}};
                      },
                      "regsvr32 did not end within 0.3 s: /s %1Kelto/common/register/module.so"},
        // A user's read-only files, replaced and saved on the way, come back
        // with their mode.
        FailedInstall{"AFailureAfterReadOnlyFilesWereReplaced",
                      [](SetupMachine& machine) {
                          makeReadOnly(machine);
                          return ScopedEnvironment::Values{{"KELTO_TEST_MODULE_RESULT", std::string("7")}};
                      },
                      "failed with code 7"},
        FailedInstall{"TheRegistryRefuses",
                      [](SetupMachine& machine) {
                          // Without this folder there are no modules to register, so the run gets
                          // as far as the installer's own registry values before it fails.
                          QDir(machine.path("pkg/common/register")).removeRecursively();
                          machine.dir().write("blocked", "a file where the store's folder must be");
                          // The store's folder would have to be made below "blocked", which is a
                          // file, so no key can be created.
                          return ScopedEnvironment::Values{{"KELTO_REGISTRY_DIR", machine.file("blocked/registry")}};
                      },
                      "Install registry:MerrowKelto"}),
    [](const ::testing::TestParamInfo<FailedInstall>& info) { return std::string(info.param.name); });

// Another program writes in both roots while a module's registration writes
// and then fails: taking the registration back keeps the other program's values.
TEST_F(InstallRunTest, AFailedRegistrationKeepsWhatOtherProgramsWroteMeanwhile)
{
    // The rollback may remove only what the module wrote. Putting back a whole copy of the
    // registry taken before the registration would wipe out the other program's values too, and
    // that is what this test would catch.
    const ScopedEnvironment environment(
        {{"KELTO_TEST_MODULE_WRITE_FIRST", std::string("1")}, {"KELTO_TEST_MODULE_RESULT", std::string("7")}});
    const RegistryRoot roots[] = {RegistryRoot::CurrentUser, RegistryRoot::LocalMachine};
    const auto recorder = runWatchedInstall([&](const QString& text, InstallerOperater&) {
        // This status precedes the registration, so the foreign values arrive between the start of
        // that step and its undoing. Writing them again at a further status of this kind changes
        // nothing.
        if (!text.startsWith("Regedit file:"))
            return;
        for (const RegistryRoot root : roots)
            RegistryStore().setValue(root, "SOFTWARE\\OtherVendor", "Setting", std::string("written meanwhile"));
    });
    expectTakenBack(*recorder, "failed with code 7");
    for (const RegistryRoot root : roots) {
        RegistryData data;
        ASSERT_EQ(RegistryStore().readValue(root, "SOFTWARE\\OtherVendor", "Setting", data), RegistryStatus::Ok)
            << int(root);
        EXPECT_EQ(std::get<std::string>(data), "written meanwhile");
    }
    EXPECT_FALSE(keyThere("SOFTWARE\\KeltoTest"));
    EXPECT_FALSE(keyThere("SOFTWARE\\MerrowKelto"));
}

// After the install, AutoCAD's update puts a newer font where the install
// had saved AutoCAD's own, and the user puts a font of their own where the
// install had placed ours: the uninstall leaves both and names them.
TEST_F(InstallRunTest, AnUninstallLeavesTargetsChangedAfterTheInstallAndNamesThem)
{
    // Makes the two AutoCAD versions differ: 2017 still has a font to be saved, while in 2018 the
    // install places its font where there was none. One run thus covers both kinds of target.
    QFile::remove(machine.path("acad2018/fonts/kelto.shx"));
    const QStringList all{"Kelto platform", "Acad2017", "Acad2018", "SolidWorks integration"};
    ASSERT_EQ(run<InstallerOperater>(all, true)->lastStatus(), "The components you selected have been installed");
    const QString saved = machine.path("acad2017/fonts/kelto.shx");
    const QString placed = machine.path("acad2018/fonts/kelto.shx");
    machine.dir().write("acad2017/fonts/kelto.shx", "AutoCAD update's newer font");
    machine.dir().write("acad2018/fonts/kelto.shx", "the user's own font");
    const auto recorder = run<UninstallerOperater>(all, false);
    // Compared whole, so the report must list these two files, in this order, and no others. The
    // uninstall still counts as successful.
    EXPECT_EQ(recorder->lastStatus().toStdString(),
              ("The components you selected have been uninstalled\n"
               "These files changed after the installation and were left as they are:\n"
               + saved + "\n" + placed).toStdString());
    EXPECT_EQ(readFile(machine.file("acad2017/fonts/kelto.shx")), "AutoCAD update's newer font");
    EXPECT_EQ(readFile(machine.file("acad2018/fonts/kelto.shx")), "the user's own font");
    EXPECT_FALSE(QFileInfo::exists(root));
    EXPECT_FALSE(keyThere("SOFTWARE\\MerrowKelto"));
}

// A link where the install must put a file: one to the user's own font, and
// one that leads nowhere.
struct LinkAtTarget {
    const char* name;
    const char* target;
    // A relative target is resolved from the link's own folder: from acad2018/fonts,
    // "../../myfonts/real.shx" leads to myfonts/real.shx on the workstation.
    const char* linkTo;
};

class LinkAtTargetTest : public InstallRunTest, public ::testing::WithParamInterface<LinkAtTarget> {};

TEST_P(LinkAtTargetTest, IsLeftAndTheInstallIsRefusedNamingIt)
{
    machine.dir().write("myfonts/real.shx", "the user's real font");
    const QString target = machine.path(GetParam().target);
    // The existing file has to go first, since QFile::link does not replace one.
    QFile::remove(target);
    ASSERT_TRUE(QFile::link(GetParam().linkTo, target));
    const auto before = machineState();
    const auto recorder
        = run<InstallerOperater>({"Kelto platform", "Acad2017", "Acad2018", "SolidWorks integration"}, true);
    // The status ends with the link's path and has no line about taking back, so the install is
    // refused before it changes anything.
    EXPECT_EQ(recorder->lastStatus().toStdString(),
              ("The component you selected failed to install, please try to reinstall\n"
               "A link stands where the installation must put a file; it is left as it is:"
               + target)
                  .toStdString());
    EXPECT_EQ(differences(before, machineState()), QStringList());
    // Reads the link itself rather than what it leads to, so it also works for the dangling one
    // and notices a link replaced by a copy of its target.
    EXPECT_EQ(std::filesystem::read_symlink(target.toStdString()).string(), GetParam().linkTo);
}

INSTANTIATE_TEST_SUITE_P(
    OutsideTargets, LinkAtTargetTest,
    ::testing::Values(LinkAtTarget{"ToTheUsersFile", "acad2018/fonts/kelto.shx", "../../myfonts/real.shx"},
                      LinkAtTarget{"LeadingNowhere", "system32/kelto_sys.dll", "/nonexistent/dangling.dll"}),
    [](const ::testing::TestParamInfo<LinkAtTarget>& info) { return std::string(info.param.name); });

// Run as a user who may not write AutoCAD's fonts folder (root may write
// anything, so as root the test runs itself again as "nobody").
TEST_F(InstallRunTest, AnOutsideFolderTheUserMayNotWriteTakesTheInstallBack)
{
    // The permission bits set below do not hold back root, so the install would succeed and the
    // test would prove nothing. The child process runs the part after this block.
    if (::geteuid() == 0) {
        runAsUnprivilegedUser();
        return;
    }
    const QString fonts = machine.path("acad2018/fonts");
    const auto mode = QToolkit::modeOf(fonts);
    // Mode 0505: the folder can be listed and its files read, but no entry can be created, renamed
    // or removed in it.
    ASSERT_TRUE(QFile::setPermissions(fonts, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
    const auto before = machineState();
    const auto recorder = run<InstallerOperater>({"Kelto platform", "Acad2018"}, true);
    // Read before the mode is given back, so both snapshots see the folder with the same mode.
    // Restoring it next lets the workstation be cleared away whatever the checks say.
    const auto after = machineState();
    QFile::setPermissions(fonts, mode);
    // Only the start of the hidden file's name is expected; what follows the prefix is left open.
    expectTakenBack(*recorder, "Could not keep a copy of:" + fonts + "/kelto.shx\n" + fonts + "/.kelto-kept-");
    EXPECT_EQ(differences(before, after), QStringList());
}

// The missing file is noticed while collecting. The full status therefore has no line about taking
// back, unlike a source that disappears once collecting is done.
TEST_F(InstallRunTest, APackageLackingAComponentsFileIsRefusedByNameBeforeAnythingIsCopied)
{
    const QString arx = machine.path("pkg/plugin/acad/acad2018/Draftlink2018.arx");
    QFile::remove(arx);
    const auto before = machineState();
    const auto recorder = run<InstallerOperater>({"Kelto platform", "Acad2018"}, true);
    EXPECT_EQ(recorder->lastStatus(), "The component you selected failed to install, please try to reinstall\n"
                                      "The installation package lacks the file:"
                                          + arx);
    EXPECT_EQ(differences(before, machineState()), QStringList());
}

// A template the AutoCAD files are made from, or its folder, missing.
struct MissingTemplate {
    const char* name;
    const char* removed;
    // The file the message must name. It differs from `removed` when a whole folder is taken away:
    // the message still names the template inside it.
    const char* named;
};

class MissingTemplateTest : public InstallRunTest, public ::testing::WithParamInterface<MissingTemplate> {};

TEST_P(MissingTemplateTest, IsNamedAndNothingIsCopied)
{
    // One of the two calls does the work, depending on the row: removeRecursively does nothing for
    // a path that is a file, and QFile::remove finds nothing once the folder is gone.
    QDir(machine.path(GetParam().removed)).removeRecursively();
    QFile::remove(machine.path(GetParam().removed));
    const auto before = machineState();
    const auto recorder = run<InstallerOperater>({"Kelto platform", "Acad2018"}, true);
    EXPECT_EQ(recorder->lastStatus(), "The component you selected failed to install, please try to reinstall\n"
                                      "The installation package lacks the file:"
                                          + machine.path(GetParam().named));
    EXPECT_EQ(differences(before, machineState()), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    AutoCadFiles, MissingTemplateTest,
    ::testing::Values(
        MissingTemplate{"TheLispTemplate", "pkg/plugin/acad/acad2018/Acad2018doc.lsp.tpl",
                        "pkg/plugin/acad/acad2018/Acad2018doc.lsp.tpl"},
        MissingTemplate{"TheMenuTemplate", "pkg/plugin/acad/common/menu/KELTO.MNU.TPL",
                        "pkg/plugin/acad/common/menu/KELTO.MNU.TPL"},
        MissingTemplate{"TheMenuFolder", "pkg/plugin/acad/common/menu", "pkg/plugin/acad/common/menu/KELTO.MNU.TPL"}),
    [](const ::testing::TestParamInfo<MissingTemplate>& info) { return std::string(info.param.name); });

TEST_F(InstallRunTest, TheLastRemovalTakesTheFoldersTheInstallMadeAboveItsFolder)
{
    machine.dir().write("kept/own.txt", "there before");
    // "kept" exists with a file in it, while "new1" and "new2" do not. The install has to make
    // both, and the last removal has to take them away again but stop at "kept".
    QFileTool::instance().initTargetTable(machine.path("kept/new1/new2/Kelto/"));
    const auto before = machineState();
    ASSERT_EQ(run<InstallerOperater>({"Kelto platform"}, true)->lastStatus(),
              "The components you selected have been installed");
    ASSERT_TRUE(QFileInfo::exists(machine.path("kept/new1/new2/Kelto/common/platform/bin/Vellumhub")));
    ASSERT_EQ(run<UninstallerOperater>({"Kelto platform"}, false)->lastStatus(),
              "The components you selected have been uninstalled");
    EXPECT_FALSE(QFileInfo::exists(machine.path("kept/new1")));
    EXPECT_EQ(differences(before, machineState()), QStringList());
}

TEST_F(InstallRunTest, TheRemovalLeavesAnOutsideFileTheInstallDidNotPlace)
{
    ASSERT_EQ(run<InstallerOperater>({"Kelto platform"}, true)->lastStatus(),
              "The components you selected have been installed");
    // Beside the installed files, one the install never placed outside.
    machine.dir().write("Kelto/common/system32/foreign.dll", "copied in later");
    // The same name now exists in the installed mirror and in the system folder. An uninstall that
    // went by the names in the mirror would delete the system's file, so it has to go by what the
    // install really placed.
    machine.dir().write("system32/foreign.dll", "the system's own");
    ASSERT_EQ(run<UninstallerOperater>({"Kelto platform"}, false)->lastStatus(),
              "The components you selected have been uninstalled");
    EXPECT_EQ(readFile(machine.file("system32/foreign.dll")), "the system's own");
    // The saved original is moved back, not merely copied: no ".bak" stays beside it.
    EXPECT_FALSE(QFileInfo::exists(machine.path("system32/kelto_sys.dll.bak")));
    EXPECT_EQ(readFile(machine.file("system32/kelto_sys.dll")), "old sys");
}

TEST_F(InstallRunTest, ReadOnlyFilesKeepTheirModeThroughAnInstallAndAnUninstall)
{
    // Made read-only before the snapshot, so mode 0444 is part of what the two operations have to
    // bring back.
    makeReadOnly(machine);
    const auto before = machineState();
    const QStringList all{"Kelto platform", "Acad2017", "Acad2018", "SolidWorks integration"};
    ASSERT_EQ(run<InstallerOperater>(all, true)->lastStatus(), "The components you selected have been installed");
    ASSERT_EQ(run<UninstallerOperater>(all, false)->lastStatus(), "The components you selected have been uninstalled");
    EXPECT_EQ(differences(before, machineState()), QStringList());
}

// Files beside the installed "backup" mirror that the install never placed:
// their namesakes in the system folder are not the installation's.
struct MirrorForeigner {
    const char* name;
    // Paths written below the installed "backup" mirror after the install, as if someone had
    // copied them there.
    std::vector<std::string> mirrored;
    // Paths written into the system folder itself. In the folder row "fonts/b.ttf" has no
    // counterpart in the mirror, so it would be lost if the uninstall removed "fonts" as a whole.
    std::vector<std::string> systems;
};

class MirrorForeignerTest : public InstallRunTest, public ::testing::WithParamInterface<MirrorForeigner> {};

TEST_P(MirrorForeignerTest, SurvivesTheUninstall)
{
    ASSERT_EQ(run<InstallerOperater>({"Kelto platform"}, true)->lastStatus(),
              "The components you selected have been installed");
    for (const std::string& file : GetParam().mirrored)
        machine.dir().write("Kelto/common/system32/backup/" + file, "copied in later");
    for (const std::string& file : GetParam().systems)
        machine.dir().write("system32/" + file, "the system's own");
    // Taken after the install and the foreign files, so the differences below are the work of the
    // uninstall alone.
    const auto system = hashTree(machine.path("system32"));
    ASSERT_EQ(run<UninstallerOperater>({"Kelto platform"}, false)->lastStatus(),
              "The components you selected have been uninstalled");
    auto after = hashTree(machine.path("system32"));
    // Exactly the two files that the install had replaced may change. The fixed order holds
    // because differences goes through a map sorted by path.
    EXPECT_EQ(differences(system, after), QStringList({machine.path("system32/kelto_sys.dll"),
                                                       machine.path("system32/replaced.dll")}));
    EXPECT_EQ(readFile(machine.file("system32/kelto_sys.dll")), "old sys");
    EXPECT_EQ(readFile(machine.file("system32/replaced.dll")), "old replaced");
}

INSTANTIATE_TEST_SUITE_P(
    Mirror, MirrorForeignerTest,
    ::testing::Values(MirrorForeigner{"AFile", {"foreign.dll"}, {"foreign.dll"}},
                      MirrorForeigner{"AFolder", {"fonts/a.ttf"}, {"fonts/a.ttf", "fonts/b.ttf"}}),
    [](const ::testing::TestParamInfo<MirrorForeigner>& info) { return std::string(info.param.name); });

TEST_F(InstallRunTest, ABackupFolderWithNoEarlierFolderInstallsAndGoes)
{
    // What lies below "backup" in the package goes to the same place in the system folder without
    // that part: "backup/newdir/added.dll" becomes "system32/newdir/added.dll". The second file
    // needs a further new folder inside the first.
    machine.dir().write("pkg/common/system32/backup/newdir/added.dll", "added");
    machine.dir().write("pkg/common/system32/backup/newdir/deeper/more.dll", "more");
    // Shares the beginning "newdir" with the folder that the install creates, so a removal
    // comparing paths as bare text, without the separator, would reach into it.
    machine.dir().write("system32/newdir-sibling/own.dll", "the system's own");
    const auto before = machineState();
    ASSERT_EQ(run<InstallerOperater>({"Kelto platform"}, true)->lastStatus(),
              "The components you selected have been installed");
    EXPECT_EQ(readFile(machine.file("system32/newdir/added.dll")), "added");
    EXPECT_EQ(readFile(machine.file("system32/newdir/deeper/more.dll")), "more");
    ASSERT_EQ(run<UninstallerOperater>({"Kelto platform"}, false)->lastStatus(),
              "The components you selected have been uninstalled");
    EXPECT_EQ(differences(before, machineState()), QStringList());
}

// As a user who may not change AutoCAD's fonts folder (root may write
// anything, so as root the test runs itself again as "nobody").
TEST_F(InstallRunTest, AnUninstallThatCannotRemoveAFileNamesItAndCanBeTriedAgain)
{
    if (::geteuid() == 0) {
        runAsUnprivilegedUser();
        return;
    }
    // Nothing of that name in AutoCAD 2018's fonts: the install places its own.
    QFile::remove(machine.path("acad2018/fonts/kelto.shx"));
    const auto before = machineState();
    const QStringList all{"Kelto platform", "Acad2017", "Acad2018", "SolidWorks integration"};
    ASSERT_EQ(run<InstallerOperater>(all, true)->lastStatus(), "The components you selected have been installed");
    const QString fonts = machine.path("acad2018/fonts");
    const QString font = fonts + "/kelto.shx";
    const auto mode = QToolkit::modeOf(fonts);
    // Removing a file needs write permission on its folder, not on the file, so the installed font
    // cannot be deleted while this mode is set.
    ASSERT_TRUE(QFile::setPermissions(fonts, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));

    const auto failed = run<UninstallerOperater>(all, false);
    // Given back before the checks, because the second uninstall below must be able to remove the
    // font.
    QFile::setPermissions(fonts, mode);
    const QStringList lines = failed->lastStatus().split('\n');
    EXPECT_EQ(lines.first().toStdString(), "The component you selected failed to uninstall");
    // The cause in brackets is the system's own text. The line may stand anywhere in the status,
    // since only the first line is fixed.
    EXPECT_TRUE(lines.contains("Could not remove:" + font + " (Permission denied)")) << failed->lastStatus().toStdString();
    EXPECT_EQ(readFile(font.toStdString()), "kelto font");
    {
        // A new manager reads the registry afresh. It must still find something installed, or the
        // wizard would have nothing to offer for a second attempt.
        ComManager next;
        ASSERT_TRUE(next.pruneNotApplicable());
        EXPECT_TRUE(next.isAnyInstalled());
    }

    ASSERT_EQ(run<UninstallerOperater>(all, false)->lastStatus(), "The components you selected have been uninstalled");
    // The second attempt must finish what the first left undone, back to the state before the
    // install.
    EXPECT_EQ(differences(before, machineState()), QStringList());
}

TEST_F(InstallRunTest, AFolderWithSpacesAndChineseInstallsAndGoes)
{
    // Hides the fixture's `root` in this test. The Chinese characters in it can be written in GBK,
    // as they must be: the path goes into the LISP file in that encoding.
    const QString root = machine.path("程序 文件/Kelto 平台/");
    // Redirects the install before the snapshot is taken; the folder itself does not exist yet and
    // must be gone again at the end.
    QFileTool::instance().initTargetTable(root);
    const auto before = machineState();
    ASSERT_EQ(run<InstallerOperater>({"Kelto platform", "Acad2018"}, true)->lastStatus(),
              "The components you selected have been installed");
    const std::string menuPath = (root + "plugin/acad/common/menu/KELTO.MNU").toStdString();
    EXPECT_EQ(gbkText(readFile((root + "plugin/acad/acad2018/Acad2018doc.lsp").toStdString())),
              "(load \"" + menuPath + "\")\r\n; " + menuPath + "\r\n");
    // The choice also names two components that this test did not install; the uninstall still has
    // to end with success.
    ASSERT_EQ(run<UninstallerOperater>({"Kelto platform", "Acad2018", "Acad2017", "SolidWorks integration"}, false)
                  ->lastStatus(),
              "The components you selected have been uninstalled");
    EXPECT_EQ(differences(before, machineState()), QStringList());
}

} // namespace
