#include "platform/drawkit/render/CurvePaths.h"

#include "platform/drawkit/geometry/Angles.h"

#include <QTransform>

#include <cmath>

namespace kelto::drawkit::CurvePaths {

void appendArc(QPainterPath& path, const QPointF& center, double radius, double startDegrees, double sweepDegrees)
{
    // Qt measures its arc angles with y pointing down: mirrored angles give
    // the same arc in a plane with y up.
    const QRectF box(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius);
    if (path.elementCount() == 0)
        path.arcMoveTo(box, -startDegrees);
    path.arcTo(box, -startDegrees, -sweepDegrees);
}

QPainterPath arc(const QPointF& center, double radius, double startDegrees, double sweepDegrees)
{
    QPainterPath path;
    appendArc(path, center, radius, startDegrees, sweepDegrees);
    return path;
}

QPainterPath ellipse(const QPointF& center, const QPointF& major, const QPointF& minor, double start, double sweep)
{
    const QPainterPath unit = arc({0, 0}, 1.0, start * 180.0 / kPi, sweep * 180.0 / kPi);
    return QTransform(major.x(), major.y(), minor.x(), minor.y(), center.x(), center.y()).map(unit);
}

} // namespace kelto::drawkit::CurvePaths
