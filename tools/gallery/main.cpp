/*
 * Command line program that renders the client's dialogs and widgets into picture files. It sets
 * up the application, the program folder and, if asked, a translation, and then runs the scene
 * groups in turn on one gallery. The setup has to be complete before the first scene, because the
 * widgets are created inside the scenes. The gallery's report decides the exit code.
 */
#include "AboutScenes.h"
#include "AdaptiveScenes.h"
#include "ClassTreeScenes.h"
#include "DownloadPageScenes.h"
#include "Gallery.h"
#include "LoginScenes.h"
#include "PagerScenes.h"
#include "RecordTreeScenes.h"
#include "SaveTreeScenes.h"
#include "SearchTableScenes.h"
#include "WidgetScenes.h"

#include "foundation/SessionStore.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTranslator>

#include <cstdio>

int main(int argc, char** argv)
{
    // Comes before the QApplication, which chooses its platform plugin while it is constructed.
    Gallery::preferOffscreen();
    QApplication application(argc, argv);

    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Renders the client's dialogs and widgets into PNG files."));
    options.addHelpOption();
    const QCommandLineOption out = Gallery::outOption(QStringLiteral(KELTO_GALLERY_OUT_DIR));
    const QCommandLineOption appDir(QStringLiteral("app-dir"), QStringLiteral("Program folder holding the skins."),
                                    QStringLiteral("dir"), QStringLiteral(KELTO_GALLERY_APP_DIR));
    const QCommandLineOption lang(QStringLiteral("lang"), QStringLiteral("Interface language tag, e.g. zh_CN."),
                                  QStringLiteral("tag"));
    options.addOptions({out, appDir, lang});
    options.process(application);

    SessionStore::instance()->setAppDir(options.value(appDir));
    // Lives in main because installTranslator doesn't take ownership; the object must exist as
    // long as texts are looked up.
    QTranslator translator;
    if (options.isSet(lang)) {
        // The tag becomes the end of the file name: zh_CN leads to a file ending in "-zh_CN.qm"
        // below the chosen program folder.
        const QString file = options.value(appDir) + QStringLiteral("/Skins/Vellumhub/Langue/Vellumhub-")
            + options.value(lang) + QStringLiteral(".qm");
        if (!translator.load(file)) {
            std::fprintf(stderr, "cannot load %s\n", qPrintable(file));
            // A separate code, so a caller can tell a missing translation from the 1 returned for
            // a bad report. No picture has been taken at this point.
            return 2;
        }
        // Installed before any widget exists, since texts fetched through tr() while a widget is
        // built are not translated afterwards by themselves.
        QApplication::installTranslator(&translator);
    }

    Gallery gallery(options.value(out));
    shootWidgetScenes(gallery);
    shootAboutScenes(gallery);
    shootLoginScenes(gallery);
    shootPagerScenes(gallery);
    shootClassTreeScenes(gallery);
    shootRecordTreeScenes(gallery);
    shootSaveTreeScenes(gallery);
    shootAdaptiveScenes(gallery);
    shootDownloadPageScenes(gallery);
    shootSearchTableScenes(gallery);
    return gallery.report() ? 0 : 1;
}
