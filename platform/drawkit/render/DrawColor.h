#pragma once
#include <QRgb>

namespace kelto::drawkit {

// An entity's colour once BYLAYER and BYBLOCK are resolved: a colour index,
// looked up in the palette when drawn (so that 7 follows the background), or
// a true colour.
struct DrawColor {
    static DrawColor index(int colorIndex) { return {colorIndex, 0, false}; }
    static DrawColor rgb(QRgb value) { return {0, value, true}; }

    int colorIndex = 7;
    QRgb trueColor = 0;
    bool isTrue = false;
};

} // namespace kelto::drawkit
