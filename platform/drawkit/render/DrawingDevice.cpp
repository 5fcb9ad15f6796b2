/*
 * Keeps the views of one layout, answers coordinate and picking questions for the active one, and
 * paints them all. setLayout fills the view list from the database: a single model view, or the
 * sheet at index 0 followed by its viewports, whose place on the device follows from the sheet's
 * transform. Zooming and panning change only these views; writeActiveView carries the active one
 * back to its record. Display lists and tables are built on first use and kept until invalidate
 * drops them, so a change to the drawing has to be followed by that call.
 */
#include "platform/drawkit/render/DrawingDevice.h"

#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/db/ValueText.h"
#include "platform/drawkit/geometry/GeometryWalker.h"
#include "platform/drawkit/plot/Layout.h"
#include "platform/drawkit/render/DisplayBuilder.h"
#include "platform/drawkit/render/Drawable.h"
#include "platform/drawkit/render/LayerTable.h"
#include "platform/drawkit/render/LinetypeTable.h"
#include "platform/drawkit/render/StandardFonts.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace kelto::drawkit {

namespace {

constexpr std::string_view kLayoutClass = "AcDbLayout";
constexpr std::string_view kViewportClass = "AcDbViewport";
constexpr double kAgreement = 1e-10;
constexpr long long kViewportOff = 0x20000;
// The sheet's edge, in a grey that shows on both backgrounds.
constexpr int kSheetEdgeEntry = 8;
// Chosen entities are dashed over in a blue that no palette entry of the
// usual drawing colours takes, on dark and light backgrounds alike.
constexpr QRgb kHighlight = 0xff4da6ff;

// A missing point counts as the origin, so adding an absent target to a view centre leaves the
// centre as it is.
QPointF planar(const std::optional<Point3>& point)
{
    return point ? QPointF(point->x, point->y) : QPointF();
}

bool usable(double height)
{
    return std::isfinite(height) && height > 0.0;
}

bool differs(double a, double b)
{
    // The negated comparison makes NaN differ from everything: writeActiveView reads a missing
    // value as NAN and so counts it as changed.
    return !(std::fabs(a - b) <= kAgreement);
}

QRectF unitedRect(const QRectF& a, const QRectF& b)
{
    if (a.isNull())
        return b;
    if (b.isNull())
        return a;
    return a.united(b);
}

} // namespace

DrawingDevice::DrawingDevice(Database& database) : m_database(database), m_metrics(&StandardFonts::metrics()) {}

DrawingDevice::~DrawingDevice() = default;

bool DrawingDevice::isPaperLayout() const
{
    return m_block && m_block != m_database.modelSpace();
}

bool DrawingDevice::setLayout(ObjectId layout)
{
    // Everything is checked before any member changes, so a refused layout leaves the current one
    // and its views in place.
    const DbObject* object = m_database.object(layout);
    if (!object || object->isErased() || !object->isType("LAYOUT") || !m_database.layoutBlock(layout))
        return false;
    m_layout = layout;
    m_block = m_database.layoutBlock(layout);
    m_views.clear();
    m_active = 0;
    m_sheet.reset();
    if (!isPaperLayout()) {
        RenderView model;
        model.source = m_database.findRecord("VPORT", "*ACTIVE");
        if (const DbObject* record = m_database.object(model.source)) {
            // Code 12 is taken as relative to the target in 17, so their sum is the centre in
            // world coordinates; writeActiveView subtracts the target again.
            model.center = planar(record->point(12)) + planar(record->point(17));
            model.height = record->real(40).value_or(0.0);
        }
        m_views.push_back(model);
    } else {
        addPaperViews();
    }
    zoomUnsetViews();
    return true;
}

void DrawingDevice::addPaperViews()
{
    RenderView paper;
    paper.kind = RenderView::Kind::Paper;
    // The sheet has to be view 0: transform places the viewports through it, and paintView draws
    // the sheet's entities through it.
    m_views.push_back(paper);
    for (ObjectId id : m_database.entities(m_block)) {
        const DbObject* entity = m_database.object(id);
        // DXF gives number 1 to the viewport that stands for the sheet itself, which view 0
        // already shows; a viewport without a number counts as 0 and is kept.
        if (!entity || !entity->isType("VIEWPORT") || entity->integer(69).value_or(0) == 1)
            continue;
        RenderView viewport;
        viewport.kind = RenderView::Kind::Viewport;
        viewport.source = id;
        const QPointF middle = planar(entity->point(10));
        const double halfWidth = entity->real(40).value_or(0.0) / 2;
        const double halfHeight = entity->real(41).value_or(0.0) / 2;
        viewport.frame = QRectF(middle - QPointF(halfWidth, halfHeight), middle + QPointF(halfWidth, halfHeight));
        viewport.center = planar(entity->point(12, kViewportClass)) + planar(entity->point(17, kViewportClass));
        viewport.height = entity->real(45, kViewportClass).value_or(0.0);
        viewport.off = entity->integer(68).value_or(1) == 0 ||
                       (entity->integer(90, kViewportClass).value_or(0) & kViewportOff) != 0;
        // Code 331 repeats, once for each layer frozen in this viewport; a value that is no handle
        // is passed over.
        for (std::size_t index : entity->findAll(331)) {
            const auto handle = ValueText::toHandle(entity->pairs()[index].value);
            if (handle)
                viewport.frozenLayers.insert(m_database.idOfHandle(*handle));
        }
        m_views.push_back(viewport);
    }
}

QRectF DrawingDevice::sheet() const
{
    const DbObject* layout = m_database.object(m_layout);
    if (layout) {
        const QPointF low = planar(layout->point(10, kLayoutClass));
        const QPointF high = planar(layout->point(11, kLayoutClass));
        if (high.x() > low.x() && high.y() > low.y())
            return QRectF(low, high);
    }
    Layout settings(m_database, m_layout);
    const bool turned = settings.plotRotation() % 2 != 0;
    const double width = turned ? settings.paperHeight() : settings.paperWidth();
    const double height = turned ? settings.paperWidth() : settings.paperHeight();
    const Layout::Margins margins = settings.margins();
    // The origin is the corner inside the margins, so the paper starts at negative coordinates:
    // 297 by 210 with margins of 5 runs from (-5, -5) to (292, 205).
    return QRectF(-margins.left, -margins.bottom, width, height);
}

void DrawingDevice::setDeviceRect(const QRect& rect)
{
    m_deviceRect = rect;
    zoomUnsetViews();
}

// Views without a usable height (a record without one, a new device) show
// their extents once the device has an area.
void DrawingDevice::zoomUnsetViews()
{
    if (m_deviceRect.isEmpty())
        return;
    // zoomExtents works on the active view, so each view in need is made active in turn and the
    // caller's choice is put back afterwards.
    const std::size_t active = m_active;
    for (std::size_t index = 0; index < m_views.size(); ++index) {
        if (!usable(m_views[index].height)) {
            m_active = index;
            // With nothing to show, a height of 1 makes the view usable and keeps later calls from
            // trying again.
            if (!zoomExtents())
                m_views[index].height = 1.0;
        }
    }
    m_active = active;
}

ViewTransform DrawingDevice::transform(std::size_t index) const
{
    const RenderView& shown = m_views.at(index);
    const double height = usable(shown.height) ? shown.height : 1.0;
    if (shown.kind != RenderView::Kind::Viewport)
        return ViewTransform(m_deviceRect, shown.center, m_deviceRect.height() / height);
    // The recursion ends at once, since view 0 is the sheet and not a viewport. A frame 100 units
    // high on a sheet drawn at 4 pixels per unit takes 400 pixels; with a view height of 50 the
    // model is then drawn at 8 pixels per unit.
    const ViewTransform sheetView = transform(0);
    const QRectF onDevice = QRectF(sheetView.toDevice(shown.frame.topLeft()), sheetView.toDevice(shown.frame.bottomRight()))
                                .normalized();
    return ViewTransform(onDevice, shown.center, onDevice.height() / height);
}

bool DrawingDevice::setActiveView(std::size_t index)
{
    if (index >= m_views.size())
        return false;
    m_active = index;
    return true;
}

bool DrawingDevice::navigate(const std::function<bool(ViewTransform&)>& step)
{
    if (m_active >= m_views.size())
        return false;
    // The step works on a copy, and the view takes over centre and height only once everything has
    // succeeded, so a refused step leaves it untouched.
    ViewTransform moved = transform(m_active);
    if (moved.deviceRect().height() <= 0.0 || !step(moved))
        return false;
    // A view stores the height it shows in world units, not the scale: 400 pixels at 8 pixels per
    // unit give 50. Resizing the device therefore keeps that height.
    const double height = moved.deviceRect().height() / moved.scale();
    if (!usable(height))
        return false;
    m_views[m_active].center = moved.center();
    m_views[m_active].height = height;
    return true;
}

QRectF DrawingDevice::extentsOf(std::size_t index)
{
    // The sheet's own area counts, so an empty paper layout still has extents to zoom to; a
    // viewport is measured without the layers it freezes.
    if (m_views.at(index).kind == RenderView::Kind::Paper)
        return unitedRect(sheet(), sheetList().extents());
    return modelList().extents(hiddenIn(m_views[index]));
}

bool DrawingDevice::zoomExtents()
{
    if (m_active >= m_views.size())
        return false;
    const QRectF extents = extentsOf(m_active);
    if (extents.isNull())
        return false;
    return navigate([&extents](ViewTransform& view) { return view.zoomExtents(extents); });
}

bool DrawingDevice::zoomBy(double factor, const QPointF& devicePoint)
{
    return navigate([&](ViewTransform& view) { return view.zoomAbout(factor, devicePoint); });
}

bool DrawingDevice::zoomWindow(const QRectF& world)
{
    return navigate([&world](ViewTransform& view) { return view.zoomWindow(world); });
}

bool DrawingDevice::pan(const QPointF& deviceOffset)
{
    return navigate([&deviceOffset](ViewTransform& view) { return view.pan(deviceOffset); });
}

QPointF DrawingDevice::toWorld(const QPointF& device) const
{
    return m_active < m_views.size() ? transform(m_active).toWorld(device) : device;
}

QPointF DrawingDevice::toDevice(const QPointF& world) const
{
    return m_active < m_views.size() ? transform(m_active).toDevice(world) : world;
}

bool DrawingDevice::writeActiveView()
{
    if (m_active >= m_views.size())
        return false;
    const RenderView& shown = m_views[m_active];
    const DbObject* record = m_database.object(shown.source);
    if (!record || record->isErased())
        return false;
    const bool model = shown.kind == RenderView::Kind::Model;
    const std::string_view subclass = model ? std::string_view() : kViewportClass;
    const QPointF target = planar(record->point(17, subclass));
    // The record keeps the centre relative to its target: a shown centre of (105, 5) with a target
    // of (100, 0) is stored as (5, 5).
    const QPointF center = shown.center - target;
    const int heightCode = model ? 40 : 45;
    const double aspect = m_deviceRect.height() > 0 ? double(m_deviceRect.width()) / m_deviceRect.height() : 1.0;
    bool changed = differs(record->real(12, subclass).value_or(NAN), center.x()) ||
                   differs(record->real(22, subclass).value_or(NAN), center.y()) ||
                   differs(record->real(heightCode, subclass).value_or(NAN), shown.height);
    // Code 41 is the aspect only in the model's record; in a viewport it is the height of the
    // frame on the sheet and must not be overwritten.
    if (model)
        changed = changed || differs(record->real(41).value_or(NAN), aspect);
    // The record is opened for change only when a value differs, so that writing back an unmoved
    // view does not modify the drawing.
    if (!changed)
        return false;
    DbObject* view = m_database.openForChange(shown.source);
    view->setReal(12, center.x(), subclass);
    view->setReal(22, center.y(), subclass);
    view->setReal(heightCode, shown.height, subclass);
    if (model)
        view->setReal(41, aspect);
    return true;
}

std::vector<ObjectId> DrawingDevice::entitiesAt(const QRectF& deviceRect, DisplayList::Reach reach)
{
    if (m_active >= m_views.size())
        return {};
    const RenderView& shown = m_views[m_active];
    const ViewTransform view = transform(m_active);
    const QRectF world = QRectF(view.toWorld(deviceRect.topLeft()), view.toWorld(deviceRect.bottomRight())).normalized();
    if (shown.kind == RenderView::Kind::Paper)
        return sheetList().entitiesIn(world, reach, {});
    if (shown.off)
        return {};
    return modelList().entitiesIn(world, reach, hiddenIn(shown));
}

void DrawingDevice::addDrawable(const Drawable& drawable)
{
    // Only the address is kept, and painting uses it later, so a drawable must be removed before
    // it is destroyed. Adding it twice has no effect.
    if (std::find(m_drawables.begin(), m_drawables.end(), &drawable) == m_drawables.end())
        m_drawables.push_back(&drawable);
}

void DrawingDevice::removeDrawable(const Drawable& drawable)
{
    m_drawables.erase(std::remove(m_drawables.begin(), m_drawables.end(), &drawable), m_drawables.end());
}

// Lists returned by modelList and sheetList, and rules made by hiddenIn, must not be used beyond
// this call, which destroys what they refer to.
void DrawingDevice::invalidate()
{
    m_model.reset();
    m_sheet.reset();
    m_layers.reset();
    m_linetypes.reset();
    m_walker.reset();
}

void DrawingDevice::buildTables()
{
    if (!m_layers)
        m_layers = std::make_unique<LayerTable>(m_database);
    if (!m_linetypes)
        m_linetypes = std::make_unique<LinetypeTable>(m_database);
    if (!m_walker)
        m_walker = std::make_unique<GeometryWalker>(m_database);
}

DisplayList::HiddenLayers DrawingDevice::hiddenIn(const RenderView& shown)
{
    if (shown.frozenLayers.empty())
        return {};
    buildTables();
    // The rule holds bare pointers to the walker and to the view's own set, so it must be used
    // before invalidate or setLayout replaces them.
    const GeometryWalker* walker = m_walker.get();
    const std::unordered_set<ObjectId>* frozen = &shown.frozenLayers;
    return [walker, frozen](const std::vector<ObjectId>& layers) { return walker->hidesLayers(layers, *frozen); };
}

const DisplayList& DrawingDevice::modelList()
{
    if (!m_model) {
        buildTables();
        m_model = DisplayBuilder(m_database, *m_layers, *m_linetypes, *m_metrics, m_drawingFolder).build(m_database.modelSpace());
    }
    return *m_model;
}

const DisplayList& DrawingDevice::sheetList()
{
    if (!m_sheet) {
        buildTables();
        m_sheet = DisplayBuilder(m_database, *m_layers, *m_linetypes, *m_metrics, m_drawingFolder).build(m_block);
    }
    return *m_sheet;
}

void DrawingDevice::draw(QPaintDevice& device)
{
    setDeviceRect(QRect(0, 0, device.width(), device.height()));
    QPainter painter(&device);
    draw(painter);
}

void DrawingDevice::draw(QPainter& painter)
{
    painter.fillRect(m_deviceRect, QColor::fromRgb(m_style.palette().background()));
    if (m_views.empty() || m_deviceRect.isEmpty())
        return;
    for (std::size_t index = 0; index < m_views.size(); ++index)
        paintView(painter, index);
    // Borders get a pass of their own, so that no view painted later covers the border of an
    // earlier one; drawables come last, over everything.
    for (std::size_t index = 0; index < m_views.size(); ++index)
        paintBorder(painter, index);
    paintDrawables(painter);
}

void DrawingDevice::paintDrawables(QPainter& painter)
{
    if (m_drawables.empty() || m_active >= m_views.size())
        return;
    const ViewTransform view = transform(m_active);
    painter.save();
    painter.setClipRect(view.deviceRect(), Qt::IntersectClip);
    for (const Drawable* drawable : m_drawables)
        drawable->paint(painter, view);
    painter.restore();
}

void DrawingDevice::paintView(QPainter& painter, std::size_t index)
{
    const RenderView& shown = m_views[index];
    const ViewTransform view = transform(index);
    painter.save();
    painter.setClipRect(view.deviceRect(), Qt::IntersectClip);
    switch (shown.kind) {
    case RenderView::Kind::Model:
    case RenderView::Kind::Viewport:
        if (!shown.off) {
            modelList().paint(painter, view, m_style, hiddenIn(shown));
            modelList().paintHighlight(painter, view, m_highlighted, QColor::fromRgb(kHighlight));
        }
        break;
    case RenderView::Kind::Paper: {
        if (!m_sheetEdgeShown)
            break;
        QPen edge(QColor::fromRgb(m_style.paletteColor(kSheetEdgeEntry)), 1.0);
        edge.setCosmetic(true);
        painter.setPen(edge);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(view.toDevice(sheet().topLeft()), view.toDevice(sheet().bottomRight())).normalized());
        break;
    }
    }
    painter.restore();
    // The sheet's own entities (with the viewport frames) lie over the
    // viewports, so they are drawn once the last viewport is.
    if (isPaperLayout() && index + 1 == m_views.size()) {
        // The clip to the last viewport is gone by now, so the whole sheet can be painted. On a
        // sheet without viewports this happens in the call for view 0, right after its edge.
        painter.save();
        painter.setClipRect(transform(0).deviceRect(), Qt::IntersectClip);
        sheetList().paint(painter, transform(0), m_style, {});
        sheetList().paintHighlight(painter, transform(0), m_highlighted, QColor::fromRgb(kHighlight));
        painter.restore();
    }
}

void DrawingDevice::paintBorder(QPainter& painter, std::size_t index)
{
    const RenderView& shown = m_views[index];
    if (!shown.border.visible || !(shown.border.width > 0.0))
        return;
    // A pen paints half its width on either side of the line, so the rectangle shrinks by that
    // half: a border 4 wide is drawn 2 further in and stays within the view.
    const double half = shown.border.width / 2;
    QPen pen(QColor::fromRgb(m_style.paletteColor(shown.border.paletteEntry)), shown.border.width);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.save();
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(transform(index).deviceRect().adjusted(half, half, -half, -half));
    painter.restore();
}

} // namespace kelto::drawkit
