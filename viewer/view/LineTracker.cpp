/*
 * Turns cursor positions into vertices of a polyline stored in the drawing and paints that
 * polyline as a trail. The tracker keeps no points of its own, so a repaint shows whatever the
 * database holds then.
 */
#include "viewer/view/LineTracker.h"

#include "platform/drawkit/render/TrackerPen.h"
#include "platform/drawkit/render/ViewTransform.h"
#include "viewer/markup/MarkupDrawing.h"

#include <QPainter>
#include <QPolygonF>

LineTracker::LineTracker(kelto::drawkit::Database& drawing, kelto::drawkit::ObjectId polyline)
    : m_drawing(drawing), m_polyline(polyline)
{
}

void LineTracker::setValue(const kelto::drawkit::Point3& point)
{
    // Index 0 puts the newest position first: A, B, C are stored as C, B, A.
    MarkupDrawing::insertPolylineVertex(m_drawing, m_polyline, 0, point.x, point.y);
}

void LineTracker::paint(QPainter& painter, const kelto::drawkit::ViewTransform& view) const
{
    QPolygonF trail;
    for (const auto& vertex : MarkupDrawing::polylineVertices(m_drawing, m_polyline))
        trail << view.toDevice(QPointF(vertex.x, vertex.y));
    if (trail.size() < 2)
        return;
    painter.save();
    painter.setPen(kelto::drawkit::trackerPen());
    painter.drawPolyline(trail);
    painter.restore();
}
