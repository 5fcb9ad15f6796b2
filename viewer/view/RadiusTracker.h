#pragma once
#include "platform/drawkit/render/DistanceTracker.h"

// Follows the radius request of a circle from its centre, showing the circle
// of the distance so far; the circle takes that distance as its radius.
class RadiusTracker : public kelto::drawkit::DistanceTracker {
public:
    explicit RadiusTracker(const kelto::drawkit::Point3& center) : DistanceTracker(center) {}

    double radius() const { return distance(); }
};
