// Install, modify and uninstall through the component tree and the two
// worker threads, without the wizard: what the plug-ins and AutoCAD read is
// there after the install, and the last removal leaves the machine as it was.
#include "installer/setup/ComManager.h"
#include "installer/setup/InstallComponent.h"
#include "installer/setup/Operater.h"
#include "installer/setup/tests/RecordingSink.h"
#include "installer/setup/tests/SetupMachine.h"
#include "platform/win/TextCodec.h"
#include "testing/ScopedEnvironment.h"
#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>

using kelto::testing::readFile;
using kelto::testing::ScopedEnvironment;
using kelto::win::RegistryData;
using kelto::win::RegistryRoot;
using kelto::win::RegistryStatus;
using kelto::win::RegistryStore;

namespace {

std::optional<RegistryData> stored(const std::string& key, const std::string& name)
{
    RegistryData data;
    if (RegistryStore().readValue(RegistryRoot::LocalMachine, key, name, data) != RegistryStatus::Ok)
        return std::nullopt;
    return data;
}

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

std::string gbkText(const std::string& bytes)
{
    return kelto::win::decodeText(bytes, kelto::win::TextCodec::Gbk).value_or("<not GBK>");
}

QStringList filesNamed(const QString& folder, const QString& pattern)
{
    QStringList found;
    QDirIterator files(folder, {pattern}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext())
        found.append(files.next());
    return found;
}

const std::string kUninstall = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

class InstallRunTest : public ::testing::Test {
protected:
    // One operation as the installing page starts it: the tree read afresh,
    // the named leaves chosen, both workers run until the final status.
    template <typename Operation> std::shared_ptr<RecordingSink> run(const QStringList& chosen, bool install)
    {
        ComManager manager;
        EXPECT_TRUE(manager.pruneNotApplicable());
        install ? manager.markAvailableForInstall() : manager.markAvailableForUninstall();
        chooseComponents(manager, chosen);
        auto recorder = std::make_shared<RecordingSink>();
        Operation operation(&recorder->sink, &manager);
        operation.start();
        EXPECT_TRUE(kelto::testing::waitUntil([&] { return recorder->ended(); }, std::chrono::seconds(60)))
            << recorder->lastStatus().toStdString();
        operation.executor().wait();
        operation.parser().wait();
        QCoreApplication::processEvents();
        return recorder;
    }

    QMap<QString, QByteArray> outsideHashes() const
    {
        auto hashes = hashTree(machine.path("system32"));
        for (const char* folder : {"windows", "acad2017", "acad2018"})
            hashes.insert(hashTree(machine.path(folder)));
        return hashes;
    }

    QMap<QString, QByteArray> registryFiles() const { return hashTree(machine.path("registry")); }

    SetupMachine machine;
    const QString root = machine.path("Kelto/");
};

TEST_F(InstallRunTest, InstallModifyAndUninstallLeaveNothingBehind)
{
    const auto registryBefore = registryFiles();
    const auto outsideBefore = outsideHashes();

    // 1. The platform and both AutoCAD versions.
    const auto installed = run<InstallerOperater>({"Kelto platform", "Acad2017", "Acad2018"}, true);
    ASSERT_EQ(installed->lastStatus(), "The components you selected have been installed");
    EXPECT_EQ(installed->position, installed->rangeEnd);
    for (const char* file :
         {"Kelto/Bootpad", "Kelto/Local/Local.xml", "Kelto/common/platform/bin/Vellumhub",
          "Kelto/plugin/acad/acad2018/Draftlink2018.arx", "Kelto/plugin/acad/common/fonts/kelto.shx"})
        EXPECT_TRUE(QFileInfo::exists(machine.path(file))) << file;
    EXPECT_EQ(storedText("SOFTWARE\\MerrowKelto", "InstallDir"), (root + "common/").toStdString());
    EXPECT_EQ(storedText("SOFTWARE\\MerrowKelto", "LocaleFile"), (root + "Local/Local.xml").toStdString());
    EXPECT_EQ(storedText("SOFTWARE\\MerrowKelto\\KeltoAcad\\KeltoAcad2018", "InstallDir"),
              (root + "plugin/acad/acad2018/").toStdString());
    const std::string entry = kUninstall + "MerrowKelto\\KeltoAcad\\KeltoAcad2017";
    EXPECT_EQ(storedText(entry, "DisplayName"), "AutoCAD integration2017");
    EXPECT_EQ(storedText(entry, "DisplayVersion"), "2016");
    EXPECT_EQ(storedText(entry, "InstallDir"), root.toStdString());
    EXPECT_EQ(storedText(entry, "ComponentDir"), (root + "plugin/acad/acad2017/").toStdString());
    EXPECT_EQ(storedText(entry, "UninstallString"),
              (root + "common/platform/bin/" + QFileTool::instance().appFileName).toStdString());
    const std::string arx = std::string(SetupMachine::kAcad2018Key) + "\\Applications\\KELTO_ARX";
    EXPECT_EQ(stored(arx, "LOADCTRLS"), RegistryData(std::uint32_t(2)));
    EXPECT_EQ(storedText(arx, "LOADER"), (root + "plugin/acad/acad2018/Draftlink2018.arx").toStdString());
    EXPECT_EQ(storedText(arx, "REGPATH"), storedText(arx, "LOADER"));
    EXPECT_EQ(storedText("SOFTWARE\\Kelto", "LocaleFile"), (root + "Local/Local.xml").toStdString());
    EXPECT_EQ(storedText("SOFTWARE\\Kelto", "InstallDir"), root.toStdString());
    const std::string menuPath = (root + "plugin/acad/common/menu/KELTO.MNU").toStdString();
    EXPECT_EQ(gbkText(readFile(machine.file("Kelto/plugin/acad/acad2017/Acad2017doc.lsp"))),
              "; AutoCAD's own 2017 file\n(load \"" + menuPath + "\")\r\n; " + menuPath + "\r\n");
    EXPECT_EQ(gbkText(readFile(machine.file("Kelto/plugin/acad/acad2018/Acad2018doc.lsp"))),
              "(load \"" + menuPath + "\")\r\n; " + menuPath + "\r\n");
    QString icons = root + "common/menu_icon";
    icons.replace('/', '\\');
    EXPECT_EQ(gbkText(readFile(menuPath)), "***MENUGROUP=KELTO\r\nicons=" + icons.toStdString() + "\r\n");
    EXPECT_TRUE(filesNamed(machine.path(""), "lsp_tmp.tmp").isEmpty());
    EXPECT_EQ(readFile(machine.file("acad2017/fonts/kelto.shx")), "kelto font");
    EXPECT_EQ(readFile(machine.file("acad2018/fonts/kelto.shx")), "kelto font");
    EXPECT_EQ(filesNamed(root + "outside-backup", "kelto.shx.bak").size(), 2);
    EXPECT_TRUE(keyThere("SOFTWARE\\KeltoTest\\Registered"));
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
    EXPECT_TRUE(keyThere("SOFTWARE\\MerrowKelto\\KeltoAcad"));
    EXPECT_EQ(readFile(machine.file("acad2017/fonts/kelto.shx")), "kelto font");
    EXPECT_EQ(readFile(machine.file("acad2018/fonts/kelto.shx")), "kelto font");

    // 4. AutoCAD 2017 alone: the group and its fonts go with the last version.
    ASSERT_EQ(run<UninstallerOperater>({"Acad2017"}, false)->lastStatus(),
              "The components you selected have been uninstalled");
    EXPECT_FALSE(keyThere("SOFTWARE\\MerrowKelto\\KeltoAcad"));
    EXPECT_FALSE(QFileInfo::exists(root + "plugin/acad"));
    EXPECT_EQ(readFile(machine.file("acad2017/fonts/kelto.shx")), "AutoCAD 2017's own font");
    EXPECT_EQ(readFile(machine.file("acad2018/fonts/kelto.shx")), "AutoCAD 2018's own font");
    EXPECT_TRUE(keyThere("SOFTWARE\\MerrowKelto"));
    EXPECT_TRUE(QFileInfo::exists(root + "common/platform/bin/Vellumhub"));

    // 5. The rest.
    const auto removed = run<UninstallerOperater>({"Kelto platform", "SolidWorks integration"}, false);
    ASSERT_EQ(removed->lastStatus(), "The components you selected have been uninstalled");
    EXPECT_EQ(removed->position, removed->rangeEnd);
    EXPECT_FALSE(QFileInfo::exists(root));
    EXPECT_EQ(registryFiles(), registryBefore);
    EXPECT_EQ(outsideHashes(), outsideBefore);
    EXPECT_TRUE(filesNamed(machine.path(""), "*.bak").isEmpty());
}

TEST_F(InstallRunTest, AMissingSourceFileStopsTheInstallBeforeTheRegistry)
{
    ComManager manager;
    ASSERT_TRUE(manager.pruneNotApplicable());
    manager.markAvailableForInstall();
    chooseComponents(manager, {"Kelto platform"});
    RecordingSink recorder;
    InstallerOperater operation(&recorder.sink, &manager);
    ASSERT_TRUE(operation.parser().doWork());
    QFile::remove(machine.path("pkg/common/platform/bin/Vellumhub"));
    operation.executor().start();
    ASSERT_TRUE(kelto::testing::waitUntil([&] { return recorder.ended(); }));
    const QStringList lines = recorder.lastStatus().split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "The component you selected failed to install, please try to reinstall");
    EXPECT_TRUE(
        lines[1].startsWith("File copy failed:Source File:" + machine.path("pkg/common/platform/bin/Vellumhub")));
    EXPECT_FALSE(keyThere("SOFTWARE\\MerrowKelto"));
    EXPECT_FALSE(keyThere("SOFTWARE\\KeltoTest"));
}

TEST_F(InstallRunTest, AFailedCollectionStillEndsTheExecutor)
{
    QDir(machine.path("pkg/plugin/acad/common/fonts")).removeRecursively();
    const auto recorder = run<InstallerOperater>({"Kelto platform", "Acad2018"}, true);
    EXPECT_EQ(recorder->lastStatus(), "The component you selected failed to install, please try to reinstall");
    EXPECT_FALSE(QFileInfo::exists(root));
    EXPECT_FALSE(keyThere("SOFTWARE\\MerrowKelto"));
}

TEST_F(InstallRunTest, AStoreRefusingWritesFailsTheRegistryPhase)
{
    QDir(machine.path("pkg/common/register")).removeRecursively();
    ComManager manager;
    ASSERT_TRUE(manager.pruneNotApplicable());
    manager.markAvailableForInstall();
    chooseComponents(manager, {"Kelto platform"});
    machine.dir().write("blocked", "a file where the store's folder must be");
    ScopedEnvironment blocked({{"KELTO_REGISTRY_DIR", machine.file("blocked/registry")}});
    RecordingSink recorder;
    {
        InstallerOperater operation(&recorder.sink, &manager);
        operation.start();
        ASSERT_TRUE(kelto::testing::waitUntil([&] { return recorder.ended(); }));
    }
    EXPECT_TRUE(recorder.lastStatus().startsWith(
        "The component you selected failed to install, please try to reinstall\nInstall registry:MerrowKelto"))
        << recorder.lastStatus().toStdString();
    EXPECT_LT(recorder.position, recorder.rangeEnd);
}

TEST_F(InstallRunTest, AFailingRegistrationEndsTheInstall)
{
    ScopedEnvironment failing({{"KELTO_TEST_MODULE_RESULT", std::string("7")}});
    const auto recorder = run<InstallerOperater>({"Kelto platform"}, true);
    EXPECT_TRUE(recorder->lastStatus().startsWith(
        "The component you selected failed to install, please try to reinstall\nRegedit file:"));
    EXPECT_TRUE(recorder->lastStatus().contains("failed with code 7"));
    EXPECT_FALSE(keyThere("SOFTWARE\\MerrowKelto"));
}

} // namespace
