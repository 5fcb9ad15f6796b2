#pragma once
#include <QPen>

namespace kelto::drawkit {

// The pen trackers draw with: thin, in a grey that shows on dark and light
// backgrounds alike.
inline QPen trackerPen()
{
    QPen pen(QColor(160, 160, 160), 1.0);
    pen.setCosmetic(true);
    return pen;
}

} // namespace kelto::drawkit
