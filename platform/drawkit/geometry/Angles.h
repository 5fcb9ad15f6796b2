#pragma once

namespace kelto::drawkit {

inline constexpr double kPi = 3.14159265358979323846;
// One degree in radians: drawings keep most angles in degrees.
inline constexpr double kDegree = kPi / 180.0;

} // namespace kelto::drawkit
