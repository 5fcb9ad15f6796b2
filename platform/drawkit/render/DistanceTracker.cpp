/*
 * Draws a circle around the base point, its radius being the distance so far in device units.
 */
#include "platform/drawkit/render/DistanceTracker.h"

#include "platform/drawkit/render/TrackerPen.h"
#include "platform/drawkit/render/ViewTransform.h"

#include <QPainter>

#include <cmath>

namespace kelto::drawkit {

void DistanceTracker::paint(QPainter& painter, const ViewTransform& view) const
{
    const double radius = std::fabs(m_distance) * view.scale();
    // The distance starts at 0, which draws nothing; a negative one draws its size.
    if (!std::isfinite(radius) || radius <= 0.0)
        return;
    painter.save();
    painter.setPen(trackerPen());
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(view.toDevice(QPointF(m_base.x, m_base.y)), radius, radius);
    painter.restore();
}

} // namespace kelto::drawkit
