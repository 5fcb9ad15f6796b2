#pragma once
#include <array>
#include <string>

namespace kelto::drawkit {

// The standard plot scales, in the order page setup lists them: the row's
// index is the layout's standard scale type, and the scale is `paperUnits`
// paper units for `drawingUnits` drawing units. Type 0 is scaled to fit (a
// list shows it as "Custom"); 1 to 14 are architectural inch scales, 15 is
// "1' = 1'" and 16 to 32 are ratios.
struct StandardScale {
    std::string name;
    double paperUnits = 1.0;
    double drawingUnits = 1.0;
};

class StandardScales {
public:
    static constexpr int kCount = 33;
    static constexpr int kScaledToFit = 0;

    static const std::array<StandardScale, kCount>& all();
    // The row of a scale type; null for a type outside 0..32.
    static const StandardScale* ofType(int type);
};

} // namespace kelto::drawkit
