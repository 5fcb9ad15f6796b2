#pragma once
#include "platform/drawkit/command/InputTracker.h"
#include "platform/drawkit/render/DrawnTracker.h"

namespace kelto::drawkit {

// Follows a text request: the text typed so far, at a point of the drawing
// and a height in drawing units.
class StringTracker : public DrawnTracker<StringInputTracker> {
public:
    StringTracker(const Point3& position, double height) : m_position(position), m_height(height) {}

    const std::string& text() const { return m_text; }

    void setValue(const std::string& text) override { m_text = text; }
    void paint(QPainter& painter, const ViewTransform& view) const override;

private:
    Point3 m_position;
    double m_height;
    std::string m_text;
};

} // namespace kelto::drawkit
