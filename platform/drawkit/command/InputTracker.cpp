/*
 * Supplies defaults for trackers that show nothing: no drawables added, none to remove and no base
 * point.
 */
#include "platform/drawkit/command/InputTracker.h"

namespace kelto::drawkit {

bool InputTracker::addDrawables(DrawingDevice&)
{
    return false;
}

void InputTracker::removeDrawables(DrawingDevice&) {}

std::optional<Point3> PointInputTracker::basePoint() const
{
    return std::nullopt;
}

} // namespace kelto::drawkit
