// Setwise: the installer's wizard, started by Bootpad from the package.
#include "installer/setup/QMouseMoveEvent.h"
#include "installer/setup/QtDlgSetwise.h"
#include "installer/setup/SetwiseResources.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    loadTranslator(application);
    application.installEventFilter(QMouseMoveEvent::instance());
    QtDlgSetwise dialog;
    return dialog.run();
}
