/*
 * Renders the page setup dialog for two layouts of one fixture drawing, then the print dialog,
 * each under its own scene name. Each page setup scene reads the drawing afresh and writes its own
 * history file, so neither depends on what the other left behind. A scene whose drawing or history
 * file can't be opened is left out, and the later ones still run.
 */
#include "PrintScenes.h"

#include "Gallery.h"
#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/plot/Layout.h"
#include "platform/drawkit/render/PlotSettingsValidator.h"
#include "platform/drawkit/render/PrinterDirectory.h"
#include "viewer/print/CMyPrintDialog.h"
#include "viewer/print/CPageSetupDlg.h"
#include "viewer/print/PrintSettingsHistory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The kit's plot drawing: a model on the PDF pseudo-device and the paper layout "A3 Sheet".
QString plotDrawing()
{
    return QDir::cleanPath(QStringLiteral(KELTO_VIEWER_GALLERY_FIXTURES)
                           + QStringLiteral("/../../../platform/drawkit/render/tests/fixtures/render_plot.dxf"));
}

void shootPageSetup(Gallery& gallery, const char* layoutName, const QString& scene)
{
    kelto::drawkit::DrawingError error;
    auto database = kelto::drawkit::Database::readFile(plotDrawing().toStdString(), &error);
    if (!database) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(plotDrawing()), error.message.c_str());
        return;
    }
    // The folder is deleted with the history file in it when this function returns, after the
    // dialog is gone.
    QTemporaryDir folder;
    const QString history = folder.filePath(QString::fromLatin1(PrintSettingsHistory::kFileName));
    QFile file(history);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write("[HistoryPrintSettings]\nDeviceName=DWG To PDF.pc3\nPlotAreaType=Extents\nFitToPaper=TRUE\n"
               "CenterThePlot=TRUE\n");
    // Closing flushes the buffered text to disk; PrintSettingsHistory gets only the path.
    file.close();
    kelto::drawkit::Layout layout(*database, database->findLayout(layoutName));
    const kelto::drawkit::SystemPrinters printers;
    kelto::drawkit::PlotSettingsValidator validator(printers, std::string());
    CPageSetupDlg dialog(layout, validator, printers, PrintSettingsHistory(history), nullptr);
    // The dialog is not run modally here, so its set-up is called by hand, and a failed set-up
    // gives no picture.
    if (dialog.OnInitDialog())
        gallery.shoot(dialog, scene);
}

void shootPrintDialog(Gallery& gallery)
{
    CMyPrintDialog dialog(QStringLiteral("DWG To PDF.pc3"), 2);
    gallery.shoot(dialog, QStringLiteral("viewer_print_dialog"));
}

} // namespace

void shootPrintScenes(Gallery& gallery)
{
    shootPageSetup(gallery, "Model", QStringLiteral("viewer_page_setup_model"));
    shootPageSetup(gallery, "A3 Sheet", QStringLiteral("viewer_page_setup_layout"));
    shootPrintDialog(gallery);
}
