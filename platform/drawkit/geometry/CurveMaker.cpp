/*
 * Turns the entities of a drawing into curves: lists of move, line, arc, ellipse and close steps,
 * with a plane that places them in space. CurveMaker::of finds the entity's type in one table,
 * runs the maker listed there, and drops results that hold numbers that are not finite. Light and
 * heavy polylines both reduce to the same vertex list and share polylineCurves, while hatch loops
 * are read with a cursor and drawn through a pen that remembers where the last piece ended. Bulged
 * segments become arcs through bulgeArc, which must be called only after isStraight has said no.
 */
#include "platform/drawkit/geometry/CurveMaker.h"

#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/db/PairCursor.h"
#include "platform/drawkit/db/ValueText.h"
#include "platform/drawkit/geometry/Angles.h"
#include "platform/drawkit/geometry/BSpline.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace kelto::drawkit {

namespace {

// Below this a bulge counts as a straight line. bulgeArc divides by the sine of half the sweep,
// which goes to zero with the bulge and would give an enormous radius.
constexpr double kSmallestBulge = 1e-12;
// Steps of a wide arc segment's outline: one per this many degrees.
constexpr double kDegreesPerWideStep = 5.0;
// A full circle at 5 degrees a step is 72 steps, and the sweep of a bulge does not go beyond a
// full circle.
constexpr int kMostWideSteps = 72;

// An entity that stores no normal lies in the plane whose normal is the z axis.
Point3 normalOf(const DbObject& entity)
{
    return entity.point(210).value_or(Point3{0, 0, 1});
}

// The angle is in degrees, counterclockwise from the x axis; the point keeps the centre's z.
Point3 onCircle(const Point3& center, double radius, double degrees)
{
    return {center.x + radius * std::cos(degrees * kDegree), center.y + radius * std::sin(degrees * kDegree), center.z};
}

// Here `t` is the ellipse's parameter in radians, not the angle seen from the centre; the two
// differ wherever the axes are of unequal length. `major` and `minor` are vectors from the centre.
Point3 onEllipse(const CurveStep& step, double t)
{
    return step.point + step.major * std::cos(t) + step.minor * std::sin(t);
}

// Fields that a step's kind does not use are zero, so every step can be tested the same way. A
// curve without steps passes.
bool isFinite(const Curve& curve)
{
    return std::all_of(curve.steps.begin(), curve.steps.end(), [](const CurveStep& step) {
        return finite(step.point) && finite(step.major) && finite(step.minor) && std::isfinite(step.radius) &&
               std::isfinite(step.start) && std::isfinite(step.sweep);
    });
}

// The reals that follow a light polyline vertex's x, by code, up to the
// next vertex.
std::vector<std::pair<int, double>> vertexValues(const std::vector<GroupPair>& pairs, std::size_t index)
{
    std::vector<std::pair<int, double>> values;
    // Code 10 starts the next vertex and code 100 the next subclass; reading on past either would
    // give this vertex values that belong to something else.
    for (std::size_t k = index + 1; k < pairs.size() && pairs[k].code != 10 && pairs[k].code != 100; ++k)
        values.emplace_back(pairs[k].code, ValueText::toReal(pairs[k].value).value_or(0.0));
    return values;
}

// Every point an entity's subclass lists under `code` (x), with y and z
// following; a point without its y is left out, a missing z is 0.
std::vector<Point3> listedPoints(const DbObject& entity, int code, std::string_view subclass)
{
    std::vector<Point3> points;
    const auto& pairs = entity.pairs();
    for (std::size_t index : entity.findAll(code, subclass)) {
        // The y must be the very next pair. The z is looked for only right after it, so a list of
        // flat points does not pick up a neighbour's value.
        if (index + 1 >= pairs.size() || pairs[index + 1].code != code + 10)
            continue;
        Point3 point{ValueText::toReal(pairs[index].value).value_or(0.0),
                     ValueText::toReal(pairs[index + 1].value).value_or(0.0), 0.0};
        if (index + 2 < pairs.size() && pairs[index + 2].code == code + 20)
            point.z = ValueText::toReal(pairs[index + 2].value).value_or(0.0);
        points.push_back(point);
    }
    return points;
}

// Needs at least one point, since it takes the first without looking; the callers check for two.
void strokeThrough(const std::vector<Point3>& points, std::vector<Curve>& curves)
{
    // The reference holds only until `curves` grows again, so a stroke is finished before another
    // curve is added.
    Curve& stroke = curves.emplace_back();
    stroke.moveTo(points.front());
    for (std::size_t i = 1; i < points.size(); ++i)
        stroke.lineTo(points[i]);
}

std::vector<double> listedReals(const DbObject& entity, int code, std::string_view subclass)
{
    std::vector<double> reals;
    for (std::size_t index : entity.findAll(code, subclass))
        reals.push_back(ValueText::toReal(entity.pairs()[index].value).value_or(0.0));
    return reals;
}

// A hatch's boundary loops, one after the other in one curve: each loop's
// pieces join where they meet and are joined by a line where they do not.
class LoopPen {
public:
    // Keeps a reference to the curve, which must outlive the pen and stay where it is while the
    // pen draws.
    explicit LoopPen(Curve& curve) : m_curve(curve) {}

    void joinTo(const Point3& point)
    {
        // An empty m_at means that no piece of this loop has been drawn yet, so the loop starts
        // with a move. After that only x and y are compared, and exactly: ends that differ by a
        // rounding error are joined by a tiny line.
        if (!m_at)
            m_curve.moveTo(point);
        else if (m_at->x != point.x || m_at->y != point.y)
            m_curve.lineTo(point);
        m_at = point;
    }
    void lineTo(const Point3& point)
    {
        m_curve.lineTo(point);
        m_at = point;
    }
    // The pen must already stand at `from`, because neither branch moves there; polylineLoop calls
    // joinTo first.
    void bulgeTo(const Point3& from, const Point3& to, double bulge)
    {
        if (CurveMaker::isStraight(from, to, bulge)) {
            lineTo(to);
            return;
        }
        const CurveMaker::BulgeArc shape = CurveMaker::bulgeArc(from, to, bulge);
        m_curve.arc(shape.center, shape.radius, shape.startDegrees, shape.sweepDegrees);
        // Takes the stored end rather than one computed from the arc, so that the joinTo for the
        // next vertex finds the same numbers and adds no line.
        m_at = to;
    }
    // Joins to the arc's computed start first, which either opens the loop or bridges a gap from
    // the edge before.
    void arc(const Point3& center, double radius, double startDegrees, double sweepDegrees)
    {
        joinTo(onCircle(center, radius, startDegrees));
        m_curve.arc(center, radius, startDegrees, sweepDegrees);
        m_at = onCircle(center, radius, startDegrees + sweepDegrees);
    }
    void ellipse(const Point3& center, const Point3& major, const Point3& minor, double start, double sweep)
    {
        const auto at = [&](double t) { return center + major * std::cos(t) + minor * std::sin(t); };
        joinTo(at(start));
        m_curve.ellipse(center, major, minor, start, sweep);
        m_at = at(start + sweep);
    }
    // Forgetting the position makes the next loop start with a move instead of a line from this
    // one. A loop that drew nothing gets no close step.
    void close()
    {
        if (m_at)
            m_curve.close();
        m_at.reset();
    }

private:
    Curve& m_curve;
    std::optional<Point3> m_at;
};

void polylineLoop(PairCursor& cursor, LoopPen& pen)
{
    const bool bulges = cursor.integer(72) != 0;
    const bool closed = cursor.integer(73, 1) != 0;
    const long long count = cursor.integer(93);
    std::vector<std::pair<Point3, double>> vertices;  // point and bulge
    // The stored count is only an upper limit: reading also stops at the end of the data or at the
    // first pair that is not a vertex, so a count that is too large does no more than that.
    for (long long i = 0; i < count && !cursor.atEnd() && cursor.code() == 10; ++i) {
        const Point3 point = cursor.point(10);
        vertices.emplace_back(point, bulges ? cursor.real(42) : 0.0);
    }
    // From the second vertex on, joinTo finds the pen already there and adds nothing. When closed,
    // the last vertex wraps to the first: of four vertices, i = 3 goes to (3 + 1) % 4 = 0, with
    // its own bulge. When open, the last vertex's bulge is not used.
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        pen.joinTo(vertices[i].first);
        if (i + 1 < vertices.size() || closed)
            pen.bulgeTo(vertices[i].first, vertices[(i + 1) % vertices.size()].first, vertices[i].second);
    }
}

// A spline edge's degree, knots, control points and weights, up to its
// fit data or the next edge.
BSpline splineEdge(PairCursor& cursor)
{
    // An edge that stores no degree is taken as a cubic.
    long long degree = 3;
    std::vector<double> knots;
    std::vector<Point3> controlPoints;
    std::vector<double> weights;
    while (!cursor.atEnd() && cursor.code() != 72 && cursor.code() != 97) {
        switch (cursor.code()) {
        case 94: degree = cursor.integer(94, degree); break;
        case 40: knots.push_back(cursor.real(40)); break;
        case 10: controlPoints.push_back(cursor.point(10)); break;
        case 42: weights.push_back(cursor.real(42)); break;
        // Each turn has to move the cursor on for the loop to end, so pairs of no use here are
        // stepped over.
        default: cursor.next(); break;
        }
    }
    // Nothing is checked here: lists that do not fit together give a spline without points, and
    // the edge then draws nothing.
    return BSpline(BSpline::degreeOf(degree), std::move(knots), std::move(controlPoints), std::move(weights));
}

// Draws one edge of a hatch loop. The values are read in the order of the calls, so these reads
// should not be rearranged or folded into the arguments of one call, whose order of evaluation is
// not fixed.
void edge(PairCursor& cursor, LoopPen& pen, long long type)
{
    switch (type) {
    case 1: {
        pen.joinTo(cursor.point(10));
        pen.lineTo(cursor.point(11));
        break;
    }
    case 2: {
        const Point3 center = cursor.point(10);
        const double radius = cursor.real(40);
        const double start = cursor.real(50);
        const double end = cursor.real(51);
        // A clockwise edge keeps its angles mirrored.
        const bool counterClockwise = cursor.integer(73, 1) != 0;
        // Mirroring turns a clockwise edge from 30 to 90 degrees into one that starts at -30 and
        // sweeps -60, ending at -90.
        const double from = counterClockwise ? start : -start;
        // Brings the sweep above 0 and up to 360: from 350 to 10 gives -340, then 20. Equal ends,
        // or 0 and 360, give 0 and so the full circle.
        double sweep = std::fmod(end - start, 360.0);
        if (sweep <= 0.0)
            sweep += 360.0;
        pen.arc(center, radius, from, counterClockwise ? sweep : -sweep);
        break;
    }
    case 3: {
        const Point3 center = cursor.point(10);
        const Point3 major = cursor.point(11);
        // The axis ratio and angles follow; the angles are stored in degrees here, while ellipse
        // steps take radians.
        const double ratio = cursor.real(40, 1.0);
        const double start = cursor.real(50) * kDegree;
        const double end = cursor.real(51, 360.0) * kDegree;
        const bool counterClockwise = cursor.integer(73, 1) != 0;
        // The major axis turned a quarter counterclockwise within the hatch's plane and shortened
        // by the ratio.
        const Point3 minor{-major.y * ratio, major.x * ratio, 0};
        // The clockwise case mirrors the angles as for circular arcs: start 0.5 and end 1.5 give a
        // start of -0.5 and a sweep of -1, ending at -1.5.
        if (counterClockwise)
            pen.ellipse(center, major, minor, start, CurveMaker::sweepBetween(start, end));
        else
            pen.ellipse(center, major, minor, -start, -CurveMaker::sweepBetween(-end, -start));
        break;
    }
    case 4: {
        // The first point is joined to the edge before and the rest follow as lines.
        for (const Point3& point : splineEdge(cursor).points())
            pen.joinTo(point);
        break;
    }
    default:
        break;
    }
}

// Codes an edge left unread are passed over by the seek to the next edge type, and the loop ends
// early when there is none, however large the stored count.
void edgeLoop(PairCursor& cursor, LoopPen& pen)
{
    const long long count = cursor.integer(93);
    for (long long i = 0; i < count && cursor.seek(72); ++i) {
        const long long type = cursor.integer(72);
        edge(cursor, pen, type);
    }
}

} // namespace

// True when the segment must be drawn as a line: the bulge is next to nothing or not finite, or
// the ends share x and y. Equal ends have a chord of length zero, by which bulgeArc would divide.
bool CurveMaker::isStraight(const Point3& from, const Point3& to, double bulge)
{
    return std::fabs(bulge) < kSmallestBulge || (from.x == to.x && from.y == to.y) || !std::isfinite(bulge);
}

// The bulge is the tangent of a quarter of the sweep, positive for counterclockwise. From (0, 0)
// to (2, 0) with bulge 1 the sweep is 4 * atan(1), half a circle; the radius is 2 / (2 * 1) = 1
// and the centre (1, 0), so the arc runs below the chord through (1, -1).
CurveMaker::BulgeArc CurveMaker::bulgeArc(const Point3& from, const Point3& to, double bulge)
{
    const Point3 chord = to - from;
    const double length = std::hypot(chord.x, chord.y);
    const double sweep = 4.0 * std::atan(bulge);
    // Kept signed until the return: a negative bulge gives a negative radius, which puts the
    // centre on the right of the chord instead of the left. Beyond half a circle the cosine below
    // turns negative and moves the centre to the other side again.
    const double radius = length / (2.0 * std::sin(sweep / 2.0));
    const Point3 left{-chord.y / length, chord.x / length, 0};
    const Point3 center = (from + to) * 0.5 + left * (radius * std::cos(sweep / 2.0));
    const double start = std::atan2(from.y - center.y, from.x - center.x) / kDegree;
    return {center, std::fabs(radius), start, sweep / kDegree};
}

void Curve::moveTo(const Point3& point)
{
    steps.push_back({CurveStep::Kind::Move, point, {}, {}, 0.0, 0.0, 0.0});
}

void Curve::lineTo(const Point3& point)
{
    steps.push_back({CurveStep::Kind::Line, point, {}, {}, 0.0, 0.0, 0.0});
}

// For an arc the step's point is the centre, and start and sweep are in degrees; a negative sweep
// runs clockwise.
void Curve::arc(const Point3& center, double radius, double startDegrees, double sweepDegrees)
{
    steps.push_back({CurveStep::Kind::Arc, center, {}, {}, radius, startDegrees, sweepDegrees});
}

// Uses the same start and sweep fields as an arc, but in radians, so code that reads a step must
// look at its kind first.
void Curve::ellipse(const Point3& center, const Point3& major, const Point3& minor, double start, double sweep)
{
    steps.push_back({CurveStep::Kind::Ellipse, center, major, minor, 0.0, start, sweep});
}

void Curve::close()
{
    steps.push_back({CurveStep::Kind::Close, {}, {}, {}, 0.0, 0.0, 0.0});
}

// Grows the box by the curve's points after the plane has placed them. Arcs and ellipses add their
// ends and the turning points found in their own coordinates.
void Curve::addBoundsTo(Extents& box) const
{
    for (const CurveStep& step : steps) {
        switch (step.kind) {
        case CurveStep::Kind::Move:
        case CurveStep::Kind::Line:
            box.add(plane.map(step.point));
            break;
        case CurveStep::Kind::Arc: {
            // Starts from the lower end whatever the direction: start 90 with sweep -60 becomes 30
            // to 90. A sweep of more than a turn counts as one turn.
            const double from = std::fmod(std::min(step.start, step.start + step.sweep), 360.0);
            const double to = from + std::min(std::fabs(step.sweep), 360.0);
            box.add(plane.map(onCircle(step.point, step.radius, from)));
            box.add(plane.map(onCircle(step.point, step.radius, to)));
            // The arc's leftmost, lowest, rightmost and highest points it passes.
            for (int quadrant = 0; quadrant < 4; ++quadrant) {
                // The first multiple of 90 above `from`, then the next three. From 30 to 230 this
                // tries 90, 180, 270 and 360 and adds the first two.
                const double degrees = (std::floor(from / 90.0) + 1 + quadrant) * 90.0;
                if (degrees < to)
                    box.add(plane.map(onCircle(step.point, step.radius, degrees)));
            }
            break;
        }
        case CurveStep::Kind::Ellipse: {
            const double from = std::min(step.start, step.start + step.sweep);
            const double span = std::min(std::fabs(step.sweep), 2.0 * kPi);
            box.add(plane.map(onEllipse(step, from)));
            box.add(plane.map(onEllipse(step, from + span)));
            // Where each coordinate turns: the derivative of
            // major * cos t + minor * sin t is zero.
            for (const auto& [major, minor] : {std::pair{step.major.x, step.minor.x}, {step.major.y, step.minor.y},
                                               {step.major.z, step.minor.z}}) {
                // A coordinate major * cos t + minor * sin t peaks at this parameter and is lowest
                // half a turn on. With 3 and 4 it reaches 5 at atan2(4, 3) and -5 opposite.
                const double turn = std::atan2(minor, major);
                for (const double t : {turn, turn + kPi}) {
                    // How far past `from` the turning point lies, wrapped to a positive turn so
                    // that it compares with the span. From 1 with a span of 2, a turn at 0.5 gives
                    // -0.5, then about 5.78, and is left out.
                    double along = std::fmod(t - from, 2.0 * kPi);
                    if (along < 0.0)
                        along += 2.0 * kPi;
                    if (along <= span)
                        box.add(plane.map(onEllipse(step, from + along)));
                }
            }
            break;
        }
        case CurveStep::Kind::Close:
            break;
        }
    }
}

// In radians, above 0 and up to a full turn: from 5 to 1 gives -4, then about 2.28, and equal ends
// give the whole ellipse. Only angles that are not finite give 0, which CurveMaker::ellipse takes
// as nothing to draw.
double CurveMaker::sweepBetween(double start, double end)
{
    const double sweep = std::fmod(end - start, 2.0 * kPi);
    if (!std::isfinite(sweep))
        return 0.0;
    return sweep <= 0.0 ? sweep + 2.0 * kPi : sweep;
}

CurveMaker::CurveMaker(const Database& database) : m_database(database)
{
    // The fallback appears twice: as text for a header without the value, and as a number for a
    // value that does not read as a real.
    const double arrow = ValueText::toReal(database.headerValue("$DIMASZ").value_or("0.18")).value_or(0.18);
    const double scale = ValueText::toReal(database.headerValue("$DIMSCALE").value_or("1")).value_or(1.0);
    if (std::isfinite(arrow * scale) && arrow * scale > 0.0)
        m_arrowSize = arrow * (scale > 0.0 ? scale : 1.0);
}

// The one list of supported types, built at the first call. Both makes() and of() read it, so a
// type added here is known to both. Types that differ little share a maker, which may ask the
// entity which one it is, as circle() does for ARC.
const std::vector<std::pair<std::string_view, CurveMaker::Make>>& CurveMaker::kinds()
{
    static const std::vector<std::pair<std::string_view, Make>> kKinds = {
        {"LINE", &CurveMaker::line},           {"POINT", &CurveMaker::point},   {"CIRCLE", &CurveMaker::circle},
        {"ARC", &CurveMaker::circle},          {"ELLIPSE", &CurveMaker::ellipse},
        {"LWPOLYLINE", &CurveMaker::lightPolyline}, {"POLYLINE", &CurveMaker::polyline},
        {"SOLID", &CurveMaker::solid},         {"TRACE", &CurveMaker::solid},   {"3DFACE", &CurveMaker::face},
        {"LEADER", &CurveMaker::leader},       {"VIEWPORT", &CurveMaker::viewport},
        {"HATCH", &CurveMaker::hatch},        {"IMAGE", &CurveMaker::image},   {"SPLINE", &CurveMaker::spline},
    };
    return kKinds;
}

// True means that a maker exists, not that it yields curves: a POLYLINE that is a mesh gives none.
bool CurveMaker::makes(std::string_view type)
{
    const auto& known = kinds();
    return std::any_of(known.begin(), known.end(), [type](const auto& kind) { return kind.first == type; });
}

// Gives an empty list for an unknown type as well as for an entity whose data draws nothing.
std::vector<Curve> CurveMaker::of(const DbObject& entity) const
{
    std::vector<Curve> curves;
    const auto& known = kinds();
    const auto kind = std::find_if(known.begin(), known.end(),
                                   [&entity](const auto& candidate) { return entity.isType(candidate.first); });
    if (kind == known.end())
        return curves;
    (this->*(kind->second))(entity, curves);
    // A curve through a point that is not a finite number is neither drawn nor measured.
    curves.erase(std::remove_if(curves.begin(), curves.end(), [](const Curve& curve) { return !isFinite(curve); }),
                 curves.end());
    return curves;
}

// The ends are used as stored, without object axes, so the curve keeps its default plane. A
// missing end is the origin.
void CurveMaker::line(const DbObject& entity, std::vector<Curve>& curves) const
{
    Curve& curve = curves.emplace_back();
    curve.moveTo(entity.point(10).value_or(Point3{}));
    curve.lineTo(entity.point(11).value_or(Point3{}));
}

void CurveMaker::point(const DbObject& entity, std::vector<Curve>& curves) const
{
    Curve& dot = curves.emplace_back();
    dot.kind = Curve::Kind::Dot;
    dot.moveTo(entity.point(10).value_or(Point3{}));
}

void CurveMaker::circle(const DbObject& entity, std::vector<Curve>& curves) const
{
    const Point3 center = entity.point(10).value_or(Point3{});
    const double radius = entity.real(40).value_or(0.0);
    // Written as a negation so that a radius that is not a number fails too; the second test
    // catches infinity.
    if (!(radius > 0.0) || !std::isfinite(radius))
        return;
    double start = 0.0;
    double sweep = 360.0;
    if (entity.isType("ARC")) {
        start = entity.real(50).value_or(0.0);
        // Same wrapping as for hatch arcs: 350 to 10 degrees sweeps 20, and equal angles make the
        // full circle.
        sweep = std::fmod(entity.real(51).value_or(360.0) - start, 360.0);
        if (!std::isfinite(sweep))
            return;
        if (sweep <= 0.0)
            sweep += 360.0;
    }
    Curve& curve = curves.emplace_back();
    // The centre's z goes into the plane as its height, so the arc itself lies at z 0; keeping it
    // in both would count it twice.
    curve.plane = GeometryWalker::objectAxes(normalOf(entity), center.z);
    curve.arc({center.x, center.y, 0}, radius, start, sweep);
}

void CurveMaker::ellipse(const DbObject& entity, std::vector<Curve>& curves) const
{
    const Point3 normal = normalOf(entity);
    const double ratio = entity.real(40).value_or(1.0);
    const double start = entity.real(41).value_or(0.0);
    const double length = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
    const double sweep = sweepBetween(start, entity.real(42).value_or(2.0 * kPi));
    // The negated comparisons also turn away values that are not numbers. A normal of length zero
    // has to stop here, because it is divided by below.
    if (!(ratio > 0.0) || !std::isfinite(ratio) || !(sweep > 0.0) || !(length > 0.0))
        return;
    const Point3 major = entity.point(11).value_or(Point3{1, 0, 0});
    // The minor axis is the unit normal crossed with the major axis, times the ratio: normal (0,
    // 0, 1), major (3, 0, 0) and ratio 0.5 give (0, 1.5, 0). Scaling the normal to length 1 keeps
    // its stored length out of the result.
    curves.emplace_back().ellipse(entity.point(10).value_or(Point3{}), major,
                                  cross(normal * (1.0 / length), major) * ratio, start, sweep);
}

void CurveMaker::lightPolyline(const DbObject& entity, std::vector<Curve>& curves) const
{
    constexpr std::string_view kPolyline = "AcDbPolyline";
    const double constantWidth = entity.real(43, kPolyline).value_or(0.0);
    std::vector<Vertex> vertices;
    const auto& pairs = entity.pairs();
    for (std::size_t index : entity.findAll(10, kPolyline)) {
        Vertex vertex;
        vertex.point.x = ValueText::toReal(pairs[index].value).value_or(0.0);
        // The constant width applies unless the vertex brings its own start or end width in the
        // values read next.
        vertex.startWidth = vertex.endWidth = constantWidth;
        for (const auto& [code, value] : vertexValues(pairs, index)) {
            switch (code) {
            case 20: vertex.point.y = value; break;
            case 40: vertex.startWidth = value; break;
            case 41: vertex.endWidth = value; break;
            case 42: vertex.bulge = value; break;
            default: break;
            }
        }
        vertices.push_back(vertex);
    }
    const bool closed = (entity.integer(70, kPolyline).value_or(0) & 1) != 0;
    // The vertices carry no height of their own; the elevation under code 38 moves the whole plane
    // instead.
    polylineCurves(vertices, closed, GeometryWalker::objectAxes(normalOf(entity), entity.real(38).value_or(0.0)),
                   curves);
}

void CurveMaker::polyline(const DbObject& entity, std::vector<Curve>& curves) const
{
    constexpr long long kClosed = 1, kSplineFit = 4, kThreeD = 8, kMesh = 16, kPolyface = 64;
    constexpr long long kFrameControlPoint = 16;
    const long long flags = entity.integer(70).value_or(0);
    // Meshes and polyface meshes are not a single run of vertices, so they give no curves here.
    if (flags & (kMesh | kPolyface))
        return;
    const double startWidth = entity.real(40).value_or(0.0);
    const double endWidth = entity.real(41).value_or(0.0);
    std::vector<Vertex> vertices;
    // The vertices are objects of their own, looked up by id; children that cannot be found or are
    // something else are passed over.
    for (ObjectId child : entity.children()) {
        const DbObject* vertex = m_database.object(child);
        if (!vertex || !vertex->isType("VERTEX"))
            continue;
        // A spline-fit polyline keeps its frame's control points among the fitted ones. Joining
        // them up as well would draw the frame into the curve.
        if ((flags & kSplineFit) && (vertex->integer(70).value_or(0) & kFrameControlPoint))
            continue;
        Vertex shape;
        shape.point = vertex->point(10).value_or(Point3{});
        // A flat polyline takes its height from the entity's own point through the plane, so a
        // vertex's z is cleared. A three-dimensional one keeps each z and uses the default
        // placement.
        if (!(flags & kThreeD))
            shape.point.z = 0.0;
        shape.startWidth = vertex->real(40).value_or(startWidth);
        shape.endWidth = vertex->real(41).value_or(endWidth);
        shape.bulge = vertex->real(42).value_or(0.0);
        vertices.push_back(shape);
    }
    const Placement plane =
        flags & kThreeD ? Placement{} : GeometryWalker::objectAxes(normalOf(entity), entity.point(10).value_or(Point3{}).z);
    polylineCurves(vertices, (flags & kClosed) != 0, plane, curves);
}

// Splits the run by width: each segment with a width becomes a filled outline of its own, and the
// segments without one share a single thin curve, which is added last.
void CurveMaker::polylineCurves(const std::vector<Vertex>& vertices, bool closed, const Placement& plane,
                                std::vector<Curve>& curves)
{
    if (vertices.empty())
        return;
    if (vertices.size() == 1) {
        Curve& dot = curves.emplace_back();
        dot.kind = Curve::Kind::Dot;
        dot.plane = plane;
        dot.moveTo(vertices.front().point);
        return;
    }
    // Built apart from `curves`, because adding outlines to that vector may move its elements and
    // would leave a reference into it dangling.
    Curve thin;
    thin.plane = plane;
    const Point3* at = nullptr;  // where the thin curve stands
    // A closed run has one more segment, from the last vertex back to the first.
    const std::size_t segments = closed ? vertices.size() : vertices.size() - 1;
    for (std::size_t i = 0; i < segments; ++i) {
        const Vertex& from = vertices[i];
        const Point3& to = vertices[(i + 1) % vertices.size()].point;
        if (from.startWidth > 0.0 || from.endWidth > 0.0) {
            Curve& outline = curves.emplace_back();
            outline.kind = Curve::Kind::Fill;
            outline.plane = plane;
            wideSegment(from, to, outline);
            continue;
        }
        // A wide segment leaves `at` where the thin curve stopped. With A to B thin, B to C wide
        // and C to D thin, `at` is still B when C comes up, so the thin curve moves to C instead
        // of drawing over the wide part.
        if (!at || at->x != from.point.x || at->y != from.point.y || at->z != from.point.z)
            thin.moveTo(from.point);
        if (isStraight(from.point, to, from.bulge)) {
            thin.lineTo(to);
        } else {
            const BulgeArc shape = bulgeArc(from.point, to, from.bulge);
            thin.arc(shape.center, shape.radius, shape.startDegrees, shape.sweepDegrees);
        }
        at = &to;
    }
    if (!thin.steps.empty())
        curves.push_back(std::move(thin));
}

void CurveMaker::wideSegment(const Vertex& from, const Point3& to, Curve& outline)
{
    if (isStraight(from.point, to, from.bulge)) {
        const Point3 along = to - from.point;
        // The floor keeps a segment with equal ends from dividing by zero; its normal becomes zero
        // and the outline shrinks to a point.
        const double length = std::max(std::hypot(along.x, along.y), 1e-300);
        const Point3 normal{-along.y / length, along.x / length, 0};
        // Down the left side and back up the right, each end half its width from the centre line,
        // so the two widths may differ and the segment tapers.
        outline.moveTo(from.point + normal * (from.startWidth / 2));
        outline.lineTo(to + normal * (from.endWidth / 2));
        outline.lineTo(to - normal * (from.endWidth / 2));
        outline.lineTo(from.point - normal * (from.startWidth / 2));
        outline.close();
        return;
    }
    const BulgeArc shape = bulgeArc(from.point, to, from.bulge);
    // Rounded up so that no step is wider than the limit: 90 degrees take 18 steps, 92 take 19. At
    // least one step keeps both ends of the arc.
    const int steps = std::clamp(static_cast<int>(std::ceil(std::fabs(shape.sweepDegrees) / kDegreesPerWideStep)), 1,
                                 kMostWideSteps);
    std::vector<Point3> inner;
    for (int step = 0; step <= steps; ++step) {
        const double share = static_cast<double>(step) / steps;
        // The width changes evenly along the arc: from 2 to 4, the half width midway is 1.5.
        const double half = (from.startWidth + (from.endWidth - from.startWidth) * share) / 2;
        const double degrees = shape.startDegrees + shape.sweepDegrees * share;
        const Point3 outer = onCircle(shape.center, shape.radius + half, degrees);
        if (step == 0)
            outline.moveTo(outer);
        else
            outline.lineTo(outer);
        // When half the width exceeds the radius, the inner edge stays at the centre; a negative
        // radius would come out on the opposite side.
        inner.push_back(onCircle(shape.center, std::max(shape.radius - half, 0.0), degrees));
    }
    // The inner edge is walked backwards, so the outline goes out along one side and returns along
    // the other without crossing itself.
    for (auto point = inner.rbegin(); point != inner.rend(); ++point)
        outline.lineTo(*point);
    outline.close();
}

void CurveMaker::solid(const DbObject& entity, std::vector<Curve>& curves) const
{
    const Point3 first = entity.point(10).value_or(Point3{});
    const Point3 second = entity.point(11).value_or(first);
    const Point3 third = entity.point(12).value_or(first);
    // Without a fourth corner the third is used twice, which leaves a triangle.
    const Point3 fourth = entity.point(13).value_or(third);
    Curve& outline = curves.emplace_back();
    outline.kind = Curve::Kind::Fill;
    // The first corner's height serves for the whole shape; the corners are flattened to z 0 in
    // that plane.
    outline.plane = GeometryWalker::objectAxes(normalOf(entity), first.z);
    // The corners go 1, 2, 4, 3 around the outline.
    const auto flat = [](const Point3& p) { return Point3{p.x, p.y, 0}; };
    outline.moveTo(flat(first));
    outline.lineTo(flat(second));
    outline.lineTo(flat(fourth));
    outline.lineTo(flat(third));
    outline.close();
}

void CurveMaker::face(const DbObject& entity, std::vector<Curve>& curves) const
{
    std::vector<Point3> corners;
    // A missing corner repeats the one stored before it, so a face with three corners ends in an
    // edge of no length. The corners are used as stored, without object axes.
    for (int code = 10; code <= 13; ++code)
        corners.push_back(entity.point(code).value_or(entity.point(code - 1).value_or(Point3{})));
    const long long hidden = entity.integer(70).value_or(0);
    Curve& edges = curves.emplace_back();
    for (std::size_t edge = 0; edge < 4; ++edge) {
        // Bit 0 hides the edge from the first corner to the second, and bit 3 (value 8) the one
        // from the fourth back to the first. Each visible edge starts with its own move, since the
        // one before may be hidden.
        if (hidden & (1LL << edge))
            continue;
        edges.moveTo(corners[edge]);
        edges.lineTo(corners[(edge + 1) % 4]);
    }
}

void CurveMaker::leader(const DbObject& entity, std::vector<Curve>& curves) const
{
    const std::vector<Point3> points = listedPoints(entity, 10, "AcDbLeader");
    if (points.size() < 2)
        return;
    strokeThrough(points, curves);
    const Point3 along = points[0] - points[1];
    const double length = std::hypot(along.x, along.y);
    // The arrowhead is drawn unless code 71 is stored as 0. A first segment without length in x
    // and y gives no direction to point it.
    if (entity.integer(71).value_or(1) == 0 || !(length > 0.0))
        return;
    // A closed arrowhead at the first vertex, one arrow size long and a third as wide.
    const Point3 direction = along * (1.0 / length);
    const Point3 side{-direction.y, direction.x, 0};
    // The arrow points from the second vertex to the first. With the tip at (0, 0), the second
    // vertex at (10, 0) and size 0.18, the base is at (0.18, 0) and its corners 0.03 to either
    // side.
    const Point3 base = points[0] - direction * m_arrowSize;
    Curve& arrow = curves.emplace_back();
    arrow.kind = Curve::Kind::Fill;
    arrow.moveTo(points[0]);
    arrow.lineTo(base + side * (m_arrowSize / 6));
    arrow.lineTo(base - side * (m_arrowSize / 6));
    arrow.close();
}

void CurveMaker::spline(const DbObject& entity, std::vector<Curve>& curves) const
{
    constexpr std::string_view kSpline = "AcDbSpline";
    const std::vector<Point3> controlPoints = listedPoints(entity, 10, kSpline);
    // Control points come first; the fit points and end tangents are used only when there are
    // none. Either way the spline checks its own data and returns no points when it makes no
    // curve.
    const std::vector<Point3> points =
        (controlPoints.empty()
             ? BSpline::throughFitPoints(listedPoints(entity, 11, kSpline), entity.point(12, kSpline),
                                         entity.point(13, kSpline))
             : BSpline(BSpline::degreeOf(entity.integer(71, kSpline).value_or(3)), listedReals(entity, 40, kSpline),
                       controlPoints, listedReals(entity, 41, kSpline)))
            .points();
    // Also guards strokeThrough, which needs a first point.
    if (points.size() >= 2)
        strokeThrough(points, curves);
}

void CurveMaker::viewport(const DbObject& entity, std::vector<Curve>& curves) const
{
    // Viewport 1 is the sheet's own view, which has no frame.
    if (entity.integer(69).value_or(0) == 1)
        return;
    const Point3 center = entity.point(10).value_or(Point3{});
    // The stored width and height are full sizes around the centre; a missing one counts as 0.
    const double halfWidth = entity.real(40).value_or(0.0) / 2;
    const double halfHeight = entity.real(41).value_or(0.0) / 2;
    Curve& frame = curves.emplace_back();
    frame.moveTo({center.x - halfWidth, center.y - halfHeight, center.z});
    frame.lineTo({center.x + halfWidth, center.y - halfHeight, center.z});
    frame.lineTo({center.x + halfWidth, center.y + halfHeight, center.z});
    frame.lineTo({center.x - halfWidth, center.y + halfHeight, center.z});
    frame.close();
}

// Collects all loops in one filled curve, each closed before the next begins. The pen refers to
// `boundary`, so it may be moved into the result only after the last loop.
void CurveMaker::hatch(const DbObject& entity, std::vector<Curve>& curves) const
{
    constexpr long long kPolylinePath = 2;
    Curve boundary;
    boundary.kind = Curve::Kind::Fill;
    boundary.plane = GeometryWalker::objectAxes(normalOf(entity), entity.point(10).value_or(Point3{}).z);
    LoopPen pen(boundary);
    PairCursor cursor(entity);
    if (!cursor.seek(91))
        return;
    const long long loops = cursor.integer(91);
    // Each loop starts at its flags under code 92, which say how the rest is laid out: as a vertex
    // list or as separate edges. A loop count beyond the data ends at the failed seek.
    for (long long i = 0; i < loops && cursor.seek(92); ++i) {
        if (cursor.integer(92) & kPolylinePath)
            polylineLoop(cursor, pen);
        else
            edgeLoop(cursor, pen);
        pen.close();
    }
    if (!boundary.steps.empty())
        curves.push_back(std::move(boundary));
}

void CurveMaker::image(const DbObject& entity, std::vector<Curve>& curves) const
{
    const Point3 origin = entity.point(10).value_or(Point3{});
    const Point3 u = entity.point(11).value_or(Point3{1, 0, 0});
    const Point3 v = entity.point(12).value_or(Point3{0, 1, 0});
    const Point3 size = entity.point(13).value_or(Point3{1, 1, 0});
    // Pixel rows run down from the top edge: u along a row, v up the picture.
    Curve& frame = curves.emplace_back();
    // `u` and `v` span one pixel each and the size counts pixels, so the frame can be given in
    // pixels. With v (0, 0.1, 0), a height of 50 and the origin at (0, 0), the plane starts at (0,
    // 5), the top left corner, and pixel row 50 falls back on the origin.
    frame.plane = {u, v * -1.0, {0, 0, 1}, origin + v * size.y};
    frame.moveTo({0, 0, 0});
    frame.lineTo({size.x, 0, 0});
    frame.lineTo({size.x, size.y, 0});
    frame.lineTo({0, size.y, 0});
    frame.close();
}

} // namespace kelto::drawkit
