// A development tool, built and not installed: renders the viewer's main
// window and dialogs, and Glancer's window hosting the viewer control, into
// PNG files, offscreen.
//   build/viewer/gallery/viewer_gallery [--out DIR]
#include "DialogScenes.h"
#include "FrameScenes.h"
#include "Gallery.h"
#include "GlancerScenes.h"
#include "MarkupScenes.h"
#include "PrintScenes.h"
#include "platform/drawkit/dwg/DwgReaderProgram.h"
#include "shared/modal/UnattendedAnswerer.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>

int main(int argc, char** argv)
{
    Gallery::preferOffscreen();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sheetglass"));
    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Renders the viewer's windows into PNG files."));
    options.addHelpOption();
    const QCommandLineOption out = Gallery::outOption(QStringLiteral(KELTO_GALLERY_OUT_DIR));
    options.addOption(out);
    options.process(application);

    // A box a scene did not expect is printed and takes its default answer.
    const UnattendedAnswerer unattended(
        [](const QString& text) { std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData()); });
    // The gallery runs from the build folder: its DWG scenes read through the
    // staged reader.
    kelto::drawkit::DwgReaderProgram::setFolder(KELTO_STAGED_DWG_READER);
    Gallery gallery(options.value(out));
    shootFrameScenes(gallery);
    shootDialogScenes(gallery);
    shootPrintScenes(gallery);
    shootGlancerScenes(gallery);
    shootMarkupScenes(gallery);
    return gallery.report() ? 0 : 1;
}
