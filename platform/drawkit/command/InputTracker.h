#pragma once
#include "platform/drawkit/geometry/Point3.h"

#include <optional>
#include <string>

namespace kelto::drawkit {

class DrawingDevice;

// Follows the user's input while a request waits for it: the cursor's
// position for a point, the distance so far, the text typed so far. A
// tracker may show drawables (a rubber band, the object being placed) in the
// view of the request while it is installed there.
class InputTracker {
public:
    virtual ~InputTracker() = default;

    // Adds the tracker's drawables to the device; whether it added any (the
    // view then repaints on every change).
    virtual bool addDrawables(DrawingDevice& device);
    virtual void removeDrawables(DrawingDevice& device);
};

class PointInputTracker : public InputTracker {
public:
    virtual void setValue(const Point3& point) = 0;
    // The point the tracker draws from, which object snap measures from.
    virtual std::optional<Point3> basePoint() const;
};

class DistanceInputTracker : public InputTracker {
public:
    virtual void setValue(double distance) = 0;
};

class StringInputTracker : public InputTracker {
public:
    virtual void setValue(const std::string& text) = 0;
};

} // namespace kelto::drawkit
