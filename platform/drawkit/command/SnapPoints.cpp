/*
 * Collects the snap points of one entity straight from its DXF group values. of() turns away
 * erased entities and those outside the world plane, then picks a reader by entity type. The
 * readers offer their candidates to a Collector, which alone applies the mode mask. An entity type
 * without a reader gives an empty list.
 */
#include "platform/drawkit/command/SnapPoints.h"

#include "platform/drawkit/db/DbObject.h"
#include "platform/drawkit/db/ValueText.h"
#include "platform/drawkit/geometry/Angles.h"

#include <cmath>

namespace kelto::drawkit {

namespace SnapPoints {

namespace {

Point3 middleOf(const Point3& a, const Point3& b)
{
    return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
}

Point3 onCircle(const Point3& centre, double radius, double degrees)
{
    const double angle = degrees * kPi / 180.0;
    return {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle), centre.z};
}

bool planar(const DbObject& entity)
{
    // A missing extrusion counts as +z. Length does not matter: (0, 0, 2) passes, but (0, 0, -1)
    // fails, because its plane coordinates are mirrored against the world's.
    const Point3 extrusion = entity.point(210).value_or(Point3{0.0, 0.0, 1.0});
    return std::fabs(extrusion.x) < 1e-12 && std::fabs(extrusion.y) < 1e-12 && extrusion.z > 0.0;
}

class Collector {
public:
    explicit Collector(int modes) : m_modes(modes) {}

    void add(Mode mode, const Point3& position)
    {
        // The polyline reader marks missing or unreadable coordinates with NAN; this check keeps
        // those points, and middles computed from them, out of the result.
        if ((m_modes & mode) != 0 && std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z))
            m_points.push_back({mode, position});
    }
    void addSegment(const Point3& from, const Point3& to)
    {
        add(End, from);
        add(End, to);
        add(Middle, middleOf(from, to));
    }
    std::vector<Point> take() { return std::move(m_points); }

private:
    int m_modes;
    std::vector<Point> m_points;
};

void line(const DbObject& entity, Collector& points)
{
    const auto from = entity.point(10);
    const auto to = entity.point(11);
    if (from && to)
        points.addSegment(*from, *to);
}

void arc(const DbObject& entity, Collector& points)
{
    const auto centre = entity.point(10);
    const auto radius = entity.real(40);
    // Written as a negated comparison so that a NaN radius is refused too.
    if (!centre || !radius || !(*radius > 0.0))
        return;
    points.add(Centre, *centre);
    if (!entity.isType("ARC"))
        return;
    const double start = entity.real(50).value_or(0.0);
    double end = entity.real(51).value_or(360.0);
    // Arcs run counterclockwise, so an end below the start lies past zero: 350 to 10 becomes 350
    // to 370, which puts the middle at 360 and not at 180.
    while (end < start)
        end += 360.0;
    points.add(End, onCircle(*centre, *radius, start));
    points.add(End, onCircle(*centre, *radius, end));
    points.add(Middle, onCircle(*centre, *radius, (start + end) / 2));
}

// Vertices with the bulge of the piece that starts at each.
void lightPolyline(const DbObject& entity, Collector& points)
{
    struct Vertex {
        Point3 position;
        double bulge;
    };
    std::vector<Vertex> vertices;
    const double elevation = entity.real(38).value_or(0.0);
    for (const GroupPair& pair : entity.pairs()) {
        // The order of pairs matters: code 10 opens a vertex, and codes 20 and 42 fill in the
        // latest one. Its y stays NAN until a 20 arrives.
        if (pair.code == 10)
            vertices.push_back({{ValueText::toReal(pair.value).value_or(NAN), NAN, elevation}, 0.0});
        else if (pair.code == 20 && !vertices.empty())
            vertices.back().position.y = ValueText::toReal(pair.value).value_or(NAN);
        else if (pair.code == 42 && !vertices.empty())
            vertices.back().bulge = ValueText::toReal(pair.value).value_or(0.0);
    }
    const bool closed = (entity.integer(70).value_or(0) & 1) != 0;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        points.add(End, vertices[i].position);
        const bool last = i + 1 == vertices.size();
        // A bulged piece is an arc, so the middle of its chord would not lie on it. The last
        // vertex has a piece only when closed, back to vertex 0: four straight pieces give four
        // middles closed, three vertices open give two.
        if ((!last || closed) && vertices.size() > 1 && vertices[i].bulge == 0.0)
            points.add(Middle, middleOf(vertices[i].position, vertices[last ? 0 : i + 1].position));
    }
}

} // namespace

std::vector<Point> of(const DbObject& entity, int modes)
{
    Collector points(modes);
    if (entity.isErased() || !planar(entity))
        return {};
    if (entity.isType("LINE"))
        line(entity, points);
    else if (entity.isType("ARC") || entity.isType("CIRCLE"))
        arc(entity, points);
    else if (entity.isType("LWPOLYLINE"))
        lightPolyline(entity, points);
    return points.take();
}

} // namespace SnapPoints

} // namespace kelto::drawkit
