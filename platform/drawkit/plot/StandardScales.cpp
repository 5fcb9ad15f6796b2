/*
 * Holds the fixed table of standard plot scales, each row a label with its paper units and drawing
 * units. A row's position is its scale type, because ofType indexes straight into the array, so
 * reordering rows would change what a type number means.
 */
#include "platform/drawkit/plot/StandardScales.h"

namespace kelto::drawkit {

namespace {

// An architectural scale: that many inches on paper for a foot.
StandardScale inchesToTheFoot(const std::string& inches, double drawingUnits)
{
    // The label and the number are given separately and must agree: the drawing units are 12
    // divided by the inches, so 3/32 goes with 128.
    return {inches + "\" = 1'", 1.0, drawingUnits};
}

} // namespace

const std::array<StandardScale, StandardScales::kCount>& StandardScales::all()
{
    // Built on the first call and kept until the program ends, so pointers from ofType stay valid.
    static const std::array<StandardScale, kCount> rows = {
        StandardScale{"Custom", 1, 1},
        inchesToTheFoot("1/128", 1536),
        inchesToTheFoot("1/64", 768),
        inchesToTheFoot("1/32", 384),
        inchesToTheFoot("1/16", 192),
        inchesToTheFoot("3/32", 128),
        inchesToTheFoot("1/8", 96),
        inchesToTheFoot("3/16", 64),
        inchesToTheFoot("1/4", 48),
        inchesToTheFoot("3/8", 32),
        inchesToTheFoot("1/2", 24),
        inchesToTheFoot("3/4", 16),
        inchesToTheFoot("1", 12),
        inchesToTheFoot("3", 4),
        inchesToTheFoot("6", 2),
        StandardScale{"1' = 1'", 1, 1},
        StandardScale{"1:1", 1, 1},
        StandardScale{"1:2", 1, 2},
        StandardScale{"1:4", 1, 4},
        StandardScale{"1:8", 1, 8},
        StandardScale{"1:10", 1, 10},
        StandardScale{"1:16", 1, 16},
        StandardScale{"1:20", 1, 20},
        StandardScale{"1:30", 1, 30},
        StandardScale{"1:40", 1, 40},
        StandardScale{"1:50", 1, 50},
        StandardScale{"1:100", 1, 100},
        StandardScale{"2:1", 2, 1},
        StandardScale{"4:1", 4, 1},
        StandardScale{"8:1", 8, 1},
        StandardScale{"10:1", 10, 1},
        StandardScale{"100:1", 100, 1},
        StandardScale{"1000:1", 1000, 1},
    };
    return rows;
}

const StandardScale* StandardScales::ofType(int type)
{
    // Checked before the cast, which would turn a negative type into a huge index.
    if (type < 0 || type >= kCount)
        return nullptr;
    return &all()[std::size_t(type)];
}

} // namespace kelto::drawkit
