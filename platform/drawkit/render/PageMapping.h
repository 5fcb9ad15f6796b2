#pragma once
#include "platform/drawkit/plot/Layout.h"

#include <QRectF>
#include <QSizeF>
#include <QTransform>

#include <optional>
#include <string>
#include <variant>

namespace kelto::drawkit {

// What is plotted and how, in the plot settings' terms: the paper (its
// size and margins in millimetres, as the layout keeps them), the turn of the
// drawing on it, the world rectangle to show, the scale (fitted, or paper
// units per drawing unit, in millimetres or inches) and the placing
// (centred in the printable area, or at an origin from its corner, in
// millimetres along the paper's own axes).
struct PlotPlacement {
    double paperWidth = 0.0;
    double paperHeight = 0.0;
    Layout::Margins margins;
    int rotation = 0;
    QRectF area;
    bool fit = true;
    double paperUnits = 1.0;
    double drawingUnits = 1.0;
    bool inches = false;
    bool centered = true;
    Layout::Point origin;

    // The layout's own values around the world rectangle it plots.
    static PlotPlacement of(const Layout& layout, const QRectF& area);
};

// A target's geometry: its paper and the part it can print on, in device
// units (y down, the paper as the device holds it), and its resolution.
struct PageGeometry {
    QRectF paper;
    QRectF printable;
    double dotsPerMmX = 0.0;
    double dotsPerMmY = 0.0;
};

// Where the drawing lands on a target.
struct PageMap {
    // World (drawing units, y up) to device.
    QTransform worldToDevice;
    // The part of the device drawn on: the mapped area within the printable part.
    QRectF clip;
    // The page as the drawing stands on it, in millimetres, and the turn
    // from it to the device: plot-page millimetres (origin at the top left,
    // y down) to device.
    QSizeF plotPage;
    QTransform plotToDevice;
    // The world point at the centre of the plot page, and millimetres on
    // paper per drawing unit.
    QPointF worldCenter;
    double scale = 0.0;
};

enum class PageMappingError { NoPaper = 1, NoPrintableArea, BadScale, EmptyArea };
std::string describe(PageMappingError error);

// Maps plot settings onto a target. The paper's orientation against the
// device's tells whether the device already holds the paper turned (a
// printer set to landscape for a turned drawing); the plot then fills the
// device's own paper. Margins are the larger of the settings' and the
// device's unprintable edges. A paper, scale or area that leaves no finite
// transform gives an error, never a NaN.
class PageMapping {
public:
    static std::variant<PageMap, PageMappingError> map(const PlotPlacement& placement, const PageGeometry& target);
};

} // namespace kelto::drawkit
