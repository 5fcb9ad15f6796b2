/*
 * Turns mouse positions on the device into drawing points, snaps, a selection and zooms, all
 * through the device's active view. The handlers share two optional states: a window corner, set
 * by a press that catches nothing and ended by the next press, and a drag origin, set by a press
 * on a chosen entity and ended by a later move. Selection changes made here are passed to the
 * device as highlights. The mouse handlers return whether a repaint is needed, while view changes
 * also go out through a callback.
 */
#include "platform/drawkit/render/Editor.h"

#include "platform/drawkit/command/Command.h"
#include "platform/drawkit/command/InputOptions.h"
#include "platform/drawkit/command/SnapPoints.h"
#include "platform/drawkit/command/UserIO.h"
#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/render/AcceptedCommand.h"
#include "platform/drawkit/render/DollyCommand.h"
#include "platform/drawkit/render/DrawingDevice.h"
#include "platform/drawkit/render/PointTracker.h"
#include "platform/drawkit/render/ZoomCommand.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelto::drawkit {

namespace {

// One wheel notch (120 units) enlarges by this factor.
constexpr double kWheelStep = 1.25;
constexpr double kWheelNotch = 120.0;
// A press on a chosen entity becomes a drag once the cursor moved this far.
constexpr double kDragPixels = 4.0;

double screenDistance(const QPointF& a, const QPointF& b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

} // namespace

// The commands are declared last in the class, so the other members already exist when two of them
// receive this editor, and they are destroyed before those members.
Editor::Editor(Database& database, DrawingDevice& device)
    : m_database(database)
    , m_device(device)
    , m_zoom(std::make_unique<ZoomCommand>(*this))
    , m_orbit(std::make_unique<AcceptedCommand>("3DORBIT"))
    , m_dolly(std::make_unique<DollyCommand>(*this))
    , m_interactivity(std::make_unique<AcceptedCommand>("INTERACTIVITY"))
{
}

Editor::~Editor()
{
    // The device holds a plain pointer to the window frame, so it must be taken off before the
    // frame dies. The device therefore has to outlive the editor.
    closeWindow();
}

Point3 Editor::toWorld(const QPointF& screen) const
{
    const QPointF world = m_device.toWorld(screen);
    return {world.x(), world.y(), 0.0};
}

QPointF Editor::toScreen(const Point3& world) const
{
    return m_device.toDevice(QPointF(world.x, world.y));
}

UcsPlane Editor::ucsPlane() const
{
    // view() throws for an index out of range, so a device without views gets the default plane
    // instead.
    if (m_device.activeView() >= m_device.viewCount())
        return {};
    return UcsPlane::ofView(m_database, m_device.view(m_device.activeView()).source);
}

std::optional<Point3> Editor::pointAt(const QPointF& screen, int options) const
{
    const Point3 world = toWorld(screen);
    if ((options & InputOptions::kNoProjection) != 0)
        return world;
    return ucsPlane().project(world);
}

QRectF Editor::boxAround(const QPointF& screen, int pixels) const
{
    // The count is a half width: 3 pixels around (100, 50) gives 97 to 103 by 47 to 53. Zero or
    // negative counts become 1, so the box keeps an area.
    const double half = std::max(pixels, 1);
    return QRectF(screen - QPointF(half, half), screen + QPointF(half, half));
}

std::optional<Point3> Editor::snap(const QPointF& screen) const
{
    if (m_snapModes == 0)
        return std::nullopt;
    std::optional<Point3> nearest;
    double nearestDistance = std::numeric_limits<double>::infinity();
    for (ObjectId id : m_device.entitiesAt(boxAround(screen, m_aperture), DisplayList::Reach::Touching)) {
        const DbObject* entity = m_database.object(id);
        if (!entity)
            continue;
        for (const SnapPoints::Point& point : SnapPoints::of(*entity, m_snapModes)) {
            // Measured on screen rather than in drawing units, so the aperture means the same at
            // every zoom.
            const double distance = screenDistance(toScreen(point.position), screen);
            // A centre may lie far from the cursor, but it still competes by its distance, so an
            // end point within the aperture wins if it is nearer. On equal distances the first one
            // found stays.
            const bool reached = point.mode == SnapPoints::Centre || distance <= m_aperture;
            if (reached && distance < nearestDistance) {
                nearest = point.position;
                nearestDistance = distance;
            }
        }
    }
    return nearest;
}

bool Editor::pick(const QPointF& screen, bool takeAway)
{
    const std::vector<ObjectId> caught = m_device.entitiesAt(boxAround(screen, m_pickBox), DisplayList::Reach::Touching);
    if (caught.empty())
        return false;
    // The entity drawn last lies on top.
    const bool changed = takeAway ? m_selection->remove(caught.back()) : m_selection->add(caught.back());
    if (changed)
        showSelection();
    return changed;
}

bool Editor::selectBox(const QPointF& from, const QPointF& to)
{
    const DisplayList::Reach reach = from.x() <= to.x() ? DisplayList::Reach::Inside : DisplayList::Reach::Touching;
    bool changed = false;
    // A drag up or left gives a negative size, hence normalized(). In the loop, add() stands
    // before the || so that it runs for every entity, even after one has changed the set.
    for (ObjectId id : m_device.entitiesAt(QRectF(from, to).normalized(), reach))
        changed = m_selection->add(id) || changed;
    if (changed)
        showSelection();
    return changed;
}

void Editor::setSelectionSet(std::shared_ptr<SelectionSet> selection)
{
    // Ignoring null keeps m_selection non-null, which the other methods rely on when they
    // dereference it.
    if (!selection)
        return;
    m_selection = std::move(selection);
    showSelection();
}

bool Editor::unselect()
{
    // Read before the clearing below. A pending drag alone does not count as something given up.
    const bool had = !m_selection->empty() || m_windowCorner.has_value();
    m_selection->clear();
    closeWindow();
    m_dragFrom.reset();
    showSelection();
    return had;
}

void Editor::showSelection()
{
    // The device gets its own copy of the ids, so this has to run again after each change of the
    // set.
    m_device.setHighlighted({m_selection->begin(), m_selection->end()});
}

void Editor::closeWindow()
{
    if (m_windowFrame)
        m_windowFrame->removeDrawables(m_device);
    m_windowFrame.reset();
    m_windowCorner.reset();
}

bool Editor::leftButtonDown(const QPointF& screen, int keys)
{
    if (m_windowCorner) {
        // Copied first, because closeWindow() resets the corner. The result is true even if
        // nothing gets chosen, since the frame has to vanish from the screen.
        const QPointF corner = *m_windowCorner;
        closeWindow();
        selectBox(corner, screen);
        return true;
    }
    const std::vector<ObjectId> caught = m_device.entitiesAt(boxAround(screen, m_pickBox), DisplayList::Reach::Touching);
    if (caught.empty()) {
        m_windowCorner = screen;
        m_windowFrame = std::make_unique<PointTracker>(toWorld(screen), PointTracker::Shape::Rectangle);
        m_windowFrame->addDrawables(m_device);
        return false;
    }
    // A plain press on an entity already chosen leaves the selection alone and only remembers
    // where a drag might begin. With Shift the press goes on to pick(), which takes the entity
    // away.
    if ((keys & UserIO::kShiftKey) == 0 && m_selection->contains(caught.back())) {
        m_dragFrom = screen;
        return false;
    }
    return pick(screen, (keys & UserIO::kShiftKey) != 0);
}

bool Editor::mouseMove(const QPointF& screen, bool leftButtonHeld)
{
    if (m_windowFrame) {
        m_windowFrame->setValue(toWorld(screen));
        return true;
    }
    if (!m_dragFrom)
        return false;
    // The button was released before the cursor had moved far enough, so the press was a click and
    // not a drag.
    if (!leftButtonHeld) {
        m_dragFrom.reset();
        return false;
    }
    if (screenDistance(screen, *m_dragFrom) < kDragPixels)
        return false;
    // The drag begins at the press, not at the present cursor, so the pixels spent on reaching the
    // threshold are not lost. The origin is cleared before the callback, which thus runs once per
    // press.
    const Point3 from = toWorld(*m_dragFrom);
    m_dragFrom.reset();
    if (m_dragStart)
        m_dragStart(from);
    return false;
}

bool Editor::wheel(const QPointF& screen, int delta)
{
    // The division is in floating point, so partial notches count: 120 gives 1.25, 240 gives
    // 1.5625, -120 gives 0.8 and 60 about 1.118.
    if (delta == 0 || !m_device.zoomBy(std::pow(kWheelStep, delta / kWheelNotch), screen))
        return false;
    noteViewChanged();
    return true;
}

bool Editor::rightButtonDoubleClick()
{
    const std::size_t active = m_device.activeView();
    // The order matters: the index is checked before view() uses it, and setActiveView(), which
    // has an effect, comes last so that it runs only when the other conditions hold.
    if (!m_device.isPaperLayout() || active >= m_device.viewCount()
        || m_device.view(active).kind == RenderView::Kind::Paper || !m_device.setActiveView(0))
        return false;
    noteViewChanged();
    return true;
}

void Editor::noteViewChanged()
{
    if (m_viewChanged)
        m_viewChanged();
}

Command* Editor::command(std::string_view globalName) const
{
    for (Command* command : {static_cast<Command*>(m_zoom.get()), static_cast<Command*>(m_orbit.get()),
                             static_cast<Command*>(m_dolly.get()), static_cast<Command*>(m_interactivity.get())}) {
        // The comparison is exact, including case. The editor keeps ownership of the command
        // returned.
        if (command->globalName() == globalName)
            return command;
    }
    return nullptr;
}

} // namespace kelto::drawkit
