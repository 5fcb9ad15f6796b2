/*
 * Grows a box point by point; the first point replaces both corners, so their initial values never
 * count.
 */
#include "platform/drawkit/geometry/Extents.h"

#include <algorithm>

namespace kelto::drawkit {

void Extents::add(const Point3& point)
{
    if (m_empty) {
        m_min = m_max = point;
        m_empty = false;
        return;
    }
    m_min = {std::min(m_min.x, point.x), std::min(m_min.y, point.y), std::min(m_min.z, point.z)};
    m_max = {std::max(m_max.x, point.x), std::max(m_max.y, point.y), std::max(m_max.z, point.z)};
}

void Extents::add(const Extents& other)
{
    // An empty box's corners are no real points and would stretch this one.
    if (other.m_empty)
        return;
    add(other.m_min);
    add(other.m_max);
}

} // namespace kelto::drawkit
