/*
 * Pictures the Glancer window with a drawing in its hosted control, and its about box. The
 * control's class is registered first, then the options are parsed as from a command line, and the
 * dialog is set up from them. The drawing arrives later through the event loop, so the scene waits
 * for it before shooting.
 */
#include "GlancerScenes.h"

#include "Gallery.h"
#include "GalleryViewer.h"
#include "viewer/app/CLookwellFrame.h"
#include "viewer/control/LookwellControl.h"
#include "viewer/view/CLookwellView.h"
#include "viewhost/CAboutDlg.h"
#include "viewhost/CGlancerApp.h"
#include "viewhost/CGlancerDlg.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Runs the event loop until the control shows its drawing (the window hands
// the options over 100 ms after it is up).
bool waitForDrawing(const CGlancerDlg& dialog)
{
    // A missing control, or one of another kind, gives null and ends the wait at once with false.
    const auto* control = dynamic_cast<LookwellControl*>(dialog.control());
    QDeadlineTimer deadline(30000);
    while (control && !control->frame().activeView()->drawingOpen() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (!control || !control->frame().activeView()->drawingOpen())
        return false;
    // One more pass handles events the open left queued, such as repaints, before the picture is
    // taken.
    QCoreApplication::processEvents();
    return true;
}

} // namespace

void shootGlancerScenes(Gallery& gallery)
{
    // The window's placement goes into a registry of the scene's own.
    QTemporaryDir folder;
    const QByteArray registry = qgetenv("KELTO_REGISTRY_DIR");
    qputenv("KELTO_REGISTRY_DIR", QDir(folder.path()).filePath(QStringLiteral("registry")).toUtf8());
    const QString drawing = QDir(folder.path()).filePath(QStringLiteral("底层平面图.dwg"));
    QFile::copy(GalleryViewer::realDrawing(QStringLiteral("2013_gh109_1.dwg")), drawing);

    LookwellControl::registerClass();
    CGlancerApp glancer;
    // The first entry is the program's name, as in argv.
    if (glancer.ParseViewerOptions({QStringLiteral("Glancer"), QStringLiteral("-PAPER"), drawing,
                                    QStringLiteral("-ENABLEPRINT"), QStringLiteral("1")})) {
        CGlancerDlg dialog(glancer);
        dialog.OnInitDialog();
        if (waitForDrawing(dialog))
            gallery.shoot(dialog, QStringLiteral("glancer_drawing"));
        CAboutDlg about(&dialog);
        gallery.shoot(about, QStringLiteral("glancer_about"));
    }
    // A null array means the variable was not set, which differs from set but empty, so it is
    // removed again instead of being left as an empty value.
    if (registry.isNull())
        qunsetenv("KELTO_REGISTRY_DIR");
    else
        qputenv("KELTO_REGISTRY_DIR", registry);
}
