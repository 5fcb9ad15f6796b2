#pragma once
#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>

#include <vector>

namespace kelto::drawkit {

// Curve geometry in a plane with y up, as paths (exact arcs, so they stay
// smooth at any zoom) or polygons (the outlines of wide polyline segments).
// Angles are counter-clockwise; a negative sweep runs clockwise.
namespace CurvePaths {

// A polyline vertex: position, start and end width of the segment that
// leaves it, and the bulge of that segment (tan of a quarter of its sweep).
struct Vertex {
    QPointF point;
    double startWidth = 0.0;
    double endWidth = 0.0;
    double bulge = 0.0;
};

void appendArc(QPainterPath& path, const QPointF& center, double radius, double startDegrees, double sweepDegrees);
QPainterPath arc(const QPointF& center, double radius, double startDegrees, double sweepDegrees);
// An elliptical arc from parameter `start` to `end` (radians) of the ellipse
// with the given centre and axis vectors.
QPainterPath ellipse(const QPointF& center, const QPointF& major, const QPointF& minor, double start, double end);
// Continues the path (which stands at `from`) to `to`, straight or along
// the arc of the bulge.
void appendSegment(QPainterPath& path, const QPointF& from, const QPointF& to, double bulge);
// The filled outline of a segment with widths: a quadrilateral, or a ring
// piece along the bulge's arc.
QPolygonF wideSegment(const Vertex& from, const QPointF& to);

} // namespace CurvePaths
} // namespace kelto::drawkit
