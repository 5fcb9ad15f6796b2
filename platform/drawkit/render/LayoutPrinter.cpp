/*
 * Takes a layout to a printer or a PDF file. Plotting first gathers the options (line weights,
 * style table, fonts), then branches on the device name; both branches set up a target and end in
 * one helper, which measures the plot area and hands its placement to the plotter. Errors come
 * back as messages in a result whose plotted flag stays false, while a style table problem is a
 * warning beside the outcome.
 */
#include "platform/drawkit/render/LayoutPrinter.h"

#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/plot/Layout.h"
#include "platform/drawkit/plot/PlotStyleFile.h"
#include "platform/drawkit/render/PdfPageFile.h"
#include "platform/drawkit/render/PlotArea.h"
#include "platform/drawkit/render/PlotSettingsValidator.h"
#include "platform/drawkit/render/PrinterDirectory.h"
#include "platform/drawkit/render/StandardFonts.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <filesystem>

namespace kelto::drawkit {

namespace {

constexpr double kPrintWidening = 1.03;
constexpr int kPdfResolution = 600;

// The sheet as the drawing stands on it: turned a quarter, it swaps sides.
QSizeF plotPaper(const Layout& settings)
{
    const QSizeF paper(settings.paperWidth(), settings.paperHeight());
    return settings.plotRotation() % 2 ? paper.transposed() : paper;
}

PlotResult failure(std::string message)
{
    PlotResult result;
    result.message = std::move(message);
    return result;
}

// Replaces both kinds of path separator, so that a layout named "A/B" does not point into a
// subfolder.
std::string fileNamePart(std::string text)
{
    std::replace(text.begin(), text.end(), '/', '_');
    std::replace(text.begin(), text.end(), '\\', '_');
    return text;
}

// The shared last step of PDF and printer plots. It reads the layout's settings afresh and
// measures text with the standard fonts when the options carry none; without a plot area nothing
// is drawn.
std::optional<PageMappingError> plotWithSettings(QPainter& painter, const PageGeometry& target, Database& database,
                                                 ObjectId layout, const PlotOptions& options)
{
    const Layout settings(database, layout);
    TextMetrics& metrics = options.metrics ? *options.metrics : StandardFonts::metrics();
    const auto area = PlotArea::of(settings, metrics, kPrintWidening);
    if (!area)
        return PageMappingError::EmptyArea;
    return LayoutPlotter::plot(painter, target, database, layout, PlotPlacement::of(settings, *area), options);
}

} // namespace

// Both arguments are kept as references, so they must outlive the printer object.
LayoutPrinter::LayoutPrinter(const PlotSettingsValidator& validator, const PrinterDirectory& printers)
    : m_validator(validator), m_printers(printers)
{
}

std::string LayoutPrinter::pdfFileOf(const std::string& drawingPath, const std::string& layoutName) const
{
    const std::filesystem::path drawing(drawingPath);
    const std::filesystem::path folder = m_pdfFolder.empty() ? drawing.parent_path() : std::filesystem::path(m_pdfFolder);
    // The stem drops the last extension only: drawing "plans/house.v2.dwg" with layout "A/B" gives
    // "plans/house.v2-A_B.pdf".
    return (folder / (fileNamePart(drawing.stem().string()) + "-" + fileNamePart(layoutName) + ".pdf")).string();
}

std::optional<std::string> LayoutPrinter::print(QPrinter& printer, Database& database, ObjectId layout,
                                                const PlotOptions& options, int pages)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return "The printer cannot print";
    for (int page = 0; page < pages; ++page) {
        // The painter already starts on a first page, so a new one is asked for only before the
        // second and later copies.
        if (page > 0 && !printer.newPage())
            return "The printer cannot print";
        // The printer's full-page setting decides where the painter's origin lies, and the
        // geometry has to follow it or the plot would shift by the margins.
        const auto error = plotWithSettings(painter,
                                            LayoutPlotter::geometryOf(printer, printer.resolution(), printer.fullPage()),
                                            database, layout, options);
        if (error)
            return describe(*error);
    }
    return std::nullopt;
}

PlotOptions LayoutPrinter::optionsFor(Database& database, ObjectId layout, const std::string& drawingPath,
                                      PlotResult& result) const
{
    const Layout settings(database, layout);
    PlotOptions options;
    options.metrics = m_metrics;
    options.drawingFolder = std::filesystem::path(drawingPath).parent_path().string();
    const bool withStyles = settings.option(Layout::PlotOption::PlotWithPlotStyles);
    // Plotting with plot styles turns line weights on even when the layout's own line weight
    // option is off.
    options.lineWeights = withStyles || settings.option(Layout::PlotOption::PlotObjectLineWeights);
    // A drawing without this header value counts as colour-dependent.
    const bool colorDependent = database.headerValue("$PSTYLEMODE", 290).value_or("1") != "0";
    // The options go back without a table when the styles are not colour-dependent or no sheet is
    // named; neither case leaves a warning.
    if (plotStyleType(withStyles, colorDependent) != PlotStyleType::ColorDependent || settings.styleSheet().empty())
        return options;
    DrawingError error;
    const auto path = std::filesystem::path(m_validator.styleSheetFolder()) / settings.styleSheet();
    auto table = PlotStyleFile::readFile(path.string(), &error);
    // A file that reads well but holds another kind of table is refused too, with a warning of its
    // own in place of the read error.
    if (table && table->kind() == PlotStyleTable::Kind::ColorDependent)
        options.plotStyles = std::make_shared<const PlotStyleTable>(std::move(*table));
    else
        result.warning = settings.styleSheet() + ": " + (table ? "not a colour-dependent table" : error.message);
    return options;
}

PlotResult LayoutPrinter::plot(Database& database, ObjectId layout, const std::string& drawingPath, int copies) const
{
    const Layout settings(database, layout);
    if (!settings.isValid())
        return failure("The layout does not exist");
    const std::string device = settings.plotDevice();
    // Serves just to carry the warning out of optionsFor. The plot functions build results of
    // their own, so the warning is copied over afterwards, for failed plots as well.
    PlotResult styles;
    PlotOptions options = optionsFor(database, layout, drawingPath, styles);
    PlotResult result = PlotSettingsValidator::isPdfDevice(device)
                            ? plotToPdf(database, layout, drawingPath, options)
                            : plotToPrinter(database, layout, device, copies, std::move(options));
    result.warning = styles.warning;
    return result;
}

PlotResult LayoutPrinter::plotToPdf(Database& database, ObjectId layout, const std::string& drawingPath,
                                    const PlotOptions& options) const
{
    const Layout settings(database, layout);
    const QSizeF paper = plotPaper(settings);
    // Written as "not greater than zero" so that a NaN size is refused along with zero and
    // negative ones.
    if (!(paper.width() > 0.0) || !(paper.height() > 0.0))
        return failure(describe(PageMappingError::NoPaper));
    PlotResult result;
    result.file = pdfFileOf(drawingPath, settings.name());
    PdfPageFile pdf(result.file, paper.width(), paper.height(), kPdfResolution);
    if (!pdf.writer())
        return failure(pdf.error());
    {
        // The painter lives in its own block because it must finish with the writer before the
        // file is committed. An error inside the block returns without a commit.
        QPainter painter(pdf.writer());
        if (const auto error = plotWithSettings(painter, LayoutPlotter::geometryOf(*pdf.writer(), kPdfResolution),
                                                database, layout, options))
            return failure(describe(*error));
    }
    if (!pdf.commit())
        return failure(pdf.error());
    result.plotted = true;
    return result;
}

PlotResult LayoutPrinter::plotToPrinter(Database& database, ObjectId layout, const std::string& device, int copies,
                                        PlotOptions options) const
{
    const Layout settings(database, layout);
    if (device.empty() || device == PlotSettingsValidator::kNoDevice)
        return failure("No printer is set for the layout");
    const auto description = m_printers.printer(device);
    QPrinter printer(QPrinter::HighResolution);
    // An unknown device and one the printer object cannot be aimed at give the same message.
    if (!description || !m_printers.aim(printer, device))
        return failure(device + ": the printer is not available");
    const QSizeF paper = plotPaper(settings);
    if (!(paper.width() > 0.0) || !(paper.height() > 0.0))
        return failure(describe(PageMappingError::NoPaper));
    QPageLayout page = LayoutPlotter::paperOf(paper.width(), paper.height());
    // The sheet starts with no margins; those of the medium whose canonical name equals the
    // layout's paper name are put on it. Without a match they stay zero.
    for (const PaperMedium& medium : description->media) {
        if (medium.canonicalName == settings.paperName())
            page.setMargins({medium.margins.left, medium.margins.top, medium.margins.right, medium.margins.bottom});
    }
    printer.setPageLayout(page);
    // Copies are left to the printer, and print below draws a single page. A count of zero or less
    // becomes 1.
    printer.setCopyCount(std::max(1, copies));
    if (!description->color) {
        printer.setColorMode(QPrinter::GrayScale);
        // The options were passed by value, so the switch to greys stays within this plot.
        options.policy = ColorPolicy::GreyScale;
    }
    if (const auto error = print(printer, database, layout, options))
        return failure(*error);
    PlotResult result;
    result.plotted = true;
    return result;
}

} // namespace kelto::drawkit
