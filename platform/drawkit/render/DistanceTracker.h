#pragma once
#include "platform/drawkit/command/InputTracker.h"
#include "platform/drawkit/render/DrawnTracker.h"

namespace kelto::drawkit {

// Follows a distance request from its base point: the circle of the distance
// so far around it.
class DistanceTracker : public DrawnTracker<DistanceInputTracker> {
public:
    explicit DistanceTracker(const Point3& basePoint) : m_base(basePoint) {}

    double distance() const { return m_distance; }

    void setValue(double distance) override { m_distance = distance; }
    void paint(QPainter& painter, const ViewTransform& view) const override;

private:
    Point3 m_base;
    double m_distance = 0.0;
};

} // namespace kelto::drawkit
