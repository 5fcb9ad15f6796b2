// Setwise: the installer's wizard, started by Bootpad from the package.
#include "installer/setup/wizard/QMouseMoveEvent.h"
#include "installer/setup/wizard/QtDlgSetwise.h"
#include "installer/setup/wizard/SetwiseResources.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    loadTranslator(application);
    application.installEventFilter(QMouseMoveEvent::instance());
    QtDlgSetwise dialog;
    return dialog.run();
}
