#pragma once
#include "platform/drawkit/render/Drawable.h"
#include "platform/drawkit/render/DrawingDevice.h"

namespace kelto::drawkit {

// A tracker that shows itself as one drawable over the device of its request.
template <typename InputTrackerKind>
class DrawnTracker : public InputTrackerKind, public Drawable {
public:
    bool addDrawables(DrawingDevice& device) override
    {
        device.addDrawable(*this);
        return true;
    }
    void removeDrawables(DrawingDevice& device) override { device.removeDrawable(*this); }
};

} // namespace kelto::drawkit
