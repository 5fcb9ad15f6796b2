#pragma once
#include "platform/drawkit/command/InputTracker.h"
#include "platform/drawkit/db/ObjectId.h"
#include "platform/drawkit/render/DrawnTracker.h"

namespace kelto::drawkit {
class Database;
}

// Follows the cursor of a freehand request: every position the view reports
// becomes the first vertex of the polyline it holds, so the polyline records
// the cursor's trail. While installed in a view it shows that polyline.
class LineTracker : public kelto::drawkit::DrawnTracker<kelto::drawkit::PointInputTracker> {
public:
    LineTracker(kelto::drawkit::Database& drawing, kelto::drawkit::ObjectId polyline);

    kelto::drawkit::ObjectId polyline() const { return m_polyline; }
    void setPolyline(kelto::drawkit::ObjectId polyline) { m_polyline = polyline; }

    void setValue(const kelto::drawkit::Point3& point) override;
    void paint(QPainter& painter, const kelto::drawkit::ViewTransform& view) const override;

private:
    kelto::drawkit::Database& m_drawing;
    kelto::drawkit::ObjectId m_polyline;
};
