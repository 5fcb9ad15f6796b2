/*
 * Works out where a plot area falls on a device's paper. The layout's settings are gathered into a
 * placement, and the mapping chains two steps: drawing coordinates to plot-page millimetres with y
 * up, then those millimetres through quarter turns and a y flip to device dots. The margins of
 * settings and device are compared in the frame of the plot page before the scale is taken,
 * because a fitted scale depends on the printable part they leave. Input without a usable size,
 * area or scale gives an error in place of a map.
 */
#include "platform/drawkit/render/PageMapping.h"

#include "platform/drawkit/plot/StandardScales.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kelto::drawkit {

namespace {

constexpr double kMillimetresPerInch = 25.4;

using Sides = std::array<double, 4>;  // left, bottom, right, top

bool positive(double value)
{
    return std::isfinite(value) && value > 0.0;
}

// The sides of a sheet seen after turning what lies on it `quarterTurns`
// quarter turns anticlockwise.
Sides turned(const Sides& sides, int quarterTurns)
{
    // In the order left, bottom, right, top, one turn makes {1, 2, 3, 4} into {2, 3, 4, 1}: the
    // old bottom is now the left side.
    Sides result{};
    for (int i = 0; i < 4; ++i)
        result[std::size_t(i)] = sides[std::size_t((i + quarterTurns) % 4)];
    return result;
}

// Plot-page millimetres (y up) onto the device's paper, turned `quarterTurns`
// quarter turns anticlockwise.
QTransform plotOntoDevice(const QSizeF& plotPage, int quarterTurns, const PageGeometry& target)
{
    const double width = plotPage.width();
    const double height = plotPage.height();
    QTransform turn;
    // Each turn is paired with a shift that brings the page back to non-negative coordinates. With
    // one turn (x, y) goes to (height - y, x), so on a 297 by 210 page the corner (0, 0) lands at
    // (210, 0) and (297, 210) at (0, 297).
    switch (quarterTurns) {
    case 1:
        turn = QTransform(0, 1, -1, 0, height, 0);
        break;
    case 2:
        turn = QTransform(-1, 0, 0, -1, width, height);
        break;
    case 3:
        turn = QTransform(0, -1, 1, 0, 0, width);
        break;
    default:
        break;
    }
    const double deviceHeight = target.paper.height() / target.dotsPerMmY;
    // Device y runs down, so plot y 0 is placed on the paper's bottom edge and y is negated.
    const QTransform toDevice(target.dotsPerMmX, 0, 0, -target.dotsPerMmY, target.paper.left(),
                              target.paper.top() + deviceHeight * target.dotsPerMmY);
    return turn * toDevice;
}

// Gives millimetres of paper for one drawing unit. The result may be NaN or infinite, for instance
// with zero drawing units; the caller must check it.
double scaleOf(const PlotPlacement& placement, const QRectF& printable)
{
    if (placement.fit) {
        const double width = placement.area.width();
        const double height = placement.area.height();
        if (!(width > 0.0) && !(height > 0.0))
            return NAN;
        // The tighter direction wins: an area of 100 by 50 on a printable 200 by 150 allows 2 and
        // 3, so the scale is 2. A side of zero length sets no limit.
        double scale = INFINITY;
        if (width > 0.0)
            scale = std::min(scale, printable.width() / width);
        if (height > 0.0)
            scale = std::min(scale, printable.height() / height);
        return scale;
    }
    const double scale = placement.paperUnits / placement.drawingUnits;
    // A ratio of 1 to 100 is 0.01 mm for a drawing unit, or 0.254 mm when the paper is measured in
    // inches.
    return placement.inches ? scale * kMillimetresPerInch : scale;
}

} // namespace

std::string describe(PageMappingError error)
{
    switch (error) {
    case PageMappingError::NoPaper:
        return "The paper has no size";
    case PageMappingError::NoPrintableArea:
        return "The margins leave no printable area";
    case PageMappingError::BadScale:
        return "The plot scale is not a positive number";
    case PageMappingError::EmptyArea:
        break;
    }
    return "There is nothing to plot in the plot area";
}

PlotPlacement PlotPlacement::of(const Layout& layout, const QRectF& area)
{
    PlotPlacement placement;
    placement.paperWidth = layout.paperWidth();
    placement.paperHeight = layout.paperHeight();
    placement.margins = layout.margins();
    placement.rotation = layout.plotRotation();
    placement.area = area;
    placement.fit = layout.isScaledToFit();
    const StandardScale* standard = StandardScales::ofType(layout.standardScaleType());
    // The standard scale counts only when its option is set and its type is known; otherwise the
    // layout's own factor is used over one drawing unit.
    if (layout.option(Layout::PlotOption::UseStandardScale) && standard) {
        placement.paperUnits = standard->paperUnits;
        placement.drawingUnits = standard->drawingUnits;
    } else {
        placement.paperUnits = layout.plotScale();
        placement.drawingUnits = 1.0;
    }
    placement.inches = layout.paperUnits() == 0;
    placement.centered = layout.option(Layout::PlotOption::Centered);
    placement.origin = layout.plotOrigin();
    return placement;
}

std::variant<PageMap, PageMappingError> PageMapping::map(const PlotPlacement& placement, const PageGeometry& target)
{
    if (!positive(placement.paperWidth) || !positive(placement.paperHeight) || !positive(target.dotsPerMmX) ||
        !positive(target.dotsPerMmY) || !positive(target.paper.width()) || !positive(target.paper.height()))
        return PageMappingError::NoPaper;
    const QRectF area = placement.area.normalized();
    if (!std::isfinite(area.left()) || !std::isfinite(area.top()) || !std::isfinite(area.width()) ||
        !std::isfinite(area.height()))
        return PageMappingError::EmptyArea;

    // The remainder of a negative number is negative in C++, so 4 is added before the second one:
    // -1 becomes 3.
    const int rotation = ((placement.rotation % 4) + 4) % 4;
    const bool paperLandscape = placement.paperWidth > placement.paperHeight;
    const bool deviceLandscape = target.paper.width() > target.paper.height();
    // When the set paper and the device's paper lie differently, one quarter turn is taken off.
    // Rotation 1 for portrait paper on a landscape device needs no turn at all, and rotation 0
    // becomes 3.
    const int deviceTurn = (rotation - (paperLandscape != deviceLandscape ? 1 : 0) + 4) % 4;

    const QSizeF devicePaper(target.paper.width() / target.dotsPerMmX, target.paper.height() / target.dotsPerMmY);
    const QSizeF plotPage = deviceTurn % 2 ? devicePaper.transposed() : devicePaper;
    const Sides deviceEdges{(target.printable.left() - target.paper.left()) / target.dotsPerMmX,
                            (target.paper.bottom() - target.printable.bottom()) / target.dotsPerMmY,
                            (target.paper.right() - target.printable.right()) / target.dotsPerMmX,
                            (target.printable.top() - target.paper.top()) / target.dotsPerMmY};
    const Layout::Margins& m = placement.margins;
    // The two sets of margins start in different frames, the set paper and the device's paper, so
    // each is turned by its own amount before they can be compared side by side.
    const Sides settingEdges = turned({m.left, m.bottom, m.right, m.top}, rotation);
    const Sides deviceSides = turned(deviceEdges, deviceTurn);
    Sides edges{};
    for (std::size_t i = 0; i < 4; ++i)
        edges[i] = std::max({settingEdges[i], deviceSides[i], 0.0});
    // With y up, the rectangle's top left in Qt's terms is the lower left corner of the printable
    // part; the placing below relies on this.
    const QRectF printable(QPointF(edges[0], edges[1]),
                           QPointF(plotPage.width() - edges[2], plotPage.height() - edges[3]));
    if (!(printable.width() > 0.0) || !(printable.height() > 0.0) || !std::isfinite(printable.width()) ||
        !std::isfinite(printable.height()))
        return PageMappingError::NoPrintableArea;

    // Checked ahead of the scale, so that an area without extent is reported as empty and not as a
    // bad scale.
    if (placement.fit && !(area.width() > 0.0) && !(area.height() > 0.0))
        return PageMappingError::EmptyArea;
    const double scale = scaleOf(placement, printable);
    if (!positive(scale))
        return PageMappingError::BadScale;

    // An odd rotation swaps the page's axes, and the origin's x and y with them.
    const bool turnedOrigin = rotation % 2 != 0;
    const QPointF origin = turnedOrigin ? QPointF(placement.origin.y, placement.origin.x)
                                        : QPointF(placement.origin.x, placement.origin.y);
    // Centring ignores the plot origin; otherwise the origin is an offset from the lower left
    // printable corner.
    const QPointF placedLow = placement.centered
                                  ? printable.center() - QPointF(area.width(), area.height()) * scale / 2
                                  : printable.topLeft() + origin;
    // Sends the area's low corner to the placed one: with scale 2, left 10 and placed x 5 the
    // shift is -15, and 10 maps to 5.
    const QTransform worldToPlot(scale, 0, 0, scale, placedLow.x() - area.left() * scale,
                                 placedLow.y() - area.top() * scale);
    const QTransform plotToDeviceUp = plotOntoDevice(plotPage, deviceTurn, target);
    const QTransform worldToDevice = worldToPlot * plotToDeviceUp;
    if (!worldToDevice.isInvertible() || !std::isfinite(worldToDevice.m31()) || !std::isfinite(worldToDevice.m32()))
        return PageMappingError::BadScale;

    PageMap map;
    map.worldToDevice = worldToDevice;
    // A line-thin area (a drawing of one straight line) clips only to the
    // printable part, so that its strokes stay.
    const QRectF page = worldToDevice.mapRect(area);
    const QRectF printableOnDevice = plotToDeviceUp.mapRect(printable);
    map.clip = page.isEmpty() ? printableOnDevice : page.intersected(printableOnDevice);
    map.plotPage = plotPage;
    // Takes millimetres measured down from the page's top left, the way the plotter draws, and
    // flips them to y up before the turn.
    map.plotToDevice = QTransform(1, 0, 0, -1, 0, plotPage.height()) * plotToDeviceUp;
    // The drawing point that falls on the middle of the whole plot page, margins included, for
    // centring a view on it.
    map.worldCenter = worldToPlot.inverted().map(QPointF(plotPage.width() / 2, plotPage.height() / 2));
    map.scale = scale;
    return map;
}

} // namespace kelto::drawkit
