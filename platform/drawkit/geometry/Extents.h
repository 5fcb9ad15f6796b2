#pragma once
#include "platform/drawkit/geometry/Point3.h"

namespace kelto::drawkit {

// An axis-aligned box in drawing units; empty until a point is added.
class Extents {
public:
    bool isEmpty() const { return m_empty; }
    const Point3& minimum() const { return m_min; }
    const Point3& maximum() const { return m_max; }
    double width() const { return m_empty ? 0.0 : m_max.x - m_min.x; }
    double height() const { return m_empty ? 0.0 : m_max.y - m_min.y; }

    void add(const Point3& point);
    void add(const Extents& other);

private:
    Point3 m_min;
    Point3 m_max;
    bool m_empty = true;
};

} // namespace kelto::drawkit
