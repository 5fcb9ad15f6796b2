#include "platform/drawkit/render/HatchShape.h"

#include "platform/drawkit/DbObject.h"
#include "platform/drawkit/ValueText.h"
#include "platform/drawkit/render/CurvePaths.h"

#include <cmath>

namespace kelto::drawkit {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr long long kPolylinePath = 2;

// Walks the hatch's pairs in file order.
class PairCursor {
public:
    explicit PairCursor(const DbObject& hatch) : m_pairs(hatch.pairs()), m_end(hatch.extendedDataStart()) {}

    bool atEnd() const { return m_index >= m_end; }
    int code() const { return m_pairs[m_index].code; }
    void next() { ++m_index; }
    // The value of the pair with `code` at the cursor, which then moves on;
    // `otherwise` when the cursor is on another code.
    double real(int code, double otherwise = 0.0)
    {
        if (atEnd() || m_pairs[m_index].code != code)
            return otherwise;
        return ValueText::toReal(m_pairs[m_index++].value).value_or(otherwise);
    }
    long long integer(int code, long long otherwise = 0)
    {
        if (atEnd() || m_pairs[m_index].code != code)
            return otherwise;
        return ValueText::toInteger(m_pairs[m_index++].value).value_or(otherwise);
    }
    QPointF point(int code) { return pair(code, code + 10); }
    // Two values in file order (x first), read one after the other.
    QPointF pair(int xCode, int yCode)
    {
        const double x = real(xCode);
        const double y = real(yCode);
        return {x, y};
    }
    // Moves to the next pair with `code`; false at the end.
    bool seek(int code)
    {
        while (!atEnd() && m_pairs[m_index].code != code)
            ++m_index;
        return !atEnd();
    }

private:
    const std::vector<GroupPair>& m_pairs;
    std::size_t m_end;
    std::size_t m_index = 0;
};

void joinTo(QPainterPath& loop, const QPointF& point)
{
    if (loop.elementCount() == 0)
        loop.moveTo(point);
    else if (loop.currentPosition() != point)
        loop.lineTo(point);
}

QPainterPath polylineLoop(PairCursor& cursor)
{
    const bool bulges = cursor.integer(72) != 0;
    const bool closed = cursor.integer(73, 1) != 0;
    const long long count = cursor.integer(93);
    std::vector<CurvePaths::Vertex> vertices;
    for (long long i = 0; i < count && !cursor.atEnd() && cursor.code() == 10; ++i) {
        CurvePaths::Vertex vertex;
        vertex.point = cursor.point(10);
        if (bulges)
            vertex.bulge = cursor.real(42);
        vertices.push_back(vertex);
    }
    QPainterPath loop;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        joinTo(loop, vertices[i].point);
        if (i + 1 < vertices.size() || closed)
            CurvePaths::appendSegment(loop, vertices[i].point, vertices[(i + 1) % vertices.size()].point,
                                      vertices[i].bulge);
    }
    return loop;
}

void appendEdge(QPainterPath& loop, PairCursor& cursor, long long type)
{
    switch (type) {
    case 1: {
        joinTo(loop, cursor.point(10));
        loop.lineTo(cursor.point(11));
        break;
    }
    case 2: {
        const QPointF center = cursor.point(10);
        const double radius = cursor.real(40);
        double start = cursor.real(50);
        double end = cursor.real(51);
        const bool counterClockwise = cursor.integer(73, 1) != 0;
        // A clockwise edge keeps its angles mirrored.
        if (!counterClockwise) {
            start = -start;
            end = -end;
        }
        double sweep = std::fmod(counterClockwise ? end - start : start - end, 360.0);
        if (sweep <= 0.0)
            sweep += 360.0;
        QPainterPath arc = CurvePaths::arc(center, radius, start, counterClockwise ? sweep : -sweep);
        joinTo(loop, arc.pointAtPercent(0.0));
        loop.connectPath(arc);
        break;
    }
    case 3: {
        const QPointF center = cursor.point(10);
        const QPointF major = cursor.point(11);
        const double ratio = cursor.real(40, 1.0);
        double start = cursor.real(50) * kPi / 180.0;
        double end = cursor.real(51, 360.0) * kPi / 180.0;
        const bool counterClockwise = cursor.integer(73, 1) != 0;
        if (!counterClockwise) {
            start = -start;
            end = -end;
        }
        const QPointF minor(-major.y() * ratio, major.x() * ratio);
        QPainterPath arc = counterClockwise ? CurvePaths::ellipse(center, major, minor, start, end)
                                            : CurvePaths::ellipse(center, major, minor, end, start).toReversed();
        joinTo(loop, arc.pointAtPercent(0.0));
        loop.connectPath(arc);
        break;
    }
    case 4: {
        // Splines through their control points: close enough for a fill.
        while (!cursor.atEnd() && cursor.code() != 72 && cursor.code() != 97) {
            if (cursor.code() == 10)
                joinTo(loop, cursor.point(10));
            else
                cursor.next();
        }
        break;
    }
    default:
        break;
    }
}

QPainterPath edgeLoop(PairCursor& cursor)
{
    const long long count = cursor.integer(93);
    QPainterPath loop;
    for (long long i = 0; i < count && cursor.seek(72); ++i) {
        const long long type = cursor.integer(72);
        appendEdge(loop, cursor, type);
    }
    loop.closeSubpath();
    return loop;
}

std::vector<HatchShape::PatternLine> patternLines(PairCursor& cursor)
{
    std::vector<HatchShape::PatternLine> lines;
    const long long count = cursor.integer(78);
    for (long long i = 0; i < count && cursor.seek(53); ++i) {
        HatchShape::PatternLine line;
        line.angleDegrees = cursor.real(53);
        line.base = cursor.pair(43, 44);
        line.offset = cursor.pair(45, 46);
        const long long dashes = cursor.integer(79);
        for (long long d = 0; d < dashes && !cursor.atEnd() && cursor.code() == 49; ++d)
            line.dashes.push_back(cursor.real(49));
        lines.push_back(line);
    }
    return lines;
}

} // namespace

HatchShape HatchShape::read(const DbObject& hatch)
{
    HatchShape shape;
    shape.boundary.setFillRule(Qt::OddEvenFill);
    shape.solid = hatch.integer(70, "AcDbHatch").value_or(0) == 1 || hatch.integer(450).value_or(0) != 0;
    PairCursor cursor(hatch);
    if (!cursor.seek(91))
        return shape;
    const long long loops = cursor.integer(91);
    for (long long i = 0; i < loops && cursor.seek(92); ++i) {
        const long long flags = cursor.integer(92);
        shape.boundary.addPath(flags & kPolylinePath ? polylineLoop(cursor) : edgeLoop(cursor));
    }
    if (!shape.solid && cursor.seek(78))
        shape.lines = patternLines(cursor);
    return shape;
}

} // namespace kelto::drawkit
