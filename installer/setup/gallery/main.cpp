// A development tool, built and not installed: renders Setwise's window and
// each of its pages in both modes into PNG files, offscreen, on a temporary
// machine (package folders, a registry store with both AutoCAD versions).
//   build/installer/setup/gallery/setwise_gallery [--out DIR] [--app-dir DIR] [--chinese]
#include "Gallery.h"
#include "installer/setup/components/ComManager.h"
#include "installer/setup/components/InstallComponent.h"
#include "installer/setup/files/QFileTool.h"
#include "installer/setup/files/QToolkit.h"
#include "installer/setup/wizard/QtDlgSetwise.h"
#include "installer/setup/wizard/SetwiseResources.h"
#include "platform/win/RegistryStore.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

using kelto::win::RegistryRoot;
using kelto::win::RegistryStore;

// Ends in a separator so that markInstalled can append a component's key directly; makeMachine
// creates the same key without it.
const char kUninstall[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// Package folders and a registry on which every component applies.
void makeMachine(const QString& root)
{
    // mkpath makes the missing parents too, so "pkg" and "pkg/plugin/acad" need no entry of their
    // own.
    for (const char* folder : {"pkg/doc", "pkg/common/platform/bin", "pkg/plugin/acad/common/fonts",
                               "pkg/plugin/acad/acad2017", "pkg/plugin/acad/acad2018", "pkg/plugin/solidworks"})
        QDir().mkpath(root + "/" + folder);
    // The store has to land in the temporary machine, so main sets KELTO_REGISTRY_DIR before it
    // calls this function.
    RegistryStore store;
    store.createKey(RegistryRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall");
    store.setValue(RegistryRoot::LocalMachine, "SOFTWARE\\SolidWorks", "Version", std::string("25.0"));
    for (const char* product : {"SOFTWARE\\Autodesk\\AutoCAD\\R21.0\\ACAD-0001:804",
                                "SOFTWARE\\Autodesk\\AutoCAD\\R22.0\\ACAD-1001:804"})
        store.setValue(RegistryRoot::LocalMachine, product, "AcadLocation", (root + "/acad").toStdString());
    QDir().mkpath(root + "/pkg/common/corp");
    QFile::copy(QStringLiteral(KELTO_GALLERY_LICENCE), root + "/pkg/common/corp/licence.txt");
    // Set by hand because appDir names the program folder with the skins, which is not inside this
    // temporary package. The trailing "/" is the form packageRootOf gives.
    QToolkit::instance().packageRoot = root + "/pkg/";
    QFileTool& table = QFileTool::instance();
    // QFileTool keeps a root of its own, so it is pointed at the temporary package as well, before
    // its source table is set up.
    table.packageRoot = root + "/pkg/";
    table.initSourceTable();
}

// Marks components installed, as an earlier run of the installer left them.
void markInstalled(const QString& root, const QStringList& keys)
{
    // Every key gets the same folder, with its trailing "/". Calls add up: the keys of an earlier
    // call stay in the store.
    for (const QString& key : keys)
        RegistryStore().setValue(RegistryRoot::LocalMachine, kUninstall + key.toStdString(), "InstallDir",
                                 (root + "/Kelto/").toStdString());
}

// Ticks the first item whose text is exactly `name`, at any depth; a name the tree lacks changes
// nothing. setCheckState does not emit itemClicked, so the signal is sent by hand to run what a
// mouse click would.
void check(QTreeWidget* tree, const QString& name)
{
    const auto items = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    if (items.isEmpty())
        return;
    items.first()->setCheckState(0, Qt::Checked);
    emit tree->itemClicked(items.first(), 0);
}

// Needs a registry without installed components, so it runs before the first markInstalled. One
// dialog is led through its pages, and each picture shows the state the steps before it left.
void shootFirstInstallation(Gallery& gallery)
{
    QtDlgSetwise dialog;
    if (!dialog.checkPrecondition())
        return;
    gallery.shoot(dialog, "setwise_dialog_license");
    dialog.slotContinue(0);
    auto* tree = dialog.findChild<QTreeWidget*>("treeWidget_Chose");
    check(tree, "Acad2018");
    gallery.shoot(dialog, "setwise_component_install");
    dialog.findChild<QTabWidget*>("tabWidget")->setCurrentIndex(1);
    gallery.shoot(dialog, "setwise_component_install_path");
    // The page is filled by hand, so no worker has to run: 40 in a range of 0 to 100 draws the bar
    // at 40 percent.
    auto* installing = dialog.findChild<QPageInstalling*>();
    installing->setRange(0, 100);
    installing->setPos(40);
    // Looked up in the "CommonThread" context, so a loaded translation applies to the label; the
    // path after it stays as written.
    installing->setStatus(QCoreApplication::translate("CommonThread", "Copy file:") + "/opt/Merrow/Kelto/common/platform/bin/Vellumhub");
    dialog.findChild<QTabWidget*>("tabWidget_Main")->setCurrentIndex(QtDlgSetwise::InstallingPage);
    gallery.shoot(dialog, "setwise_installing");
}

// Builds a new dialog, so it shows what markInstalled has stored by then. `name` starts both file
// names: "setwise_all_installed" gives "setwise_all_installed_modify" and
// "setwise_all_installed_component_uninstall".
void shootModify(Gallery& gallery, const QString& name)
{
    QtDlgSetwise dialog;
    if (!dialog.checkPrecondition())
        return;
    gallery.shoot(dialog, name + "_modify");
    auto* remove = dialog.findChild<QRadioButton*>("radioBtn_UnInstall");
    remove->setChecked(true);
    dialog.slotContinue(1, ComManager::UninstallMode);
    // Acad2017 is marked installed before both calls of this function, so the same choice serves
    // both sets of pictures.
    check(dialog.findChild<QTreeWidget*>("treeWidget_Chose"), "Acad2017");
    gallery.shoot(dialog, name + "_component_uninstall");
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this has to come first.
    Gallery::preferOffscreen();
    QApplication application(argc, argv);
    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Renders Setwise's window and pages into PNG files."));
    options.addHelpOption();
    const QCommandLineOption out = Gallery::outOption(QStringLiteral(KELTO_GALLERY_OUT_DIR));
    const QCommandLineOption appDir(QStringLiteral("app-dir"), QStringLiteral("Program folder holding the skins."),
                                    QStringLiteral("dir"), QStringLiteral(KELTO_GALLERY_APP_DIR));
    const QCommandLineOption chinese(QStringLiteral("chinese"), QStringLiteral("Show the Chinese texts."));
    options.addOptions({out, appDir, chinese});
    // Ends the program on --help or an unknown option, before a temporary machine exists.
    options.process(application);

    QTemporaryDir machine;
    // The registry lies inside the temporary folder and goes with it when `machine` is destroyed
    // at the end of main.
    qputenv("KELTO_REGISTRY_DIR", (machine.path() + "/registry").toUtf8());
    QToolkit::instance().appDir = options.value(appDir);
    // Done before a dialog is built, because widgets take their translated texts as they are
    // constructed.
    if (options.isSet(chinese)) {
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
        loadTranslator(application);
    }
    makeMachine(machine.path());

    Gallery gallery(options.value(out));
    shootFirstInstallation(gallery);
    markInstalled(machine.path(), {"MerrowKelto", "MerrowKelto/KeltoPlatform", "MerrowKelto/KeltoAcad",
                                   "MerrowKelto/KeltoAcad/KeltoAcad2017"});
    shootModify(gallery, "setwise_partly_installed");
    // Adds to the four keys above, so the platform, both AutoCAD versions and SolidWorks are now
    // marked.
    markInstalled(machine.path(), {"MerrowKelto/KeltoSolidWorks", "MerrowKelto/KeltoAcad/KeltoAcad2018"});
    shootModify(gallery, "setwise_all_installed");

    return gallery.report() ? 0 : 1;
}
