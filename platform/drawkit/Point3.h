#pragma once

namespace kelto::drawkit {

// A point or vector in drawing units.
struct Point3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

} // namespace kelto::drawkit
