#include "platform/drawkit/render/CurvePaths.h"

#include <QLineF>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace kelto::drawkit::CurvePaths {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kSmallestBulge = 1e-12;
// Steps of a wide arc segment's outline: one per this many degrees.
constexpr double kDegreesPerWideStep = 5.0;
constexpr int kMostWideSteps = 72;

struct BulgeArc {
    QPointF center;
    double radius;
    double startDegrees;
    double sweepDegrees;
};

BulgeArc bulgeArc(const QPointF& from, const QPointF& to, double bulge)
{
    const QPointF chord = to - from;
    const double length = std::hypot(chord.x(), chord.y());
    const double sweep = 4.0 * std::atan(bulge);
    const double radius = length / (2.0 * std::sin(sweep / 2.0));
    const QPointF left(-chord.y() / length, chord.x() / length);
    const QPointF center = (from + to) * 0.5 + left * (radius * std::cos(sweep / 2.0));
    const double start = std::atan2(from.y() - center.y(), from.x() - center.x()) * 180.0 / kPi;
    return {center, std::fabs(radius), start, sweep * 180.0 / kPi};
}

QPointF onCircle(const QPointF& center, double radius, double degrees)
{
    const double radians = degrees * kPi / 180.0;
    return center + QPointF(std::cos(radians), std::sin(radians)) * radius;
}

} // namespace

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

QPainterPath ellipse(const QPointF& center, const QPointF& major, const QPointF& minor, double start, double end)
{
    while (end <= start)
        end += 2.0 * kPi;
    const QPainterPath unit = arc({0, 0}, 1.0, start * 180.0 / kPi, (end - start) * 180.0 / kPi);
    return QTransform(major.x(), major.y(), minor.x(), minor.y(), center.x(), center.y()).map(unit);
}

void appendSegment(QPainterPath& path, const QPointF& from, const QPointF& to, double bulge)
{
    if (std::fabs(bulge) < kSmallestBulge || from == to || !std::isfinite(bulge)) {
        path.lineTo(to);
        return;
    }
    const BulgeArc shape = bulgeArc(from, to, bulge);
    path.arcTo(QRectF(shape.center.x() - shape.radius, shape.center.y() - shape.radius, 2 * shape.radius,
                      2 * shape.radius),
               -shape.startDegrees, -shape.sweepDegrees);
}

QPolygonF wideSegment(const Vertex& from, const QPointF& to)
{
    QPolygonF outline;
    if (std::fabs(from.bulge) < kSmallestBulge || from.point == to || !std::isfinite(from.bulge)) {
        const QLineF line(from.point, to);
        const QPointF normal = QPointF(-line.dy(), line.dx()) / std::max(line.length(), 1e-300);
        outline << from.point + normal * (from.startWidth / 2) << to + normal * (from.endWidth / 2)
                << to - normal * (from.endWidth / 2) << from.point - normal * (from.startWidth / 2);
        return outline;
    }
    const BulgeArc shape = bulgeArc(from.point, to, from.bulge);
    const int steps = std::clamp(static_cast<int>(std::ceil(std::fabs(shape.sweepDegrees) / kDegreesPerWideStep)), 1,
                                 kMostWideSteps);
    QPolygonF inner;
    for (int step = 0; step <= steps; ++step) {
        const double share = static_cast<double>(step) / steps;
        const double half = (from.startWidth + (from.endWidth - from.startWidth) * share) / 2;
        const double degrees = shape.startDegrees + shape.sweepDegrees * share;
        outline << onCircle(shape.center, shape.radius + half, degrees);
        inner.prepend(onCircle(shape.center, std::max(shape.radius - half, 0.0), degrees));
    }
    return outline << inner;
}

} // namespace kelto::drawkit::CurvePaths
