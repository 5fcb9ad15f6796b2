#pragma once
#include "platform/drawkit/db/ObjectId.h"
#include "platform/drawkit/render/DisplayList.h"
#include "platform/drawkit/render/PaintStyle.h"
#include "platform/drawkit/render/RenderView.h"
#include "platform/drawkit/render/ViewTransform.h"

#include <QRect>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

class QPainter;
class QPaintDevice;

namespace kelto::drawkit {

class Database;
class Drawable;
class GeometryWalker;
class LayerTable;
class LinetypeTable;
class TextMetrics;

// Draws one layout of a drawing on any paint device through its views. The
// model layout has one view, read from the drawing's "*ACTIVE" viewport
// record; a paper layout has the view of its sheet (view 0) and one view per
// viewport entity on it. Navigation acts on the active view and can be
// written back into the drawing.
//
// The device keeps a display cache of model space and of the layout's sheet
// and culls by extents, so pans and zooms only repaint; call invalidate()
// after the drawing changed.
class DrawingDevice {
public:
    explicit DrawingDevice(Database& database);
    ~DrawingDevice();
    DrawingDevice(const DrawingDevice&) = delete;
    DrawingDevice& operator=(const DrawingDevice&) = delete;

    // Sets up the views of a layout (a LAYOUT object of the drawing); false,
    // with nothing changed, for anything else.
    bool setLayout(ObjectId layout);
    ObjectId layout() const { return m_layout; }
    bool isPaperLayout() const;

    // The device area the views fill; views keep their centre and height.
    void setDeviceRect(const QRect& rect);
    const QRect& deviceRect() const { return m_deviceRect; }
    void setPaintStyle(const PaintStyle& style) { m_style = style; }
    // Where images the drawing names are looked for when they are not where
    // the drawing says (the drawing's own folder); takes effect when the
    // caches are next built.
    void setDrawingFolder(const std::string& folder) { m_drawingFolder = folder; }
    const PaintStyle& paintStyle() const { return m_style; }
    // A plot leaves out the grey edge that shows a paper layout's sheet on screen.
    void setSheetEdgeShown(bool shown) { m_sheetEdgeShown = shown; }
    // The fonts texts are drawn with (the program's, steered by its host
    // services); the standard fonts when not set. Takes effect when the
    // caches are next built.
    void setTextMetrics(TextMetrics& metrics) { m_metrics = &metrics; }

    // Fills the device area with the palette's background and draws every
    // view onto the painter's present coordinate system.
    void draw(QPainter& painter);
    // The same over the whole paint device (a widget, an image).
    void draw(QPaintDevice& device);

    std::size_t viewCount() const { return m_views.size(); }
    const RenderView& view(std::size_t index) const { return m_views.at(index); }
    // For the caller's own settings of a view: border, frozen layers, off.
    RenderView& view(std::size_t index) { return m_views.at(index); }
    std::size_t activeView() const { return m_active; }
    bool setActiveView(std::size_t index);
    ViewTransform transform(std::size_t index) const;

    // Navigation of the active view (false, nothing changed, when refused).
    bool zoomExtents();
    bool zoomBy(double factor, const QPointF& devicePoint);
    bool zoomWindow(const QRectF& world);
    bool pan(const QPointF& deviceOffset);
    QPointF toWorld(const QPointF& device) const;
    QPointF toDevice(const QPointF& world) const;

    // Picking: the entities of the active view that a device rectangle
    // catches, in drawing order.
    std::vector<ObjectId> entitiesAt(const QRectF& deviceRect, DisplayList::Reach reach);
    // Entities drawn highlighted (chosen by the user).
    void setHighlighted(std::unordered_set<ObjectId> ids) { m_highlighted = std::move(ids); }
    const std::unordered_set<ObjectId>& highlighted() const { return m_highlighted; }
    // Drawables shown over the active view until removed; the device does not
    // own them.
    void addDrawable(const Drawable& drawable);
    void removeDrawable(const Drawable& drawable);

    // Writes the active view's centre and height (and the model view's
    // aspect) into its record; false when they already agree within 1e-10
    // or the view has no record.
    bool writeActiveView();
    // Drops the display caches; the next draw rebuilds them.
    void invalidate();
    // World extents of what the view shows when zoomed to extents.
    QRectF extentsOf(std::size_t index);

private:
    const DisplayList& modelList();
    const DisplayList& sheetList();
    void buildTables();
    // What a view's own frozen layers hide of the model's display list, by
    // the geometry walker's rule, so that screen, page and extents agree.
    DisplayList::HiddenLayers hiddenIn(const RenderView& shown);
    void addPaperViews();
    QRectF sheet() const;
    bool navigate(const std::function<bool(ViewTransform&)>& step);
    void zoomUnsetViews();
    void paintView(QPainter& painter, std::size_t index);
    void paintBorder(QPainter& painter, std::size_t index);
    void paintDrawables(QPainter& painter);

    Database& m_database;
    ObjectId m_layout;
    ObjectId m_block;
    QRect m_deviceRect;
    PaintStyle m_style;
    std::vector<RenderView> m_views;
    std::size_t m_active = 0;
    std::unique_ptr<LayerTable> m_layers;
    std::unique_ptr<LinetypeTable> m_linetypes;
    std::unique_ptr<GeometryWalker> m_walker;
    std::optional<DisplayList> m_model;
    std::optional<DisplayList> m_sheet;
    std::string m_drawingFolder;
    TextMetrics* m_metrics;
    std::unordered_set<ObjectId> m_highlighted;
    std::vector<const Drawable*> m_drawables;
    bool m_sheetEdgeShown = true;
};

} // namespace kelto::drawkit
