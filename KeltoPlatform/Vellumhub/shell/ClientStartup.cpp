#include "shell/ClientStartup.h"

#include "foundation/BOMInfo.h"
#include "foundation/CBasePropertyUnit.h"
#include "foundation/JsonRes.h"
#include "foundation/TransResInfo.h"

#include <QApplication>
#include <QIcon>
#include <QTreeWidgetItem>

// Resources of a static library are registered by name, outside any namespace.
static void initResources()
{
    Q_INIT_RESOURCE(Vellumhub);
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
