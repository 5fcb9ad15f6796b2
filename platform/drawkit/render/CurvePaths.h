#pragma once
#include <QPainterPath>
#include <QPointF>

namespace kelto::drawkit {

// Curve geometry in a plane with y up, as paths (exact arcs, so they stay
// smooth at any zoom). Angles are counter-clockwise; a negative sweep runs
// clockwise.
namespace CurvePaths {

void appendArc(QPainterPath& path, const QPointF& center, double radius, double startDegrees, double sweepDegrees);
QPainterPath arc(const QPointF& center, double radius, double startDegrees, double sweepDegrees);
// An elliptical arc from parameter `start` on by `sweep` (radians, at most
// a full turn) of the ellipse with the given centre and axis vectors.
QPainterPath ellipse(const QPointF& center, const QPointF& major, const QPointF& minor, double start, double sweep);

} // namespace CurvePaths
} // namespace kelto::drawkit
