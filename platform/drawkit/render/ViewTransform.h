#pragma once
#include <QPointF>
#include <QRectF>
#include <QTransform>

namespace kelto::drawkit {

// World to device for one view: the world point at the centre of the device
// rectangle and the device units per world unit. World y points up, device y
// down. The navigation operations refuse (answer false, change nothing) what
// would leave the view without a finite, positive scale.
class ViewTransform {
public:
    ViewTransform() = default;
    ViewTransform(const QRectF& deviceRect, const QPointF& center, double scale);

    const QRectF& deviceRect() const { return m_deviceRect; }
    const QPointF& center() const { return m_center; }
    double scale() const { return m_scale; }

    QTransform matrix() const;
    QPointF toDevice(const QPointF& world) const;
    QPointF toWorld(const QPointF& device) const;
    // The world rectangle the device rectangle shows.
    QRectF visibleWorld() const;

    // Shows the whole world rectangle as large as it fits, with a small
    // margin; a point or a line shows at the present scale or fitted along
    // its length.
    bool zoomExtents(const QRectF& world);
    // Scales by `factor` (2 shows everything twice as large) keeping the world
    // point under `devicePoint` where it is.
    bool zoomAbout(double factor, const QPointF& devicePoint);
    // Shows the world rectangle as large as it fits, centred.
    bool zoomWindow(const QRectF& world);
    // Moves the drawing by a device offset (the drawing follows the cursor).
    bool pan(const QPointF& deviceOffset);

private:
    bool accept(const QPointF& center, double scale);

    QRectF m_deviceRect;
    QPointF m_center;
    double m_scale = 1.0;
};

} // namespace kelto::drawkit
