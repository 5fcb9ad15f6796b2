// Vellumhub: the tray client that CAD plug-ins start with no arguments. It
// waits for its plug-in on the plant pipe and lives until its exit sequence.
#include "foundation/SessionStore.h"
#include "shell/ClientStartup.h"
#include "shell/CloudDialogFactory.h"
#include "shell/CrashFilter.h"
#include "shell/Vellumhub.h"

#include <QApplication>

#include <glog/logging.h>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    CrashFilter::install(SessionStore::appDir());
    SessionStore::initLog();
    LOG(INFO) << "Start Running";
    ClientStartup::prepareApplication(app);
    Vellumhub hub(std::make_unique<CloudDialogFactory>());
    hub.connectPlugin();
    return app.exec();
}
