#pragma once

class QPainter;

namespace kelto::drawkit {

class ViewTransform;

// Something drawn over a drawing device's active view that is not part of
// the drawing: a tracker's rubber band, an object being placed.
class Drawable {
public:
    virtual ~Drawable() = default;
    // Paints in device coordinates; `view` is the active view's transform.
    virtual void paint(QPainter& painter, const ViewTransform& view) const = 0;
};

} // namespace kelto::drawkit
