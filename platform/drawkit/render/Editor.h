#pragma once
#include "platform/drawkit/command/SelectionSet.h"
#include "platform/drawkit/geometry/Point3.h"
#include "platform/drawkit/geometry/UcsPlane.h"

#include <QPointF>
#include <QRectF>

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace kelto::drawkit {

class AcceptedCommand;
class Command;
class Database;
class DollyCommand;
class DrawingDevice;
class PointTracker;
class ZoomCommand;

// The group of the editor's own commands.
inline constexpr const char* kEditorCommandGroup = "EDITOR";

// What a view does with the mouse on a drawing device: carries screen points
// into the drawing (onto the active view's user coordinate plane), snaps
// them to the ends, middles and centres of entities near the cursor, chooses
// entities by pick, window (dragged left to right: wholly inside) or crossing
// window (right to left: touching) and highlights them, zooms with the wheel
// about the cursor, and tells when the user starts dragging chosen entities
// away. On a paper layout a right double-click leaves a viewport's model view
// for the sheet's own view. It owns its commands "ZOOM", "3DORBIT", "DOLLY"
// and "INTERACTIVITY".
//
// Screen coordinates are the device's.
class Editor {
public:
    using DragStart = std::function<void(const Point3& from)>;

    Editor(Database& database, DrawingDevice& device);
    ~Editor();
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    Database& database() const { return m_database; }
    DrawingDevice& device() const { return m_device; }

    // The drawing point under a screen point, in the view's plane (z 0).
    Point3 toWorld(const QPointF& screen) const;
    QPointF toScreen(const Point3& world) const;
    UcsPlane ucsPlane() const;
    // A screen point carried into the drawing as a point request with these
    // options (InputOptions) wants it: onto the user coordinate plane unless
    // kNoProjection; none when the view looks along that plane.
    std::optional<Point3> pointAt(const QPointF& screen, int options) const;

    // Object snap (SnapPoints modes; 0 turns it off) within an aperture of
    // `pixels` around the cursor. A centre is caught while its arc or circle
    // passes through the aperture.
    void setSnapModes(int modes) { m_snapModes = modes; }
    int snapModes() const { return m_snapModes; }
    void setAperture(int pixels) { m_aperture = pixels; }
    std::optional<Point3> snap(const QPointF& screen) const;

    // Choosing entities. The pick box is `pixels` around the cursor; whether
    // the choice changed.
    void setPickBox(int pixels) { m_pickBox = pixels; }
    const SelectionSet& selection() const { return *m_selection; }
    // The set the editor chooses into from now on, shared with whoever runs
    // commands on the choice; the editor's own set until one is given.
    void setSelectionSet(std::shared_ptr<SelectionSet> selection);
    bool pick(const QPointF& screen, bool takeAway);
    bool selectBox(const QPointF& from, const QPointF& to);
    bool unselect();

    // The mouse while no request runs; whether the view should repaint. A
    // left press picks (Shift takes away) or, off every entity, starts a
    // window that the next press closes; a press on a chosen entity and a
    // move with the button held start dragging it away.
    bool leftButtonDown(const QPointF& screen, int keys);
    bool mouseMove(const QPointF& screen, bool leftButtonHeld);
    // Zooms about the cursor, one step per 120 units of `delta` (positive
    // enlarges); whether the view changed.
    bool wheel(const QPointF& screen, int delta);
    // A right double-click: on a paper layout whose active view is a
    // viewport's, the sheet's own view becomes active again. Whether it did.
    bool rightButtonDoubleClick();

    void setDragStartCallback(DragStart callback) { m_dragStart = std::move(callback); }
    // Called whenever the editor or its commands changed the view.
    void setViewChangedCallback(std::function<void()> callback) { m_viewChanged = std::move(callback); }
    void noteViewChanged();

    // The editor's command of exactly that global name; null when none.
    Command* command(std::string_view globalName) const;

private:
    QRectF boxAround(const QPointF& screen, int pixels) const;
    void showSelection();
    void closeWindow();

    Database& m_database;
    DrawingDevice& m_device;
    int m_snapModes = 0;
    int m_aperture = 10;
    int m_pickBox = 3;
    std::shared_ptr<SelectionSet> m_selection = std::make_shared<SelectionSet>();
    std::optional<QPointF> m_windowCorner;
    std::unique_ptr<PointTracker> m_windowFrame;
    std::optional<QPointF> m_dragFrom;
    DragStart m_dragStart;
    std::function<void()> m_viewChanged;
    std::unique_ptr<ZoomCommand> m_zoom;
    std::unique_ptr<AcceptedCommand> m_orbit;
    std::unique_ptr<DollyCommand> m_dolly;
    std::unique_ptr<AcceptedCommand> m_interactivity;
};

} // namespace kelto::drawkit
