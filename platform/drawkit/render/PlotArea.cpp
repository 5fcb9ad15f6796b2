/*
 * Finds the world rectangle a layout's plot shows, choosing the source by the layout's plot type.
 * The rectangle comes from the entities' extents, a stored view, the drawing or layout limits, the
 * plot window or the printable part of the sheet. Whatever the source, it ends in rectOf, which
 * orders the corners and turns an unusable rectangle into none, so callers have one empty case to
 * handle.
 */
#include "platform/drawkit/render/PlotArea.h"

#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/db/DbObject.h"
#include "platform/drawkit/geometry/EntityExtents.h"
#include "platform/drawkit/plot/Layout.h"

#include <cmath>

namespace kelto::drawkit {

namespace {

enum PlotType { DisplayType = 0, ExtentsType = 1, LimitsType = 2, ViewType = 3, WindowType = 4, LayoutType = 5 };

// Corners may come in any order. Only a rectangle without both width and height is refused: a
// single horizontal line, 100 wide and 0 high, still counts as an area.
std::optional<QRectF> rectOf(const QPointF& low, const QPointF& high)
{
    const QRectF rect = QRectF(low, high).normalized();
    if (!std::isfinite(rect.width()) || !std::isfinite(rect.height()) || (rect.width() <= 0 && rect.height() <= 0))
        return std::nullopt;
    return rect;
}

std::optional<QRectF> centred(const std::optional<Point3>& center, double width, double height)
{
    // Written as a negated comparison so that a NaN size is refused too.
    if (!center || !(width > 0.0) || !(height > 0.0))
        return std::nullopt;
    const QPointF middle(center->x, center->y);
    return rectOf(middle - QPointF(width, height) / 2, middle + QPointF(width, height) / 2);
}

// The box grows about its centre: 0 to 100 widened by 1.03 has its middle at 50 and a half width
// of 51.5, giving -1.5 to 101.5. A factor that is zero, negative or NaN counts as 1.
std::optional<QRectF> extents(const Layout& layout, TextMetrics& metrics, double widening)
{
    Database& database = layout.database();
    const Extents box = EntityExtents(database, &metrics).ofBlock(database.layoutBlock(layout.id()));
    if (box.isEmpty())
        return std::nullopt;
    const QPointF middle((box.minimum().x + box.maximum().x) / 2, (box.minimum().y + box.maximum().y) / 2);
    const QPointF half = QPointF(box.width(), box.height()) * (widening > 0.0 ? widening : 1.0) / 2;
    return rectOf(middle - half, middle + half);
}

std::optional<QRectF> modelDisplay(const Database& database)
{
    const DbObject* active = database.object(database.findRecord("VPORT", "*ACTIVE"));
    if (!active)
        return std::nullopt;
    const double height = active->real(40).value_or(0.0);
    // The record keeps a height and a width-to-height ratio: height 10 with ratio 1.5 shows 15 by
    // 10. A missing ratio counts as 1, while a missing height becomes 0 and yields none.
    return centred(active->point(12), height * active->real(41).value_or(1.0), height);
}

// The model's limits are header variables of the drawing; a paper layout keeps its own in the
// AcDbLayout part of its object.
std::optional<QRectF> limits(const Layout& layout, bool model)
{
    const Database& database = layout.database();
    if (model) {
        const auto low = database.headerPoint("$LIMMIN");
        const auto high = database.headerPoint("$LIMMAX");
        if (!low || !high)
            return std::nullopt;
        return rectOf({low->x, low->y}, {high->x, high->y});
    }
    const DbObject* object = database.object(layout.id());
    const auto low = object ? object->point(10, "AcDbLayout") : std::nullopt;
    const auto high = object ? object->point(11, "AcDbLayout") : std::nullopt;
    if (!low || !high)
        return std::nullopt;
    return rectOf({low->x, low->y}, {high->x, high->y});
}

std::optional<QRectF> namedView(const Layout& layout)
{
    const DbObject* view = layout.database().object(layout.database().findRecord("VIEW", layout.viewName()));
    if (!view || layout.viewName().empty())
        return std::nullopt;
    return centred(view->point(10), view->real(41).value_or(0.0), view->real(40).value_or(0.0));
}

// Paper space starts at the printable corner, so the printable part of the
// turned sheet is what a layout plot shows.
std::optional<QRectF> printablePaper(const Layout& layout)
{
    // Odd quarter turns swap the sides, and the margins go with them: a 210 by 297 sheet with
    // margins of 5 all round shows 200 by 287 unturned and 287 by 200 turned once.
    const bool turned = layout.plotRotation() % 2 != 0;
    const Layout::Margins m = layout.margins();
    const double width = turned ? layout.paperHeight() - m.bottom - m.top : layout.paperWidth() - m.left - m.right;
    const double height = turned ? layout.paperWidth() - m.left - m.right : layout.paperHeight() - m.bottom - m.top;
    return rectOf({0, 0}, {width, height});
}

} // namespace

std::optional<QRectF> PlotArea::extentsOf(const Layout& layout, TextMetrics& metrics, double widening)
{
    return extents(layout, metrics, widening);
}

std::optional<QRectF> PlotArea::of(const Layout& layout, TextMetrics& metrics, double extentsWidening)
{
    const Database& database = layout.database();
    // The model layout is recognised by its block being model space, not by its name.
    const bool model = database.layoutBlock(layout.id()) == database.modelSpace();
    switch (layout.plotType()) {
    case DisplayType:
        return model ? modelDisplay(database) : extents(layout, metrics, 1.0);
    case LimitsType:
        return limits(layout, model);
    case ViewType:
        return namedView(layout);
    case WindowType:
        return rectOf({layout.windowLowerLeft().x, layout.windowLowerLeft().y},
                      {layout.windowUpperRight().x, layout.windowUpperRight().y});
    case LayoutType:
        return model ? extents(layout, metrics, extentsWidening) : printablePaper(layout);
    case ExtentsType:
    // A plot type outside the known values is treated as extents.
    default:
        return extents(layout, metrics, extentsWidening);
    }
}

} // namespace kelto::drawkit
