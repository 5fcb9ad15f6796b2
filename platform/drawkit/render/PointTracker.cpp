/*
 * Picks a tracker from a request's option bits and draws the feedback between the base point and
 * the latest cursor position, both mapped from world to device coordinates at paint time.
 */
#include "platform/drawkit/render/PointTracker.h"

#include "platform/drawkit/command/InputOptions.h"
#include "platform/drawkit/render/TrackerPen.h"
#include "platform/drawkit/render/ViewTransform.h"

#include <QPainter>

namespace kelto::drawkit {

std::unique_ptr<PointTracker> PointTracker::forOptions(int options, const Point3& lastPoint)
{
    // The rectangle bit is tested first, so options that carry both bits give a rectangle frame.
    if ((options & InputOptions::kRectangle) != 0)
        return std::make_unique<PointTracker>(lastPoint, Shape::Rectangle);
    if ((options & InputOptions::kRubberBand) != 0)
        return std::make_unique<PointTracker>(lastPoint, Shape::RubberBand);
    return nullptr;
}

void PointTracker::paint(QPainter& painter, const ViewTransform& view) const
{
    // Until setValue has stored a cursor there is no second point to draw to.
    if (!m_cursor)
        return;
    const QPointF from = view.toDevice(QPointF(m_base.x, m_base.y));
    const QPointF to = view.toDevice(QPointF(m_cursor->x, m_cursor->y));
    painter.save();
    painter.setPen(trackerPen());
    painter.setBrush(Qt::NoBrush);
    if (m_shape == Shape::Rectangle)
        painter.drawRect(QRectF(from, to).normalized());
    else
        painter.drawLine(from, to);
    painter.restore();
}

} // namespace kelto::drawkit
