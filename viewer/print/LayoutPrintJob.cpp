/*
 * Prints or previews the database's current layout through one QPrinter that the job owns.
 * Preparation configures that printer from the layout's device, paper, rotation and the caller's
 * copy count, and leaves its results in m_printer and m_monochrome. Drawing reads both members, so
 * run() prepares first and ends there when preparation fails or the dialog is cancelled. Direct
 * and dialog printing then draw at once, while a preview draws from the preview dialog's paint
 * signal.
 */
#include "viewer/print/LayoutPrintJob.h"

#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/plot/Layout.h"
#include "platform/drawkit/render/LayoutPlotter.h"
#include "platform/drawkit/render/LayoutPrinter.h"
#include "platform/drawkit/render/PlotSettingsValidator.h"
#include "platform/drawkit/render/PrinterDirectory.h"
#include "shared/modal/ModalAnswerer.h"
#include "shared/modal/ModalBox.h"
#include "viewer/print/CMyPrintDialog.h"
#include "viewer/print/ViewerPrinting.h"

#include <QPageLayout>
#include <QPrintPreviewDialog>

#include <glog/logging.h>

#include <algorithm>

using kelto::drawkit::Layout;
using kelto::drawkit::PlotSettingsValidator;

namespace {

// A layout without a device of its own is the model layout's.
QString deviceOf(const Layout& layout)
{
    const std::string device = layout.plotDevice();
    return device.empty() ? QStringLiteral("Model layout") : QString::fromStdString(device);
}

} // namespace

LayoutPrintJob::LayoutPrintJob(ViewerPrinting& printing, kelto::drawkit::TextMetrics* metrics)
    : m_printing(printing), m_metrics(metrics), m_printer(QPrinter::HighResolution)
{
}

QString LayoutPrintJob::copiesMessage(int chosen, int printCount)
{
    // The count fills two places: copiesMessage(5, 2) tells of 5 copies set, 2 allowed and 2 to be
    // printed.
    return QString::asprintf("The number of copies you set (%d) and the number of copies \nallowed (%d) is not the "
                             "same, the system will print %d copies!",
                             chosen, printCount, printCount);
}

bool LayoutPrintJob::run(kelto::drawkit::Database* database, const QString& drawingPath, int printCount, Mode mode,
                         QWidget* owner)
{
    // A null database gives false without a box; the test comes first because the next operand
    // dereferences the pointer.
    if (!database || !OnPreparePrinting(*database, drawingPath, printCount, mode, owner))
        return false;
    return mode == Mode::Preview ? preview(*database, drawingPath, owner) : OnPrint(*database, drawingPath);
}

bool LayoutPrintJob::OnPreparePrinting(kelto::drawkit::Database& database, const QString& drawingPath, int printCount,
                                       Mode mode, QWidget* owner)
{
    const Layout layout(database, database.currentLayout());
    const QString device = deviceOf(layout);
    double width = layout.paperWidth();
    double height = layout.paperHeight();
    // An odd rotation value swaps the sides: paper of 210 by 297 with rotation 1 becomes 297 wide
    // and 210 high, with rotation 2 it stays as it is.
    if (layout.plotRotation() % 2)
        std::swap(width, height);

    const kelto::drawkit::PrinterDirectory& printers = m_printing.printers();
    QPageLayout page = kelto::drawkit::LayoutPlotter::paperOf(width, height);
    // The PDF device is not looked up among the printers, so this branch has no failure exit and
    // keeps the margins that paperOf() gave.
    if (PlotSettingsValidator::isPdfDevice(device.toStdString())) {
        const kelto::drawkit::LayoutPrinter plotter(m_printing.validator(), printers);
        m_printer.setOutputFormat(QPrinter::PdfFormat);
        m_printer.setOutputFileName(
            QString::fromStdString(plotter.pdfFileOf(drawingPath.toStdString(), layout.name())));
        // The member outlives a run, so this branch sets it too instead of leaving what an earlier
        // run found.
        m_monochrome = false;
    } else {
        const auto description = printers.printer(device.toStdString());
        // Both are needed: the description gives colour and margins below, and aim() works on the
        // printer itself. When either fails, the box tells a layout with no device apart from one
        // whose device cannot be used.
        if (!description || !printers.aim(m_printer, device.toStdString())) {
            ModalBox::show(owner, QString(),
                           device == QLatin1String(PlotSettingsValidator::kNoDevice.data())
                               ? QStringLiteral("The printer is not set, please setup the printer before this setp.")
                               : device + QStringLiteral(": This print configuration cannot be used. Please configure "
                                                         "the correct printer"),
                           QMessageBox::Ok);
            return false;
        }
        m_monochrome = !description->color;
        // Margins come from the medium whose canonical name equals the layout's paper name.
        // Without such a medium the page keeps its margins from paperOf().
        for (const kelto::drawkit::PaperMedium& medium : description->media) {
            if (medium.canonicalName == layout.paperName())
                page.setMargins({medium.margins.left, medium.margins.top, medium.margins.right, medium.margins.bottom});
        }
    }
    // Done after the branches, so that PDF and printer both get the page and the medium's margins
    // are already in it.
    m_printer.setPageLayout(page);
    if (m_monochrome)
        m_printer.setColorMode(QPrinter::GrayScale);
    // A count of 0 or less becomes 1. Direct and preview runs leave just below with this count,
    // without a dialog.
    const int copies = std::max(1, printCount);
    m_printer.setCopyCount(copies);
    if (mode != Mode::Dialog)
        return true;

    // A printer without a name is shown under the layout's device name.
    CMyPrintDialog dialog(m_printer.printerName().isEmpty() ? device : m_printer.printerName(), copies, owner);
    dialog.setAutoAccept(m_printing.autoAccept());
    dialog.setPageSetup(m_pageSetup);
    if (dialog.run() != QDialog::Accepted)
        return false;
    // The dialog's number does not win: with 2 allowed and 5 chosen, the box is shown and 2 are
    // printed. Collation is what the job takes over from the dialog.
    if (dialog.copies() != copies)
        ModalBox::show(owner, QString(), copiesMessage(dialog.copies(), copies), QMessageBox::Ok);
    m_printer.setCopyCount(copies);
    m_printer.setCollateCopies(dialog.collate());
    return true;
}

// Builds its plot options anew on each call, since a preview may ask for several paintings in one
// run. It relies on m_printer and m_monochrome as preparation left them.
bool LayoutPrintJob::OnPrint(kelto::drawkit::Database& database, const QString& drawingPath)
{
    const kelto::drawkit::LayoutPrinter plotter(m_printing.validator(), m_printing.printers());
    const kelto::drawkit::ObjectId layout = database.currentLayout();
    kelto::drawkit::PlotResult styles;
    kelto::drawkit::PlotOptions options = plotter.optionsFor(database, layout, drawingPath.toStdString(), styles);
    // Trouble with the plot styles is logged and the layout is printed all the same.
    if (!styles.warning.empty())
        LOG(WARNING) << "the layout prints without its plot styles: " << styles.warning;
    options.metrics = m_metrics;
    // Greys on paper only: what the screen shows keeps its colours.
    if (m_monochrome)
        options.policy = kelto::drawkit::ColorPolicy::GreyScale;
    // A printer that cannot make copies itself gets each one as a page.
    const int pages = m_printer.supportsMultipleCopies() ? 1 : m_printer.copyCount();
    // print() returns an error or nothing, so a filled value is the failure. With a copy count of
    // 3, pages is 3 for a printer that cannot repeat a page and 1 for one that can.
    if (const auto error = kelto::drawkit::LayoutPrinter::print(m_printer, database, layout, options, pages)) {
        LOG(ERROR) << "the layout was not printed: " << *error;
        ModalBox::show(nullptr, QString(), QStringLiteral("Can't initialize GS for printing..."));
        return false;
    }
    return true;
}

bool LayoutPrintJob::preview(kelto::drawkit::Database& database, const QString& drawingPath, QWidget* owner)
{
    QPrintPreviewDialog dialog(&m_printer, owner);
    bool drawn = false;
    // The printer argument can be ignored because the dialog was given m_printer, the one
    // OnPrint() draws on. The result of the last painting stands, and it stays false when no
    // painting was asked for.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&](QPrinter*) { drawn = OnPrint(database, drawingPath); });
    ModalAnswerer::exec(dialog);
    return drawn;
}
