// A development tool, built and not installed: renders the updater's main
// window, its about box and the progress window into PNG files, offscreen.
//   build/Freshet/gallery/updater_gallery [--out DIR]
#include "Freshet/dialogs/CAboutDlg.h"
#include "Freshet/dialogs/CFreshetDlg.h"
#include "Freshet/dialogs/CProgressDlg.h"
#include "Freshet/dialogs/CTextProgressCtrl.h"
#include "Gallery.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>

namespace {

// The main window as an administrator sees it with the server fields filled.
void shootMainWindow(Gallery& gallery, const QString& updateFolder)
{
    // A non-empty folder keeps UpdaterFiles from falling back to the folder of the running
    // program, so the dialog's files resolve below the temporary directory.
    CFreshetDlg dialog(UpdaterFiles(updateFolder), updateFolder + QStringLiteral("/Updater"));
    // The fields are found by object name: the dialog must keep "1000", "1002" and "1003", as
    // findChild gives null for a name it does not know.
    dialog.findChild<QLineEdit*>(QStringLiteral("1000"))->setText(QStringLiteral("192.168.1.20"));
    dialog.findChild<QLineEdit*>(QStringLiteral("1002"))->setText(QStringLiteral("plmupdate"));
    dialog.findChild<QLineEdit*>(QStringLiteral("1003"))->setText(QStringLiteral("secret"));
    gallery.shoot(dialog, QStringLiteral("updater_main"));

    QMenu menu;
    // The menu shares the dialog's actions without owning them, so the dialog has to outlive it;
    // being declared later, the menu is destroyed first.
    menu.addActions(dialog.actions());
    gallery.shoot(menu, QStringLiteral("updater_main_context_menu"));
}

void shootAbout(Gallery& gallery)
{
    CAboutDlg about;
    gallery.shoot(about, QStringLiteral("updater_about"));
}

void shootProgress(Gallery& gallery)
{
    CProgressDlg progress;
    progress.begin(QStringLiteral("正在下载更新文件，请稍候……"), 3);
    progress.advance();
    gallery.shoot(progress, QStringLiteral("updater_progress_text"));
    // The cleared bar text is the one thing changed between the two pictures.
    progress.bar().SetWindowText(QString());
    gallery.shoot(progress, QStringLiteral("updater_progress_percent"));
    progress.close();
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so the preference has to be
    // set before that.
    Gallery::preferOffscreen();
    QApplication application(argc, argv);
    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Renders the updater's windows into PNG files."));
    options.addHelpOption();
    const QCommandLineOption out = Gallery::outOption(QStringLiteral(KELTO_GALLERY_OUT_DIR));
    options.addOption(out);
    options.process(application);

    // Lives until the end of main, longer than the dialog that uses a path below it, and then
    // removes itself with its contents.
    QTemporaryDir install;
    Gallery gallery(options.value(out));
    shootMainWindow(gallery, install.path() + QStringLiteral("/Kelto/common/Update"));
    shootAbout(gallery);
    shootProgress(gallery);

    return gallery.report() ? 0 : 1;
}
