/*
 * Draws a layout through a painter by way of a drawing device that works in hundredths of a
 * millimetre. The page mapping comes first and supplies the clip, the scale and the transform; the
 * device is then given its style, size and view, and last the painter is set up and drawn on. An
 * error returns before the painter is touched.
 */
#include "platform/drawkit/render/LayoutPlotter.h"

#include "platform/drawkit/render/DrawingDevice.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

#include <cmath>

namespace kelto::drawkit {

namespace {

constexpr double kMillimetresPerInch = 25.4;
// The drawing device works in whole units; hundredths of a millimetre keep
// a plot's placing finer than any printer's dot.
constexpr double kUnitsPerMillimetre = 100.0;

} // namespace

PageGeometry LayoutPlotter::geometryOf(const QPagedPaintDevice& device, int resolution, bool originAtPaper)
{
    const QPageLayout layout = device.pageLayout();
    const QRectF paper = layout.fullRectPixels(resolution);
    const QRectF printable = layout.paintRectPixels(resolution);
    const QPointF origin = originAtPaper ? paper.topLeft() : printable.topLeft();
    PageGeometry geometry;
    // Both rectangles move by the same amount, so with the origin at the printable corner a
    // 100-dot margin puts the paper's left edge at -100.
    geometry.paper = paper.translated(-origin);
    geometry.printable = printable.translated(-origin);
    geometry.dotsPerMmX = resolution / kMillimetresPerInch;
    geometry.dotsPerMmY = resolution / kMillimetresPerInch;
    return geometry;
}

QPageLayout LayoutPlotter::paperOf(double widthMm, double heightMm)
{
    // The size is given upright and the orientation turns it: 297 by 210 becomes a 210 by 297 size
    // set to landscape.
    const QPageSize size(QSizeF(std::min(widthMm, heightMm), std::max(widthMm, heightMm)), QPageSize::Millimeter,
                         QString(), QPageSize::ExactMatch);
    return QPageLayout(size, widthMm > heightMm ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                       QPageLayout::Millimeter);
}

std::optional<PageMappingError> LayoutPlotter::plot(QPainter& painter, const PageGeometry& target, Database& database,
                                                    ObjectId layout, const PlotPlacement& placement,
                                                    const PlotOptions& options)
{
    const auto mapped = PageMapping::map(placement, target);
    if (const auto* error = std::get_if<PageMappingError>(&mapped))
        return *error;
    const PageMap& map = std::get<PageMap>(mapped);

    DrawingDevice device(database);
    if (!device.setLayout(layout))
        return PageMappingError::EmptyArea;
    if (options.metrics)
        device.setTextMetrics(*options.metrics);
    device.setDrawingFolder(options.drawingFolder);
    device.setSheetEdgeShown(false);
    // Dots in a hundredth of a millimetre, the unit of line weights: about 0.236 at 600 dots per
    // inch.
    const double dotsPerHundredth = std::max(target.dotsPerMmX, target.dotsPerMmY) / kUnitsPerMillimetre;
    PaintStyle style(ColorPalette::light(), options.policy, options.lineWeights ? dotsPerHundredth : 0.0);
    style.setPlotStyles(options.plotStyles);
    device.setPaintStyle(style);
    const QRect page(0, 0, int(std::ceil(map.plotPage.width() * kUnitsPerMillimetre)),
                     int(std::ceil(map.plotPage.height() * kUnitsPerMillimetre)));
    device.setDeviceRect(page);
    RenderView& sheet = device.view(0);
    // Rounding the page up to whole units adds a sliver at the right and bottom. A width of
    // 100.004 mm becomes 100.01 mm, so the centre moves right by 0.003 divided by the scale, which
    // keeps the top left corner in place.
    sheet.center = map.worldCenter + QPointF(page.width() / kUnitsPerMillimetre - map.plotPage.width(),
                                             map.plotPage.height() - page.height() / kUnitsPerMillimetre) /
                                         (2 * map.scale);
    sheet.height = page.height() / (kUnitsPerMillimetre * map.scale);

    painter.save();
    // The clip is in the target's coordinates, so it must be set before the world transform
    // changes what a rectangle means.
    painter.setClipRect(map.clip);
    painter.setWorldTransform(QTransform::fromScale(1 / kUnitsPerMillimetre, 1 / kUnitsPerMillimetre) *
                              map.plotToDevice);
    painter.setRenderHint(QPainter::Antialiasing);
    device.draw(painter);
    painter.restore();
    return std::nullopt;
}

} // namespace kelto::drawkit
