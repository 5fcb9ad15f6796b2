#pragma once
#include "platform/drawkit/db/ObjectId.h"
#include "platform/drawkit/geometry/Point3.h"

#include <optional>

namespace kelto::drawkit {

class Database;

// The plane of a view's user coordinate system, lifted along its normal by
// the view's elevation, and the direction the view looks along: where a
// point the user picks on the screen lands in the drawing.
class UcsPlane {
public:
    // The world plane z = 0 seen from above.
    UcsPlane() = default;
    // The plane of a viewport record ("*ACTIVE") or a viewport entity; the
    // world plane for anything else, and for axes that do not span a plane.
    static UcsPlane ofView(const Database& database, ObjectId view);

    const Point3& origin() const { return m_origin; }
    const Point3& normal() const { return m_normal; }
    const Point3& viewDirection() const { return m_direction; }

    // Carries a point along the view direction onto the plane; none when the
    // view looks along the plane.
    std::optional<Point3> project(const Point3& point) const;

private:
    Point3 m_origin;
    Point3 m_normal{0.0, 0.0, 1.0};
    Point3 m_direction{0.0, 0.0, 1.0};
};

} // namespace kelto::drawkit
