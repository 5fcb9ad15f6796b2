/*
 * Command line program that draws the drawings named as arguments, or the committed ones when none
 * are named. It reads the options, sets the folder of the DWG reader, shoots the drawings one
 * after another and prints the collected errors at the end.
 */
#include "DrawingShots.h"
#include "Gallery.h"

#include "platform/drawkit/dwg/DwgReaderProgram.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>

#include <cstdio>

namespace {

// The kit's committed drawings: the title-block fixtures and the DWG drawings.
QStringList committedDrawings()
{
    const QDir fixtures(QStringLiteral(KELTO_GALLERY_FIXTURE_DIR));
    QStringList drawings = {fixtures.filePath(QStringLiteral("title_blocks_r2018.dxf")),
                            fixtures.filePath(QStringLiteral("title_blocks_r2000_gbk.dxf"))};
    const QDir dwg(fixtures.filePath(QStringLiteral("dwg")));
    // Sorted by name, so the drawings come in the same order on every run.
    for (const QString& name : dwg.entryList({QStringLiteral("*.dwg")}, QDir::Files, QDir::Name))
        drawings.append(dwg.filePath(name));
    return drawings;
}

} // namespace

int main(int argc, char** argv)
{
    // Has to come before the application object, whose constructor picks the platform plugin.
    Gallery::preferOffscreen();
    QGuiApplication application(argc, argv);

    QCommandLineParser options;
    options.setApplicationDescription(
        QStringLiteral("Draws drawings, every layout in both palettes, beside ezdxf's pictures of them."));
    options.addHelpOption();
    const QCommandLineOption out = Gallery::outOption(QStringLiteral(KELTO_GALLERY_DRAWINGS_OUT_DIR));
    const QCommandLineOption noEzdxf(QStringLiteral("no-ezdxf"), QStringLiteral("Leave out ezdxf's pictures."));
    options.addOptions({out, noEzdxf});
    options.addPositionalArgument(QStringLiteral("drawing"), QStringLiteral("DXF or DWG drawings to draw."),
                                  QStringLiteral("[drawing...]"));
    // Ends the program itself on --help or an unknown option, so the code below sees only valid
    // options.
    options.process(application);

    // Set before the first drawing is read, since any of them may be a DWG.
    kelto::drawkit::DwgReaderProgram::setFolder(KELTO_GALLERY_DWG_READER_DIR);
    Gallery gallery(options.value(out));
    DrawingShots shots(gallery, !options.isSet(noEzdxf));
    const QStringList drawings = options.positionalArguments().isEmpty() ? committedDrawings()
                                                                         : options.positionalArguments();
    // The result of shoot is not needed here: a drawing that fails leaves its reason in errors(),
    // and the loop goes on with the next.
    for (const QString& drawing : drawings)
        shots.shoot(drawing);
    const bool written = gallery.report();
    for (const QString& error : shots.errors())
        std::fprintf(stderr, "%s\n", qPrintable(error));
    // Exit code 0 needs both a good report and an empty error list; a single failed ezdxf picture
    // is enough for 1.
    return written && shots.errors().isEmpty() ? 0 : 1;
}
