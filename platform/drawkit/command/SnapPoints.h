#pragma once
#include "platform/drawkit/db/ObjectId.h"
#include "platform/drawkit/geometry/Point3.h"

#include <vector>

namespace kelto::drawkit {

class DbObject;

// The points of an entity that object snap catches: the ends and middles of
// lines, arcs and the straight pieces of light polylines, the centres of
// arcs and circles. Entities drawn in a plane other than the world's (an
// extrusion other than +z) offer none.
namespace SnapPoints {

enum Mode : int { End = 1, Middle = 2, Centre = 4, All = End | Middle | Centre };

struct Point {
    Mode mode;
    Point3 position;
};

std::vector<Point> of(const DbObject& entity, int modes = All);

} // namespace SnapPoints

} // namespace kelto::drawkit
