// The collecting and executing workers on a package with every kind of
// folder that has a meaning, installed into a temporary tree whose "system",
// "Windows" and AutoCAD folders already hold some of its files, with a
// temporary registry store and the real regsvr32 stand-in.
#include "installer/setup/components/InstallComponent.h"
#include "installer/setup/files/QFileTool.h"
#include "installer/setup/tests/QtPath.h"
#include "installer/setup/tests/RecordingSink.h"
#include "installer/setup/work/InstallWorkContentQueue.h"
#include "installer/setup/work/ThreadInstallParser.h"
#include "installer/setup/work/ThreadInstaller.h"
#include "installer/setup/work/ThreadUninstallParser.h"
#include "installer/setup/work/ThreadUninstaller.h"
#include "platform/win/RegistryStore.h"
#include "testing/ScopedEnvironment.h"
#include "testing/TempDir.h"
#include "testing/TestPaths.h"
#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>

using kelto::testing::readFile;
using kelto::testing::ScopedEnvironment;
using kelto::testing::TempDir;

namespace {

// Collecting workers that walk the test component's folder the way a
// component's collect operation does, then hand the plan on.
template <typename Parser> class ComponentParser : public Parser {
public:
    ComponentParser(InstallProgressSink* page, InstallWorkContentQueue* output, InstallComponent* component,
                    QString source, QString target)
        : Parser(page, nullptr, output)
        , m_component(component)
        , m_source(std::move(source))
        , m_target(std::move(target))
    {
    }
    // Runs on the collecting thread when started, or directly in the caller when a test wants the
    // plan alone. If the tree cannot be collected, it returns before anything is pushed, so no
    // half-filled plan reaches the executor.
    bool doWork() override
    {
        // The plan has to exist first, because the collecting calls of the base class work on
        // m_apWork.
        this->m_apWork = std::make_shared<InstallWorkContent>(m_component);
        this->addDirectories({m_target});
        if (!this->collectTree(m_source, m_target))
            return false;
        // The first part names a registry key: once installed, installDirWritten finds it as
        // SOFTWARE\MerrowKelto\KeltoTest.
        this->m_apWork->m_lstInstallDirs.append({"MerrowKelto/KeltoTest", m_target});
        this->m_pOutput->push(this->m_apWork);
        // The plan without a component tells the executor that nothing more will come, so it has
        // to be pushed last.
        this->m_pOutput->push(std::make_shared<InstallWorkContent>(nullptr));
        return true;
    }
    // This is the same object that went into the queue, not a copy. Read it once the threads are
    // done with it.
    std::shared_ptr<InstallWorkContent> plan() const { return this->m_apWork; }

private:
    InstallComponent* m_component;
    QString m_source;
    QString m_target;
};

class WorkerTest : public ::testing::Test {
protected:
    WorkerTest()
    {
        m_system = q(m_dir.file("system32/"));
        m_windows = q(m_dir.file("windows/"));
        m_acad = q(m_dir.file("acad/"));
        m_root = q(m_dir.file("Kelto/"));
        // QFileTool has one instance for the whole process, so its folders outlast a test. Each
        // fixture therefore sets them again to its own temporary tree.
        QFileTool& table = QFileTool::instance();
        table.systemDir = m_system;
        table.windowsDir = m_windows;
        table.initTargetTable(m_root);
        m_component.m_szAcadLocation = m_acad;
        makePackage();
        makeOutsideFolders();
    }

    // The folder names decide where files go. Those in system32 and windows go to the folders of
    // that name, and those in local go to the AutoCAD folder. system32/backup/repl.dll also ends
    // up as system32/repl.dll, but the file it replaces is saved beside it in the component's
    // folder. Modules to be registered lie in register.
    void makePackage()
    {
        m_dir.write("pkg/comp/readme.txt", "readme");
        m_dir.write("pkg/comp/.svn/entries", "svn");
        m_dir.write("pkg/comp/system32/sys.dll", "new sys");
        m_dir.write("pkg/comp/system32/new.dll", "new only");
        m_dir.write("pkg/comp/system32/backup/repl.dll", "new repl");
        m_dir.write("pkg/comp/system32/backup/added.dll", "added");
        m_dir.write("pkg/comp/windows/shared.dll", "new shared");
        m_dir.write("pkg/comp/local/shared.dll", "new shared");
        m_dir.write("pkg/comp/local/fonts/kelto.shx", "font");
        m_dir.write("pkg/comp/register/sub/.svn/entries", "svn");
        // The name of the registering function stands here in a plain text file, so finding that
        // name in the bytes is not enough to make a file a module. The empty file and the half
        // module below are further cases that a check of the file must get through.
        m_dir.write("pkg/comp/register/notes.txt", "DllRegisterServer");
        m_dir.write("pkg/comp/register/empty.so", "");
        const std::string module = readFile(KELTO_TEST_REGISTERING_MODULE);
        m_dir.write("pkg/comp/register/module.so", module);
        m_dir.write("pkg/comp/register/truncated.so", module.substr(0, module.size() / 2));
        m_dir.write("pkg/comp/register/sub/plain.so", readFile(KELTO_TEST_PLAIN_MODULE));
    }

    // sys.dll, repl.dll and the two shared.dll stand where the package puts its own files, so they
    // must be saved and later restored. other.dll and txt.shx have no counterpart in the package
    // and must stay untouched. For new.dll, added.dll and kelto.shx it is the reverse: nothing
    // stands there before, so the uninstall has to remove them.
    void makeOutsideFolders()
    {
        m_dir.write("system32/sys.dll", "old sys");
        m_dir.write("system32/repl.dll", "old repl");
        m_dir.write("system32/other.dll", "not ours");
        m_dir.write("windows/shared.dll", "old shared in windows");
        m_dir.write("acad/shared.dll", "old shared in acad");
        m_dir.write("acad/fonts/txt.shx", "acad's own font");
    }

    // The maps are keyed by full path, so the two shared.dll do not overwrite each other when the
    // three are merged.
    QMap<QString, QByteArray> outsideHashes() const
    {
        auto hashes = hashTree(m_system);
        hashes.insert(hashTree(m_windows));
        hashes.insert(hashTree(m_acad));
        return hashes;
    }

    template <typename Parser> ComponentParser<Parser> parser(RecordingSink& recorder, InstallWorkContentQueue& queue)
    {
        // An install reads from the package. An uninstall walks the installed folder itself, so
        // there source and target are the same.
        const QString source
            = std::is_same_v<Parser, ThreadInstallParser> ? q(m_dir.file("pkg/comp/")) : m_root + "comp/";
        // Returned as a temporary, which C++17 builds directly in the caller's variable, so the
        // worker is neither copied nor moved.
        return ComponentParser<Parser>(&recorder.sink, &queue, &m_component, source, m_root + "comp/");
    }

    // One operation on two threads, as the installing page starts it; ends
    // when the executor has shown its final status.
    template <typename Parser, typename Executor> std::shared_ptr<InstallWorkContent> run(RecordingSink& recorder)
    {
        // Declared before the two workers, so it is destroyed after them: both hold its address.
        InstallWorkContentQueue queue;
        auto collecting = parser<Parser>(recorder, queue);
        Executor executing(&recorder.sink, &queue);
        collecting.start();
        executing.start();
        // The limit keeps a stuck worker from blocking here without a message. A miss is noted
        // with EXPECT and not ASSERT, so the waits below still take place.
        const bool ended
            = kelto::testing::waitUntil([&recorder] { return recorder.ended(); }, std::chrono::seconds(60));
        EXPECT_TRUE(ended) << recorder.lastStatus().toStdString();
        // Both threads have to be over before the local objects go away and before the plan is
        // read.
        executing.wait();
        collecting.wait();
        // Handles events still queued for this thread, so the recorder is up to date when the
        // caller looks at it.
        QCoreApplication::processEvents();
        return collecting.plan();
    }

    // The plan with the temporary folder written "$T". The saved copies of
    // outside files lie below "outside-backup/" + their full path, so the
    // folders above "$T" there depend on where temporary folders are made:
    // they are left out, with their weight.
    std::string dump(const InstallWorkContent& work) const
    {
        const QString base = q(m_dir.path());
        const QString backups = m_root + "outside-backup";
        // The marker copied as each placed record lies in the run's own temporary folder: "$S".
        auto relative = [&base](QString path) {
            if (QFileInfo(path).fileName() == "placed-record")
                return std::string("$S/placed-record");
            // path is taken by value because QString::replace changes the string in place; the
            // plan itself must not be altered.
            return path.replace(base, "$T").toStdString();
        };
        // With a base of /tmp/x, the folder outside-backup/tmp/ lies above it and is left out,
        // while outside-backup/tmp/x/system32/ lies below it and is shown.
        auto aboveBase = [&](const QString& folder) {
            return folder.startsWith(backups + "/") && !folder.startsWith(backups + base + "/");
        };
        std::string out;
        int leftOut = 0;
        // Items are printed in list order, so steps in another order also differ from the expected
        // text.
        auto pairs = [&](const char* name, const WeightedList<WorkFilePair>& list) {
            out += std::string(name) + " " + std::to_string(list.weight()) + "\n";
            for (const WorkFilePair& pair : list.items())
                out += "  " + relative(pair.first) + " -> " + relative(pair.second) + "\n";
        };
        auto folders = [&](const char* name, const WeightedList<QString>& list) {
            // The number of folders left out can be subtracted as their weight because a folder
            // weighs 1.
            const int above = std::count_if(list.items().begin(), list.items().end(), aboveBase);
            leftOut += above;
            out += std::string(name) + " " + std::to_string(list.weight() - above) + "\n";
            for (const QString& folder : list.items()) {
                if (!aboveBase(folder))
                    out += "  " + relative(folder) + "\n";
            }
        };
        pairs("files1", work.m_lstFiles1);
        folders("dirs1", work.m_lstDirs1);
        folders("dlls", work.m_lstDlls);
        // Uninstall entries and registry values are shown by weight alone: a change in what an
        // entry contains would not show in the dump.
        out += "uninstallEntries " + std::to_string(work.m_lstUninstallEntries.weight()) + "\n";
        pairs("installDirs", work.m_lstInstallDirs);
        pairs("regKeys", work.m_lstRegKeys);
        out += "regValues " + std::to_string(work.m_lstRegValues.weight()) + "\n";
        pairs("files2", work.m_lstFiles2);
        folders("dirs2", work.m_lstDirs2);
        pairs("files3", work.m_lstFiles3);
        folders("dirs3", work.m_lstDirs3);
        pairs("files4", work.m_lstFiles4);
        folders("dirs4", work.m_lstDirs4);
        // Reduced by what was left out, so the total still equals the sum of the weights printed
        // above it.
        out += "total " + std::to_string(work.totalWeight() - leftOut) + "\n";
        return out;
    }

    // Plans are compared with these files as whole texts. A deliberate change to a step, its order
    // or its weight has to be made in the fixture as well.
    std::string golden(const char* name) const
    {
        return readFile(kelto::testing::sourceDir() + "/installer/setup/tests/fixtures/" + name);
    }

    // This key is there after a module has registered itself and gone after it has unregistered,
    // so it shows that the module's own code ran. Any status but Ok counts as not registered.
    bool registered() const
    {
        return kelto::win::RegistryStore().keyExists(kelto::win::RegistryRoot::LocalMachine,
                                                     "SOFTWARE\\KeltoTest\\Registered")
            == kelto::win::RegistryStatus::Ok;
    }
    // The key that comes from the pair ComponentParser adds to m_lstInstallDirs. The installer
    // writes it, not a module, so it shows whether the run got as far as the registry step.
    bool installDirWritten() const
    {
        return kelto::win::RegistryStore().keyExists(kelto::win::RegistryRoot::LocalMachine,
                                                     "SOFTWARE\\MerrowKelto\\KeltoTest")
            == kelto::win::RegistryStatus::Ok;
    }

    // Has to stand before m_environment, whose values are paths below it. The constructor's body
    // runs after all members are built, so the variables are already set when the folders are
    // filled.
    TempDir m_dir;
    ScopedEnvironment m_environment {{{"KELTO_REGISTRY_DIR", m_dir.file("registry")},
                                      {"KELTO_REGSVR32", std::string(KELTO_REGSVR32_PROGRAM)},
                                      {"KELTO_TEST_LOAD_MARKER", m_dir.file("loaded")},
                                      {"KELTO_TEST_MODULE_RESULT", std::nullopt}}};
    // Set in the constructor, with a slash at the end, because file names are appended directly.
    QString m_system;
    QString m_windows;
    QString m_acad;
    QString m_root;
    InstallComponent m_component {"Kelto Test"};
};

TEST_F(WorkerTest, InstallPlanListsEveryStepWithItsWeightAndNeverLoadsAModule)
{
    RecordingSink recorder;
    InstallWorkContentQueue queue;
    auto collecting = parser<ThreadInstallParser>(recorder, queue);
    // Called directly and not started as a thread: the plan is collected here in the test, and no
    // executor ever takes it from the queue.
    ASSERT_TRUE(collecting.doWork());
    EXPECT_EQ(dump(*collecting.plan()), golden("install-plan.txt"));
    // A loaded test module leaves this file behind. Its absence shows that collecting judged the
    // modules without running any of their code.
    EXPECT_FALSE(QFile::exists(q(m_dir.file("loaded"))));
}

TEST_F(WorkerTest, UninstallTakesBackExactlyWhatTheInstallDid)
{
    // Taken before the install, so the last comparison covers restored files, removed additions
    // and files that should not have been touched.
    const auto before = outsideHashes();
    RecordingSink installing;
    const auto installPlan = run<ThreadInstallParser, ThreadInstaller>(installing);
    EXPECT_EQ(installing.lastStatus(), "The components you selected have been installed");
    // Progress counts weights: the position ends at the plan's total, which is also the end of the
    // range shown.
    EXPECT_EQ(installing.position, installPlan->totalWeight());
    EXPECT_EQ(installing.rangeEnd, installPlan->totalWeight());
    EXPECT_TRUE(registered());
    EXPECT_TRUE(installDirWritten());
    EXPECT_EQ(readFile(m_dir.file("system32/sys.dll")), "new sys");
    EXPECT_EQ(readFile(m_dir.file("system32/repl.dll")), "new repl");
    EXPECT_EQ(readFile(m_dir.file("windows/shared.dll")), "new shared");
    EXPECT_EQ(readFile(m_dir.file("acad/shared.dll")), "new shared");
    // A file replaced through the package's backup folder is saved beside its new version in the
    // component's folder. The ones below were replaced from windows and local, and their saved
    // copies lie where the outside-file rule puts them.
    EXPECT_EQ(readFile(m_dir.file("Kelto/comp/system32/backup/repl.dll.bak")), "old repl");
    EXPECT_EQ(readFile((ThreadParser::outsideRule().savedRecordOf(m_windows + "shared.dll")).toStdString()),
              "old shared in windows");
    EXPECT_EQ(readFile((ThreadParser::outsideRule().savedRecordOf(m_acad + "shared.dll")).toStdString()), "old shared in acad");

    RecordingSink uninstalling;
    // The uninstall is first collected alone to compare its plan. That changes nothing on disk,
    // and this queue is dropped unread, so the run below collects the same plan again.
    InstallWorkContentQueue queue;
    auto collecting = parser<ThreadUninstallParser>(uninstalling, queue);
    ASSERT_TRUE(collecting.doWork());
    EXPECT_EQ(dump(*collecting.plan()), golden("uninstall-plan.txt"));

    const auto uninstallPlan = run<ThreadUninstallParser, ThreadUninstaller>(uninstalling);
    EXPECT_EQ(uninstalling.lastStatus(), "The components you selected have been uninstalled");
    EXPECT_EQ(uninstalling.position, uninstallPlan->totalWeight());
    EXPECT_FALSE(registered());
    EXPECT_FALSE(installDirWritten());
    EXPECT_EQ(outsideHashes(), before);
    // Gone as a whole: no saved copy, placed record or empty folder may be left behind.
    EXPECT_FALSE(QFileInfo::exists(m_root + "outside-backup"));
    EXPECT_FALSE(QFileInfo::exists(m_root + "comp"));
}

TEST_F(WorkerTest, ASecondInstallLeavesSavedFilesAsTheyAre)
{
    RecordingSink installing;
    run<ThreadInstallParser, ThreadInstaller>(installing);
    ASSERT_EQ(installing.lastStatus(), "The components you selected have been installed");

    // The second install is planned but not carried out, since the steps alone show whether a
    // saved copy would be overwritten.
    RecordingSink again;
    InstallWorkContentQueue queue;
    auto collecting = parser<ThreadInstallParser>(again, queue);
    ASSERT_TRUE(collecting.doWork());
    const InstallWorkContent& plan = *collecting.plan();
    // It holds "old repl" from the first install, while system32/repl.dll is now "new repl". A
    // step that saved again would put the new bytes here, and an uninstall could no longer bring
    // the old ones back.
    const QString saved = m_root + "comp/system32/backup/repl.dll.bak";
    for (const auto* list : {&plan.m_lstFiles1, &plan.m_lstFiles2, &plan.m_lstFiles3, &plan.m_lstFiles4}) {
        for (const WorkFilePair& pair : list->items())
            EXPECT_NE(pair.second, saved) << pair.first.toStdString();
    }
    // Outside files already saved, through the mirror or not, are only
    // copied again; nothing saves over their saved copies.
    EXPECT_EQ(plan.m_lstFiles2.items().size(), 0) << dump(plan);
}

TEST_F(WorkerTest, AFailingRegistrationEndsTheInstallBeforeTheRegistry)
{
    // Replaces the unset value from the fixture until the end of this test, so the test module
    // answers its registration with 7.
    ScopedEnvironment failing({{"KELTO_TEST_MODULE_RESULT", std::string("7")}});
    RecordingSink installing;
    const auto plan = run<ThreadInstallParser, ThreadInstaller>(installing);
    EXPECT_TRUE(installing.lastStatus().startsWith(
        "The component you selected failed to install, please try to reinstall\nRegedit file:"));
    EXPECT_TRUE(installing.lastStatus().contains("failed with code 7")) << installing.lastStatus().toStdString();
    // The position stays below the total because the steps after the failure are not carried out.
    EXPECT_LT(installing.position, plan->totalWeight());
    // The installation's key is written after the modules are registered, so a failed registration
    // must leave it out.
    EXPECT_FALSE(installDirWritten());
}

TEST_F(WorkerTest, AFailingUnregistrationIsShownAndTheRemovalGoesOn)
{
    RecordingSink installing;
    run<ThreadInstallParser, ThreadInstaller>(installing);
    ASSERT_TRUE(registered());

    // Set after the install, which has to succeed first. Otherwise there would be nothing to
    // unregister.
    ScopedEnvironment failing({{"KELTO_TEST_MODULE_RESULT", std::string("7")}});
    RecordingSink uninstalling;
    const auto plan = run<ThreadUninstallParser, ThreadUninstaller>(uninstalling);
    // Unlike in an install, the failure does not replace the success message but follows it on
    // further lines.
    EXPECT_TRUE(uninstalling.lastStatus().startsWith("The components you selected have been uninstalled\n"));
    EXPECT_TRUE(uninstalling.lastStatus().contains("failed with code 7"));
    // At least two statuses carry the failure: it is shown while the removal runs and again in the
    // closing text.
    EXPECT_TRUE(uninstalling.statuses.filter("failed with code 7").size() >= 2);
    // The whole weight is reached: the steps after the failed one were carried out too.
    EXPECT_EQ(uninstalling.position, plan->totalWeight());
    EXPECT_FALSE(QFileInfo::exists(m_root + "comp"));
}

TEST_F(WorkerTest, AFailingCopyStopsTheInstallBeforeAnyBackupRegistrationOrRegistryWrite)
{
    // A file where the installation's folder must go: no copy into it can succeed.
    m_dir.write("Kelto/comp", "in the way");
    const auto before = outsideHashes();
    RecordingSink installing;
    run<ThreadInstallParser, ThreadInstaller>(installing);
    const QStringList lines = installing.lastStatus().split('\n');
    // The lines are read by index below, so a wrong number of them has to end the test here.
    ASSERT_EQ(lines.size(), 4) << installing.lastStatus().toStdString();
    EXPECT_EQ(lines[0], "The component you selected failed to install, please try to reinstall");
    EXPECT_TRUE(lines[1].startsWith("File copy failed:Source File:")) << lines[1].toStdString();
    // This is the system's own text for a path that leads through a plain file, here Kelto/comp,
    // as if it were a folder.
    EXPECT_TRUE(lines[2].endsWith(": Not a directory")) << lines[2].toStdString();
    EXPECT_EQ(lines[3], "Everything this installation had changed has been taken back.");
    EXPECT_FALSE(registered());
    EXPECT_FALSE(installDirWritten());
    // The file put in the way is the one thing left below the root: it was not replaced, and no
    // saved copy or placed record of an outside file stayed behind.
    EXPECT_EQ(hashTree(m_root).keys(), QStringList {m_root + "comp"});
    EXPECT_EQ(outsideHashes(), before);
}

} // namespace
