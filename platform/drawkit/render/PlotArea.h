#pragma once
#include <QRectF>

#include <optional>

namespace kelto::drawkit {

class Layout;
class TextMetrics;

// The world rectangle (drawing units, y up) that a layout's plot type shows:
// display (the model's current view; a paper layout's extents), extents
// (widened about their centre by a factor, 1.03 for printing), limits, a
// named view, a window, or a paper layout's printable part of its sheet
// (the model's extents for the model layout). None when the drawing gives
// nothing to show (no entities, no such view).
class PlotArea {
public:
    static std::optional<QRectF> of(const Layout& layout, TextMetrics& metrics, double extentsWidening = 1.0);
    // The layout's extents whatever its plot type says (an export fits them to its page).
    static std::optional<QRectF> extentsOf(const Layout& layout, TextMetrics& metrics, double widening = 1.0);
};

} // namespace kelto::drawkit
