/*
 * Turns a hatch's coded values into a shape: the fill flags are looked up by code, then, for a
 * hatch that is not solid, a cursor walks the data in order to collect the pattern lines.
 */
#include "platform/drawkit/render/HatchShape.h"

#include "platform/drawkit/db/DbObject.h"
#include "platform/drawkit/db/PairCursor.h"

namespace kelto::drawkit {

namespace {

QPointF planar(const Point3& point)
{
    return {point.x, point.y};
}

std::vector<HatchShape::PatternLine> patternLines(PairCursor& cursor)
{
    std::vector<HatchShape::PatternLine> lines;
    const long long count = cursor.integer(78);
    // The stored count is an upper bound: the loop also ends when no further 53 is found, so a
    // count of 5 with two lines present gives two.
    for (long long i = 0; i < count && cursor.seek(53); ++i) {
        HatchShape::PatternLine line;
        line.angleDegrees = cursor.real(53);
        line.base = planar(cursor.pair(43, 44));
        line.offset = planar(cursor.pair(45, 46));
        const long long dashes = cursor.integer(79);
        // A dash count larger than the run of 49 codes ends at the first other code.
        for (long long d = 0; d < dashes && !cursor.atEnd() && cursor.code() == 49; ++d)
            line.dashes.push_back(cursor.real(49));
        lines.push_back(line);
    }
    return lines;
}

} // namespace

HatchShape HatchShape::read(const DbObject& hatch, QPainterPath boundary)
{
    HatchShape shape;
    shape.boundary = std::move(boundary);
    shape.boundary.setFillRule(Qt::OddEvenFill);
    shape.solid = hatch.integer(70, "AcDbHatch").value_or(0) == 1 || hatch.integer(450).value_or(0) != 0;
    PairCursor cursor(hatch);
    // The pattern follows the boundary paths.
    if (!shape.solid && cursor.seek(91) && cursor.seek(78))
        shape.lines = patternLines(cursor);
    return shape;
}

} // namespace kelto::drawkit
