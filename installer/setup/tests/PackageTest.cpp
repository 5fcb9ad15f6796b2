// The installation package laid out from the staged tree, and an install
// and removal from it.
#include "installer/setup/ComManager.h"
#include "installer/setup/InstallComponent.h"
#include "installer/setup/Operater.h"
#include "installer/setup/QFileTool.h"
#include "installer/setup/tests/RecordingSink.h"
#include "platform/win/RegistryStore.h"
#include "platform/win/TextCodec.h"
#include "testing/HelperProcess.h"
#include "testing/ScopedEnvironment.h"
#include "testing/TempDir.h"
#include "testing/TestPaths.h"
#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <QFileInfo>

using kelto::testing::readFile;
using kelto::testing::TempDir;

namespace {

QString q(const std::string& path)
{
    return QString::fromStdString(path);
}

// Runs the layout script; empty when it succeeded, else what it said.
QString layOutPackage(const std::string& folder, bool credentials)
{
    kelto::testing::HelperProcess cmake;
    const QStringList arguments{q("-DSTAGE_DIR=" + kelto::testing::stageDir()),
                                q("-DSOURCE_DIR=" + kelto::testing::sourceDir() + "/installer/package"),
                                q("-DPACKAGE_DIR=" + folder), credentials ? "-DWITH_CREDENTIALS=ON" : "-DWITH_CREDENTIALS=OFF",
                                q("-P"), q(kelto::testing::sourceDir() + "/installer/package/LayOutPackage.cmake")};
    if (!cmake.start(KELTO_CMAKE_PROGRAM, arguments) || !cmake.waitForExit(std::chrono::seconds(120)))
        return "did not run";
    return cmake.exitCode() == 0 ? QString() : cmake.output();
}

TEST(SetwisePackage, HoldsTheDeliverablesWhereTheInstallerReadsThemAndNoKeysUnlessAsked)
{
    TempDir dir;
    ASSERT_EQ(layOutPackage(dir.file("plain"), false), QString());
    for (const char* file : {"Bootpad", "doc/Kelto.txt", "common/platform/bin/Setwise", "common/platform/bin/Vellumhub",
                             "common/platform/bin/regsvr32", "common/platform/setting/TenantChoice.ini",
                             "common/platform/dwgread/dwgread.mjs", "common/corp/licence.txt", "common/menu_icon/save.bmp",
                             "common/Update/Updater", "plugin/acad/common/menu/KELTO.MNU.TPL",
                             "plugin/acad/common/fonts/kelto.fmp", "plugin/acad/common/lang/Draftlink.en.json",
                             "plugin/acad/acad2018/Draftlink2018.arx", "plugin/acad/acad2018/Acad2018doc.lsp.tpl",
                             "plugin/solidworks/Solidbridge.so", "Local/Local.xml"})
        EXPECT_TRUE(QFileInfo::exists(q(dir.file("plain/" + std::string(file))))) << file;
    for (const char* file : {"common/platform/setting/FileServerCipher.ini", "common/platform/setting/plmsim-ca.pem",
                             "common/platform/setting/ServerTrust.ini", "common/platform/bin/acadhost",
                             "common/platform/bin/Log"})
        EXPECT_FALSE(QFileInfo::exists(q(dir.file("plain/" + std::string(file))))) << file;

    ASSERT_EQ(layOutPackage(dir.file("asked"), true), QString());
    for (const char* file : {"FileServerCipher.ini", "plmsim-ca.pem", "ServerTrust.ini"})
        EXPECT_TRUE(QFileInfo::exists(q(dir.file("asked/common/platform/setting/" + std::string(file))))) << file;
}

TEST(SetwisePackage, InstallsThePlatformAndAutoCadAndTakesThemBack)
{
    TempDir dir;
    ASSERT_EQ(layOutPackage(dir.file("package"), true), QString());
    kelto::testing::ScopedEnvironment environment({{"KELTO_REGISTRY_DIR", dir.file("registry")},
                                                   {"KELTO_REGSVR32", dir.file("package/common/platform/bin/regsvr32")}});
    kelto::win::RegistryStore store;
    store.createKey(kelto::win::RegistryRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall");
    const std::string product = "SOFTWARE\\Autodesk\\AutoCAD\\R22.0\\ACAD-1001:804";
    store.setValue(kelto::win::RegistryRoot::LocalMachine, product, "AcadLocation", dir.file("AutoCAD 2018"));
    store.createKey(kelto::win::RegistryRoot::LocalMachine, product + "\\Applications");
    dir.write("AutoCAD 2018/fonts/txt.shx", "AutoCAD's own");
    const auto registryBefore = hashTree(q(dir.file("registry")));
    const auto acadBefore = hashTree(q(dir.file("AutoCAD 2018")));
    QFileTool& table = QFileTool::instance();
    table.packageRoot = q(dir.file("package/"));
    table.initSourceTable();
    table.systemDir = q(dir.file("system32/"));
    table.windowsDir = q(dir.file("windows/"));
    table.initTargetTable(q(dir.file("Kelto/")));

    auto run = [](bool install, const QStringList& chosen) {
        ComManager manager;
        EXPECT_TRUE(manager.pruneNotApplicable());
        install ? manager.markAvailableForInstall() : manager.markAvailableForUninstall();
        chooseComponents(manager, chosen);
        RecordingSink recorder;
        std::unique_ptr<Operater> operation;
        if (install)
            operation = std::make_unique<InstallerOperater>(&recorder.sink, &manager);
        else
            operation = std::make_unique<UninstallerOperater>(&recorder.sink, &manager);
        operation->start();
        EXPECT_TRUE(kelto::testing::waitUntil([&] { return recorder.ended(); }, std::chrono::seconds(60)));
        operation.reset();
        return recorder.lastStatus();
    };

    ASSERT_EQ(run(true, {"Kelto platform", "Acad2018"}), "The components you selected have been installed");
    for (const char* file : {"Bootpad", "common/platform/bin/Vellumhub", "common/platform/bin/Setwise",
                             "plugin/acad/acad2018/Draftlink2018.arx", "plugin/acad/common/menu/KELTO.MNU",
                             "plugin/acad/acad2018/Acad2018doc.lsp", "Local/Local.xml"})
        EXPECT_TRUE(QFileInfo::exists(q(dir.file("Kelto/" + std::string(file))))) << file;
    const std::string menu = *kelto::win::decodeText(readFile(dir.file("Kelto/plugin/acad/common/menu/KELTO.MNU")),
                                                     kelto::win::TextCodec::Gbk);
    QString icons = q(dir.file("Kelto/common/menu_icon"));
    icons.replace('/', '\\');
    EXPECT_NE(menu.find(icons.toStdString() + "\\save.bmp"), std::string::npos);
    EXPECT_TRUE(QFileInfo::exists(q(dir.file("AutoCAD 2018/fonts/kelto.fmp"))));

    ASSERT_EQ(run(false, {"Kelto platform", "Acad2018"}), "The components you selected have been uninstalled");
    EXPECT_FALSE(QFileInfo::exists(q(dir.file("Kelto"))));
    EXPECT_EQ(hashTree(q(dir.file("registry"))), registryBefore);
    EXPECT_EQ(hashTree(q(dir.file("AutoCAD 2018"))), acadBefore);
}

} // namespace
