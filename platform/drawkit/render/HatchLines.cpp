/*
 * Fills a hatch boundary with the dashes of its pattern lines, each of which stands for a family
 * of parallel lines. For each family the boundary's box tells which line numbers can meet it;
 * those lines are cut into the stretches inside the boundary, and dashes are laid along each
 * stretch. One budget of segments is shared by all families. An unusable family or too much work
 * yields no path at all rather than a partial pattern.
 */
#include "platform/drawkit/render/HatchLines.h"

#include "platform/drawkit/geometry/Angles.h"

#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kelto::drawkit {

namespace {

constexpr double kSmallestSpacing = 1e-9;
// Lines times boundary edges: the work of finding where lines cross the boundary.
constexpr double kMostCrossingTests = 2e7;

// Direction and normal are perpendicular unit vectors, so dot products with them are distances.
// The spacing is negative when the offset points against the normal.
struct Family {
    QPointF base;
    QPointF direction;  // along the lines
    QPointF normal;     // across them
    double spacing;     // from one line to the next, along the normal
    double shift;       // along the direction, from one line to the next
    // Positive elements are drawn, negative ones are gaps and zero is a dot; an empty list means a
    // solid line.
    std::vector<double> dashes;
    double patternLength;
};

double dot(const QPointF& a, const QPointF& b)
{
    return a.x() * b.x() + a.y() * b.y();
}

// The stretches of the line through `origin` (along `direction`) that lie
// inside the polygons, odd-even, as sorted pairs of distances.
std::vector<double> insideStretches(const QList<QPolygonF>& loops, const QPointF& origin, const QPointF& direction,
                                    const QPointF& normal)
{
    std::vector<double> crossings;
    for (const QPolygonF& loop : loops) {
        // Only consecutive points form edges, so a closed loop has to repeat its first point at
        // the end.
        for (int i = 0; i + 1 < loop.size(); ++i) {
            const double a = dot(loop[i] - origin, normal);
            const double b = dot(loop[i + 1] - origin, normal);
            // A point exactly on the line counts as the positive side, so a vertex where the
            // boundary crosses is counted once. Edges along the line are skipped, which also keeps
            // a - b below from being zero.
            if ((a < 0.0) == (b < 0.0))
                continue;
            // With a = -1 and b = 3 the crossing lies a quarter of the way along the edge.
            const double share = a / (a - b);
            crossings.push_back(dot(loop[i] + (loop[i + 1] - loop[i]) * share - origin, direction));
        }
    }
    std::sort(crossings.begin(), crossings.end());
    // Crossings are used in pairs, so one left without a partner is dropped.
    if (crossings.size() % 2 != 0)
        crossings.pop_back();
    return crossings;
}

// Adds the dashes of one stretch; false when the budget runs out.
bool addDashes(QPainterPath& path, const Family& family, const QPointF& origin, double from, double to,
               std::size_t& left)
{
    const auto segment = [&](double a, double b) {
        if (left == 0)
            return false;
        --left;
        path.moveTo(origin + family.direction * a);
        path.lineTo(origin + family.direction * b);
        return true;
    };
    if (family.dashes.empty())
        return segment(from, to);
    // The pattern starts at the line's origin and repeats both ways.
    double at = std::floor(from / family.patternLength) * family.patternLength;
    // Counts the repeats before walking them, so a tiny pattern on a long stretch is refused at
    // once. The negated comparison also refuses NaN.
    if (!((to - at) / family.patternLength <= static_cast<double>(left)))
        return false;
    while (at < to) {
        for (double element : family.dashes) {
            const double start = at;
            at += std::fabs(element);
            // Gaps only advance the position. With dashes 2, -1 and a stretch from 4 to 10, the
            // walk starts at 3 and draws 4 to 5, 6 to 8 and 9 to 10.
            if (element < 0.0 || at < from || start > to)
                continue;
            if (!segment(std::max(start, from), std::min(element == 0.0 ? start : at, to)))
                return false;
        }
    }
    return true;
}

std::optional<Family> familyOf(const HatchShape::PatternLine& line)
{
    const double angle = line.angleDegrees * kPi / 180.0;
    Family family;
    family.base = line.base;
    family.direction = QPointF(std::cos(angle), std::sin(angle));
    family.normal = QPointF(-family.direction.y(), family.direction.x());
    // Splits the offset into a step across the lines and one along them: at angle 0 an offset of
    // (1, 2) gives spacing 2 and shift 1.
    family.spacing = dot(line.offset, family.normal);
    family.shift = dot(line.offset, family.direction);
    family.dashes = line.dashes;
    family.patternLength = 0.0;
    for (double element : line.dashes)
        family.patternLength += std::fabs(element);
    // The spacing is a divisor later, so values near zero are refused along with those that are
    // not finite.
    if (!std::isfinite(family.spacing) || std::fabs(family.spacing) < kSmallestSpacing ||
        !std::isfinite(family.patternLength) || !std::isfinite(family.shift) || !std::isfinite(angle))
        return std::nullopt;
    // Dashes that are all zero have no length to repeat by and would lead to a division by zero,
    // so the line is drawn solid.
    if (family.patternLength <= 0.0)
        family.dashes.clear();
    return family;
}

} // namespace

std::optional<QPainterPath> hatchLines(const HatchShape& hatch, std::size_t mostSegments)
{
    const QList<QPolygonF> loops = hatch.boundary.toSubpathPolygons();
    double edges = 0.0;
    for (const QPolygonF& loop : loops)
        edges += loop.size();
    // This box encloses the curves' control points and may be larger than the boundary; the extra
    // lines simply find no crossings.
    const QRectF box = hatch.boundary.controlPointRect();
    QPainterPath path;
    std::size_t left = mostSegments;
    for (const HatchShape::PatternLine& line : hatch.lines) {
        const std::optional<Family> family = familyOf(line);
        if (!family)
            return std::nullopt;
        double low = 0.0;
        double high = 0.0;
        bool first = true;
        for (const QPointF& corner : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()}) {
            const double across = dot(corner - family->base, family->normal) / family->spacing;
            low = first ? across : std::min(low, across);
            high = first ? across : std::max(high, across);
            first = false;
        }
        // Checked before any line is cut, so that a dense pattern or a boundary with very many
        // edges is given up early.
        if (!std::isfinite(low) || !std::isfinite(high) || high - low > static_cast<double>(left) ||
            (high - low) * edges > kMostCrossingTests)
            return std::nullopt;
        for (double k = std::floor(low); k <= std::ceil(high); k += 1.0) {
            // Computed from k each time rather than summed up, so rounding errors do not grow from
            // line to line.
            const QPointF origin = family->base + family->normal * (k * family->spacing) +
                                   family->direction * (k * family->shift);
            const std::vector<double> stretches = insideStretches(loops, origin, family->direction, family->normal);
            for (std::size_t i = 0; i + 1 < stretches.size(); i += 2) {
                if (!addDashes(path, *family, origin, stretches[i], stretches[i + 1], left))
                    return std::nullopt;
            }
        }
    }
    // A hatch without pattern lines gives an empty path, which differs from the empty optional of
    // a refusal.
    return path;
}

} // namespace kelto::drawkit
