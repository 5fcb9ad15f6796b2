#pragma once
#include "platform/drawkit/command/InputTracker.h"
#include "platform/drawkit/render/DrawnTracker.h"

#include <memory>
#include <optional>

namespace kelto::drawkit {

// Follows the cursor of a point request from a base point: a rubber band
// line, or a rectangle frame (a window's opposite corner).
class PointTracker : public DrawnTracker<PointInputTracker> {
public:
    enum class Shape { RubberBand, Rectangle };

    PointTracker(const Point3& basePoint, Shape shape) : m_base(basePoint), m_shape(shape) {}
    // The tracker a point request's options ask for (InputOptions kRectangle,
    // kRubberBand) from the last point; null when they ask for none.
    static std::unique_ptr<PointTracker> forOptions(int options, const Point3& lastPoint);

    Shape shape() const { return m_shape; }
    const std::optional<Point3>& cursor() const { return m_cursor; }

    void setValue(const Point3& point) override { m_cursor = point; }
    std::optional<Point3> basePoint() const override { return m_base; }
    void paint(QPainter& painter, const ViewTransform& view) const override;

private:
    Point3 m_base;
    Shape m_shape;
    std::optional<Point3> m_cursor;
};

} // namespace kelto::drawkit
