#pragma once
#include "platform/drawkit/db/ObjectId.h"
#include "platform/drawkit/render/PageMapping.h"
#include "platform/drawkit/render/PaintStyle.h"

#include <memory>
#include <optional>
#include <string>

class QPageLayout;
class QPagedPaintDevice;
class QPainter;

namespace kelto::drawkit {

class Database;
class PlotStyleTable;
class TextMetrics;

// How a plot colours and weighs its lines.
struct PlotOptions {
    ColorPolicy policy = ColorPolicy::AsIs;
    std::shared_ptr<const PlotStyleTable> plotStyles;
    bool lineWeights = true;
    // The program's fonts; the standard fonts when null.
    TextMetrics* metrics = nullptr;
    // Where images the drawing names are looked for besides where it says.
    std::string drawingFolder;
};

// Draws a layout on paper: through the page mapping of its placement onto
// a target's geometry, on a white sheet, clipped to the mapped page. The
// caller owns the painter and its device (a printer, a PDF writer, an image).
class LayoutPlotter {
public:
    // The geometry of a paged device as its painter sees it: the painter's
    // origin lies at the printable corner, or at the paper's corner for a
    // printer printing the full page.
    static PageGeometry geometryOf(const QPagedPaintDevice& device, int resolution, bool originAtPaper = false);

    // A sheet of that many millimetres across and down, without margins
    // (landscape when wider than high).
    static QPageLayout paperOf(double widthMm, double heightMm);

    static std::optional<PageMappingError> plot(QPainter& painter, const PageGeometry& target, Database& database,
                                                ObjectId layout, const PlotPlacement& placement,
                                                const PlotOptions& options);
};

} // namespace kelto::drawkit
