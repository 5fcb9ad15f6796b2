/*
 * Plots one layout onto a single PDF page of the size the caller gives. The page size and the
 * layout are checked before a file is opened, so those refusals touch nothing on disk. The
 * layout's extents are then fitted to the page through LayoutPlotter, painting into a PdfPageFile
 * that replaces the target only on commit. Each outcome comes back as a code with its description,
 * and file errors add the reason the file gave.
 */
#include "platform/drawkit/render/PdfExport.h"

#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/plot/Layout.h"
#include "platform/drawkit/render/LayoutPlotter.h"
#include "platform/drawkit/render/PdfPageFile.h"
#include "platform/drawkit/render/PlotArea.h"
#include "platform/drawkit/render/StandardFonts.h"

#include <QPainter>

#include <cmath>

namespace kelto::drawkit {

namespace {

// Rejects NaN and infinity as well as zero and negative sizes, all reported as a page without
// size.
bool usablePage(double widthMm, double heightMm)
{
    return std::isfinite(widthMm) && std::isfinite(heightMm) && widthMm > 0.0 && heightMm > 0.0;
}

PdfExportResult resultOf(unsigned code, const std::string& detail = {})
{
    std::string description = PdfExport::describe(code);
    if (!detail.empty())
        description += ": " + detail;
    return {code, description};
}

// Margins, rotation and origin keep their defaults, so the layout's own paper settings do not
// affect the export.
PlotPlacement fittedPage(double widthMm, double heightMm, const QRectF& area)
{
    PlotPlacement placement;
    placement.paperWidth = widthMm;
    placement.paperHeight = heightMm;
    placement.area = area;
    placement.fit = true;
    placement.centered = true;
    return placement;
}

} // namespace

std::string PdfExport::describe(unsigned code)
{
    switch (code) {
    case kOk:
        return "No error";
    case kNoLayout:
        return "The layout to export does not exist";
    case kCannotWrite:
        return "The PDF file cannot be written";
    case kZeroPage:
        return "The page has no size: its width or height is zero";
    default:
        return "Unknown error";
    }
}

PdfExportResult exportPdf(Database& database, ObjectId layout, const std::string& file, double widthMm,
                          double heightMm, const PdfExportOptions& options)
{
    if (!usablePage(widthMm, heightMm))
        return resultOf(PdfExport::kZeroPage);
    const Layout settings(database, layout);
    if (!settings.isValid())
        return resultOf(PdfExport::kNoLayout);
    TextMetrics& metrics = options.metrics ? *options.metrics : StandardFonts::metrics();
    // A layout without extents takes a rectangle as large as the page, one drawing unit per
    // millimetre, so that the fit still has an area to work on.
    const QRectF area = PlotArea::extentsOf(settings, metrics).value_or(QRectF(0, 0, widthMm, heightMm));

    PdfPageFile pdf(file, widthMm, heightMm, PdfExport::kResolution);
    if (!pdf.writer())
        return resultOf(PdfExport::kCannotWrite, pdf.error());
    {
        // The inner block ends the painter before commit destroys the writer it paints on; a
        // painter outliving its device would be left with a dangling pointer.
        QPainter painter(pdf.writer());
        PlotOptions plot;
        plot.policy = options.monochrome ? ColorPolicy::Monochrome : ColorPolicy::AsIs;
        plot.metrics = &metrics;
        plot.drawingFolder = options.drawingFolder;
        const auto failed = LayoutPlotter::plot(painter, LayoutPlotter::geometryOf(*pdf.writer(), PdfExport::kResolution),
                                                database, layout, fittedPage(widthMm, heightMm, area), plot);
        // Leaving here skips commit, so an older file at the target stays as it was.
        if (failed)
            return resultOf(PdfExport::kZeroPage);
    }
    if (!pdf.commit())
        return resultOf(PdfExport::kCannotWrite, pdf.error());
    return resultOf(PdfExport::kOk);
}

} // namespace kelto::drawkit
