/*
 * Maps between world and device coordinates from the device rectangle, the world point at its
 * middle and the scale. The zoom and pan operations each work out a new centre and scale and hand
 * both to accept, which checks them before storing either, so a refused change leaves the old view
 * in force. toWorld undoes matrix by hand, including the flip of y.
 */
#include "platform/drawkit/render/ViewTransform.h"

#include <algorithm>
#include <cmath>

namespace kelto::drawkit {

namespace {

// Share of the device left free around the extents.
constexpr double kExtentsMargin = 0.02;
// Beyond these the device coordinates lose their meaning.
constexpr double kSmallestScale = 1e-12;
constexpr double kLargestScale = 1e12;

bool finitePoint(const QPointF& point)
{
    return std::isfinite(point.x()) && std::isfinite(point.y());
}

bool finiteRect(const QRectF& rect)
{
    return finitePoint(rect.topLeft()) && finitePoint(rect.bottomRight());
}

} // namespace

ViewTransform::ViewTransform(const QRectF& deviceRect, const QPointF& center, double scale)
    : m_deviceRect(deviceRect)
    , m_center(center)
    , m_scale(scale)
{
}

QTransform ViewTransform::matrix() const
{
    const QPointF middle = m_deviceRect.center();
    // On a 400 x 300 device with centre (10, 20) and scale 2 the offsets are 200 - 20 = 180 and
    // 150 + 40 = 190, so world (10, 20) lands on (200, 150).
    return QTransform(m_scale, 0, 0, -m_scale, middle.x() - m_center.x() * m_scale,
                      middle.y() + m_center.y() * m_scale);
}

QPointF ViewTransform::toDevice(const QPointF& world) const
{
    return matrix().map(world);
}

QPointF ViewTransform::toWorld(const QPointF& device) const
{
    const QPointF middle = m_deviceRect.center();
    return {m_center.x() + (device.x() - middle.x()) / m_scale, m_center.y() - (device.y() - middle.y()) / m_scale};
}

QRectF ViewTransform::visibleWorld() const
{
    return QRectF(toWorld(m_deviceRect.bottomLeft()), toWorld(m_deviceRect.topRight())).normalized();
}

bool ViewTransform::zoomExtents(const QRectF& world)
{
    if (!finiteRect(world))
        return false;
    const QRectF box = world.normalized();
    if (box.width() <= 0.0 && box.height() <= 0.0)
        return accept(box.center(), m_scale);
    const double fill = 1.0 - 2.0 * kExtentsMargin;
    // A side of zero length sets no limit, so the other one decides: a box 100 x 0 on a device 400
    // wide gets 400 * 0.96 / 100 = 3.84.
    const double across = box.width() > 0.0 ? m_deviceRect.width() * fill / box.width() : kLargestScale;
    const double down = box.height() > 0.0 ? m_deviceRect.height() * fill / box.height() : kLargestScale;
    return accept(box.center(), std::min(across, down));
}

bool ViewTransform::zoomAbout(double factor, const QPointF& devicePoint)
{
    if (!std::isfinite(factor) || factor <= 0.0 || !finitePoint(devicePoint))
        return false;
    const QPointF fixed = toWorld(devicePoint);
    const double scale = m_scale * factor;
    // The distance from the fixed point to the centre shrinks by the factor: fixed x = 10, centre
    // x = 30 and factor 2 give 10 + 20 / 2 = 20.
    return accept(fixed + (m_center - fixed) / factor, scale);
}

bool ViewTransform::zoomWindow(const QRectF& world)
{
    const QRectF box = world.normalized();
    // Both sides are divisors below, so unlike in zoomExtents a line or a point is refused.
    if (!finiteRect(box) || box.width() <= 0.0 || box.height() <= 0.0)
        return false;
    return accept(box.center(),
                  std::min(m_deviceRect.width() / box.width(), m_deviceRect.height() / box.height()));
}

bool ViewTransform::pan(const QPointF& deviceOffset)
{
    if (!finitePoint(deviceOffset))
        return false;
    // The centre moves against the drag; y keeps its sign because device y points down. At scale 2
    // an offset of (10, 6) moves the centre by (-5, 3).
    return accept(m_center + QPointF(-deviceOffset.x(), deviceOffset.y()) / m_scale, m_scale);
}

bool ViewTransform::accept(const QPointF& center, double scale)
{
    if (!finitePoint(center) || !std::isfinite(scale) || scale < kSmallestScale || scale > kLargestScale)
        return false;
    m_center = center;
    m_scale = scale;
    return true;
}

} // namespace kelto::drawkit
