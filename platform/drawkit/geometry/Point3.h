/*
 * Plain value arithmetic on coordinate triples, with length built on dot, so components beyond
 * roughly 1e154 overflow to infinity when squared.
 */
#pragma once

#include <cmath>

namespace kelto::drawkit {

// A point or vector in drawing units.
struct Point3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

inline Point3 operator+(const Point3& a, const Point3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Point3 operator-(const Point3& a, const Point3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Point3 operator*(const Point3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }

inline bool finite(const Point3& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

inline double dot(const Point3& a, const Point3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline double length(const Point3& v)
{
    return std::sqrt(dot(v, v));
}

// Right-handed: (1, 0, 0) and (0, 1, 0) give (0, 0, 1), and swapping the arguments flips the sign.
// Parallel inputs give practically zero length.
inline Point3 cross(const Point3& a, const Point3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

} // namespace kelto::drawkit
