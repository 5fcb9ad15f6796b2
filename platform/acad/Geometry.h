#pragma once

namespace kelto::acad {

// A point, or a vector such as the scale factors of a block reference, in
// drawing units.
struct Point {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// An axis-aligned box; `empty` when nothing was measured.
struct Box {
    Point minimum;
    Point maximum;
    bool empty = true;
};

} // namespace kelto::acad
