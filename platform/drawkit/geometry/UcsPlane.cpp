/*
 * Builds a plane from a view record's axes, origin and elevation, and carries points onto it along
 * the view direction. ofView starts from the default world plane and overwrites fields only as the
 * record yields usable values, so each early return still hands back a complete plane. project
 * then needs nothing but the stored origin, normal and direction.
 */
#include "platform/drawkit/geometry/UcsPlane.h"

#include "platform/drawkit/db/Database.h"

#include <cmath>

namespace kelto::drawkit {

namespace {

// An elevation this close to 0 leaves the plane where its origin is.
constexpr double kNoElevation = 1e-10;
// Directions shorter than this, or this close to lying in the plane, are
// not usable.
constexpr double kTiny = 1e-12;

// The finite test comes before the division, so a result has length 1 up to rounding: (0, 0, 5)
// becomes (0, 0, 1).
std::optional<Point3> unitIfAny(const Point3& v)
{
    const double size = length(v);
    if (!std::isfinite(size) || size < kTiny)
        return std::nullopt;
    return Point3{v.x / size, v.y / size, v.z / size};
}

} // namespace

UcsPlane UcsPlane::ofView(const Database& database, ObjectId view)
{
    UcsPlane plane;
    const DbObject* record = database.object(view);
    if (!record || !(record->isType("VPORT") || record->isType("VIEWPORT")))
        return plane;
    if (const auto direction = unitIfAny(record->point(16).value_or(Point3{0.0, 0.0, 1.0})))
        plane.m_direction = *direction;
    const auto normal = unitIfAny(cross(record->point(111).value_or(Point3{1.0, 0.0, 0.0}),
                                   record->point(112).value_or(Point3{0.0, 1.0, 0.0})));
    // Parallel or zero axes have no normal. The view direction set above is kept even then.
    if (!normal)
        return plane;
    plane.m_normal = *normal;
    plane.m_origin = record->point(110).value_or(Point3{});
    const double elevation = record->real(146).value_or(0.0);
    if (std::isfinite(elevation) && std::fabs(elevation) > kNoElevation) {
        plane.m_origin = {plane.m_origin.x + plane.m_normal.x * elevation, plane.m_origin.y + plane.m_normal.y * elevation,
                          plane.m_origin.z + plane.m_normal.z * elevation};
    }
    return plane;
}

std::optional<Point3> UcsPlane::project(const Point3& point) const
{
    const double along = dot(m_direction, m_normal);
    if (std::fabs(along) < kTiny)
        return std::nullopt;
    const Point3 toPlane{m_origin.x - point.x, m_origin.y - point.y, m_origin.z - point.z};
    // Solves for the t at which point + t * direction meets the plane. From (0, 0, 10) along (0,
    // 0, 1) onto z = 0, t is -10 / 1 = -10; a negative t is accepted, so points on either side
    // land.
    const double t = dot(toPlane, m_normal) / along;
    const Point3 landed{point.x + t * m_direction.x, point.y + t * m_direction.y, point.z + t * m_direction.z};
    if (!std::isfinite(landed.x) || !std::isfinite(landed.y) || !std::isfinite(landed.z))
        return std::nullopt;
    return landed;
}

} // namespace kelto::drawkit
