// Setwise: the installer's wizard, started by Bootpad from the package.
#include "installer/setup/wizard/QMouseMoveEvent.h"
#include "installer/setup/wizard/QtDlgSetwise.h"
#include "installer/setup/wizard/SetwiseResources.h"
#include "platform/win/TerminationRequest.h"

#include <QApplication>
#include <QSocketNotifier>

#include <glog/logging.h>

#include <memory>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    loadTranslator(application);
    application.installEventFilter(QMouseMoveEvent::instance());
    // A request to end leaves the event loop; the dialog then goes, and a
    // run it holds stops at its next step and is taken back first.
    std::string error;
    std::unique_ptr<QSocketNotifier> requests;
    if (const int watched = kelto::win::terminationRequests(&error); watched >= 0) {
        requests = std::make_unique<QSocketNotifier>(watched, QSocketNotifier::Read);
        QObject::connect(requests.get(), &QSocketNotifier::activated, &application, &QCoreApplication::quit);
    } else {
        LOG(WARNING) << error;
    }
    QtDlgSetwise dialog;
    return dialog.run();
}
