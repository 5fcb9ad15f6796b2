#include "platform/drawkit/render/StringTracker.h"

#include "platform/drawkit/render/TrackerPen.h"
#include "platform/drawkit/render/ViewTransform.h"

#include <QFont>
#include <QPainter>

#include <cmath>

namespace kelto::drawkit {

namespace {

// Texts smaller or larger than this on the screen are not drawn: they could
// not be read, or would only fill the view.
constexpr double kSmallestPixels = 2.0;
constexpr double kLargestPixels = 2000.0;

} // namespace

void StringTracker::paint(QPainter& painter, const ViewTransform& view) const
{
    const double pixels = m_height * view.scale();
    if (m_text.empty() || !std::isfinite(pixels) || pixels < kSmallestPixels || pixels > kLargestPixels)
        return;
    QFont font = painter.font();
    font.setPixelSize(static_cast<int>(std::lround(pixels)));
    painter.save();
    painter.setFont(font);
    painter.setPen(trackerPen());
    painter.drawText(view.toDevice(QPointF(m_position.x, m_position.y)), QString::fromStdString(m_text));
    painter.restore();
}

} // namespace kelto::drawkit
