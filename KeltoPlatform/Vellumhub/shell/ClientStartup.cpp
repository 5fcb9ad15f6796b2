/*
 * Brings the process up in a fixed order and then stays in the event loop. The crash filter goes
 * in first so that it covers the later steps, logging follows, and the application object is
 * prepared before the main window is built and connected to its plug-in.
 */
#include "shell/ClientStartup.h"

#include "foundation/BOMInfo.h"
#include "foundation/CBasePropertyUnit.h"
#include "foundation/JsonRes.h"
#include "foundation/SessionStore.h"
#include "foundation/TransResInfo.h"
#include "shell/CloudDialogFactory.h"
#include "shell/CrashFilter.h"
#include "shell/Vellumhub.h"

#include <QApplication>
#include <QIcon>
#include <QTreeWidgetItem>

#include <glog/logging.h>

// Resources of a static library are registered by name, outside any namespace.
static void initResources()
{
    // Has to run before the window icon is loaded, because its ":/" path is looked up among the
    // registered resources.
    Q_INIT_RESOURCE(Vellumhub);
}

int ClientStartup::run(QApplication& app)
{
    CrashFilter::install(SessionStore::appDir());
    SessionStore::initLog();
    LOG(INFO) << "Start Running";
    prepareApplication(app);
    // Lives on this stack frame, so the window lasts as long as the event loop below.
    Vellumhub hub(std::make_unique<CloudDialogFactory>());
    hub.connectPlugin();
    return app.exec();
}

void ClientStartup::registerMetaTypes()
{
    qRegisterMetaType<CBasePropertyUnit>("CBasePropertyUnit");
    qRegisterMetaType<BOMInfo>("BOMInfo");
    qRegisterMetaType<JsonRes>("JsonRes");
    qRegisterMetaType<QTreeWidgetItem>("QTreeWidgetItem");
    qRegisterMetaType<TransResInfo>("TransResInfo");
}

void ClientStartup::prepareApplication(QApplication& app)
{
    QCoreApplication::addLibraryPath(QCoreApplication::applicationDirPath() + QStringLiteral("/plugins"));
    registerMetaTypes();
    initResources();
    app.setWindowIcon(QIcon(QStringLiteral(":/Vellumhub/Resources/TitleIcon.png")));
    app.setQuitOnLastWindowClosed(false);
}
