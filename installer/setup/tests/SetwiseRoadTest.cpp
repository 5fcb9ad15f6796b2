// The whole road of a user on the package laid out from the staged tree, in
// process with QTest and real workers: install through the licence and
// component pages, the installed client run, a modify run that adds and one
// that removes, and the removal of the rest.
#include "installer/setup/tests/LaidOutPackage.h"
#include "installer/setup/tests/QtPath.h"
#include "installer/setup/tests/drive/InstalledClient.h"
#include "installer/setup/tests/drive/SetwiseWorkstation.h"
#include "installer/setup/tests/drive/WizardDriver.h"
#include "installer/setup/wizard/QtDlgSetwise.h"
#include "platform/win/FileLock.h"
#include "platform/win/TextCodec.h"
#include "shared/modal/testsupport/ScriptedAnswerer.h"
#include "testing/HelperProcess.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>

using kelto::testing::TempDir;
using namespace std::chrono_literals;

namespace {

const QString kInstalled = QStringLiteral("The components you selected have been installed");
const QString kUninstalled = QStringLiteral("The components you selected have been uninstalled");

class SetwiseRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(layOutPackage(dir.file("package"), true), QString());
        workstation = std::make_unique<SetwiseWorkstation>(q(dir.file("machine")), q(dir.file("package")));
    }

    QString installed(const QString& relative) const { return workstation->installRoot() + relative; }

    // Installs the platform and AutoCAD 2018 from the licence page; the
    // workers wait at the registry, held busy, while the test tries to close
    // the window.
    void installThroughTheLicencePage()
    {
        QtDlgSetwise dialog;
        WizardDriver wizard(dialog);
        ASSERT_TRUE(wizard.open());
        ASSERT_EQ(dialog.currentPage(), QtDlgSetwise::LicensePage);
        ASSERT_TRUE(wizard.acceptLicense());
        ASSERT_TRUE(wizard.setInstallFolder(workstation->installRoot()));
        ASSERT_TRUE(wizard.choose("Acad2018"));
        {
            const kelto::win::FileLock busy((workstation->registryFolder() + "/HKLM.json.lock").toStdString());
            ASSERT_TRUE(busy.isLocked()) << busy.error();
            ASSERT_TRUE(wizard.startOperation());
            answers.push(ScriptedAnswerer::click(QString()));
            QTest::mouseClick(dialog.findChild<QPushButton*>("pushButton_Close"), Qt::LeftButton);
            EXPECT_TRUE(dialog.isVisible());
            ASSERT_EQ(answers.records().size(), 1);
            EXPECT_TRUE(answers.records()[0].texts.contains("Please wait until the operation has ended"));
        }
        ASSERT_TRUE(wizard.waitForStatus(kInstalled, 60s)) << wizard.status().toStdString();
    }

    // A new run of the wizard: the modify page, then the component page in
    // the chosen mode, `component` chosen and the operation run.
    void modify(const char* radio, const QString& component, const QString& final)
    {
        QtDlgSetwise dialog;
        WizardDriver wizard(dialog);
        ASSERT_TRUE(wizard.open());
        ASSERT_TRUE(wizard.continueFromModifyPage(radio));
        ASSERT_TRUE(wizard.choose(component));
        ASSERT_TRUE(wizard.runOperation(final, 60s)) << wizard.status().toStdString();
    }

    TempDir dir;
    std::unique_ptr<SetwiseWorkstation> workstation;
    ScriptedAnswerer answers;
};

TEST_F(SetwiseRoad, InstallRunTheClientModifyAndRemoveEverything)
{
    ASSERT_NO_FATAL_FAILURE(installThroughTheLicencePage());
    for (const char* file : {"Bootpad", "common/platform/bin/Setwise", "common/platform/setting/ServerTrust.ini",
                             "plugin/acad/common/writedwg/Plotwright", "plugin/acad/acad2018/Draftlink2018.arx",
                             "plugin/acad/acad2018/Acad2018doc.lsp", "Local/Local.xml"})
        EXPECT_TRUE(QFileInfo::exists(installed(file))) << file;
    EXPECT_FALSE(QFileInfo::exists(installed("plugin/solidworks")));
    EXPECT_EQ(InstalledClient::program(), installed("common/platform/bin/Vellumhub"));
    const std::string menu = *kelto::win::decodeText(
        kelto::testing::readFile(installed("plugin/acad/common/menu/KELTO.MNU").toStdString()), kelto::win::TextCodec::Gbk);
    QString icons = installed("common/menu_icon");
    icons.replace('/', '\\');
    EXPECT_NE(menu.find(icons.toStdString() + "\\save.bmp"), std::string::npos);
    EXPECT_TRUE(QFileInfo::exists(workstation->acadFolder() + "/fonts/kelto.fmp"));

    // The installed client, as the plug-in starts it and as the demo client uses it.
    const InstalledClient::Run run = InstalledClient::registerAndClose(q(dir.file("client")), 20s);
    EXPECT_TRUE(run.ended && run.exitCode == 0 && run.peerDone) << run.output.toStdString();
    EXPECT_TRUE(run.logText.contains(QStringLiteral("plug-in registered: AutoCAD, CAD process %1")
                                         .arg(QCoreApplication::applicationPid())))
        << run.logText.toStdString();
    EXPECT_TRUE(run.logText.contains("ProcessCADClose"));
    kelto::testing::HelperProcess demo;
    ASSERT_TRUE(demo.start(KELTO_VELLUMHUB_DEMO_PROGRAM, {q(dir.file("pictures"))},
                           {"KELTO_STAGE_DIR=" + workstation->installRoot(), "QT_QPA_PLATFORM=offscreen"},
                           q(dir.file("client"))));
    ASSERT_TRUE(demo.waitForExit(120s)) << demo.output().toStdString();
    EXPECT_EQ(demo.exitCode(), 0) << demo.output().toStdString();
    EXPECT_TRUE(demo.output().contains("[ok] login: ")) << demo.output().toStdString();

    ASSERT_NO_FATAL_FAILURE(modify("radioBtn_Add", "SolidWorks integration", kInstalled));
    EXPECT_TRUE(QFileInfo::exists(installed("plugin/solidworks/Solidbridge.so")));
    ASSERT_NO_FATAL_FAILURE(modify("radioBtn_UnInstall", "Acad2018", kUninstalled));
    EXPECT_FALSE(QFileInfo::exists(installed("plugin/acad")));
    EXPECT_FALSE(QFileInfo::exists(workstation->acadFolder() + "/fonts/kelto.fmp"));
    EXPECT_TRUE(QFileInfo::exists(installed("common/platform/bin/Vellumhub")));

    ASSERT_NO_FATAL_FAILURE(modify("radioBtn_UnInstall", "Kelto", kUninstalled));
    EXPECT_EQ(workstation->leftBehind(), QString());
}

} // namespace
