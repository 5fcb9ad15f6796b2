#pragma once
#include "platform/drawkit/geometry/Point3.h"

namespace kelto::drawkit {

class DbObject;

// Where a single-line text (TEXT, ATTRIB, ATTDEF) lies: its alignment,
// rotation, width factor, obliquing and mirroring applied to the measured
// width. The text's own frame has its x axis along the baseline, turned by
// `rotation` about `origin`, in the plane of `normal`; the text is laid out
// over `left`..`left + width` and `bottom`..`bottom + height` there, then
// mirrored about the frame's axes when backward or upside down. Aligned texts
// are scaled to fit between their two points (both ways), fitted texts only
// along the baseline. Shared by the extents and the renderer, so that what
// is drawn is what is measured.
struct TextPlacement {
    Point3 origin;
    Point3 normal{0, 0, 1};
    double rotation = 0.0;  // degrees
    double left = 0.0;
    double bottom = 0.0;
    double width = 0.0;
    double height = 0.0;
    double widthFactor = 1.0;
    double scaleX = 1.0;  // of the laid-out text (at its width factor)
    double scaleY = 1.0;
    double oblique = 0.0;  // degrees
    bool backward = false;
    bool upsideDown = false;

    // `measuredWidth` is the text's width at its width factor.
    static TextPlacement of(const DbObject& entity, double measuredWidth);
    // The lower left corner of the shown (mirrored) text in its frame.
    double shownLeft() const { return backward ? -(left + width) : left; }
    double shownBottom() const { return upsideDown ? -(bottom + height) : bottom; }
};

} // namespace kelto::drawkit
