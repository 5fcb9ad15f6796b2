#include "platform/drawkit/geometry/BSpline.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kelto::drawkit {

namespace {

// A control point scaled by its weight, with the weight: what a rational
// curve mixes before dividing by the mixed weight.
struct Weighted {
    Point3 point;
    double weight;
};

Point3 unit(const Point3& v)
{
    return v * (1.0 / length(v));
}

// Splines through fit points are cubic whatever degree they store.
constexpr int kFitDegree = 3;

// The values at `t` of the four cubic basis functions that do not vanish
// on span `span` (knots[span] <= t < knots[span + 1]), the first of them
// that of control point span - 3.
std::array<double, kFitDegree + 1> cubicBasisAt(const std::vector<double>& knots, std::size_t span, double t)
{
    std::array<double, kFitDegree + 1> values{1.0};
    std::array<double, kFitDegree + 1> left{};
    std::array<double, kFitDegree + 1> right{};
    for (int j = 1; j <= kFitDegree; ++j) {
        left[j] = t - knots[span + 1 - j];
        right[j] = knots[span + j] - t;
        double carried = 0.0;
        for (int r = 0; r < j; ++r) {
            const double share = values[r] / (right[r + 1] + left[j - r]);
            values[r] = carried + right[r + 1] * share;
            carried = left[j - r] * share;
        }
        values[j] = carried;
    }
    return values;
}

// Akima's estimate of the direction in which a curve through fit points
// leaves the first of them, from the first two chords and two more that
// continue them linearly before the start; the first chord's direction
// where the estimate vanishes.
Point3 leavingDirection(const Point3& firstChord, const Point3& secondChord)
{
    const Point3 before = firstChord * 2.0 - secondChord;
    const Point3 beforeThat = before * 2.0 - firstChord;
    const double turnBefore = length(cross(beforeThat, before));
    const double turnAfter = length(cross(firstChord, secondChord));
    const double share = turnBefore + turnAfter > 0.0 ? turnBefore / (turnBefore + turnAfter) : 0.5;
    const Point3 direction = before * (1.0 - share) + firstChord * share;
    const double size = length(direction);
    return size > 0.0 ? direction * (1.0 / size) : unit(firstChord);
}

// A tangent a drawing gives as a direction of unit length; none when it
// has no direction.
std::optional<Point3> unitDirection(const std::optional<Point3>& tangent)
{
    if (!tangent)
        return std::nullopt;
    const double size = length(*tangent);
    if (!std::isfinite(size) || !(size > 0.0))
        return std::nullopt;
    return unit(*tangent);
}

} // namespace

BSpline BSpline::throughFitPoints(const std::vector<Point3>& fitPoints, std::optional<Point3> startTangent,
                                  std::optional<Point3> endTangent)
{
    std::vector<Point3> points;
    std::vector<double> along;  // the chords' lengths up to each point
    for (const Point3& point : fitPoints) {
        if (!finite(point))
            return BSpline(kFitDegree, {}, {}, {});
        if (points.empty()) {
            along.push_back(0.0);
        } else {
            const double chord = length(point - points.back());
            if (!(chord > 0.0))
                continue;
            along.push_back(along.back() + chord);
        }
        points.push_back(point);
    }
    if (points.size() < 2 || !std::isfinite(along.back()))
        return BSpline(kFitDegree, {}, {}, {});
    const std::size_t last = points.size() - 1;
    const double total = along.back();

    // The end is left as the start of the fit points in reverse.
    const Point3 leaving = unitDirection(startTangent)
                               .value_or(last < 2 ? unit(points[1] - points[0])
                                                  : leavingDirection(points[1] - points[0], points[2] - points[1]));
    const Point3 arriving =
        unitDirection(endTangent)
            .value_or(last < 2 ? unit(points[last] - points[last - 1])
                               : leavingDirection(points[last - 1] - points[last], points[last - 2] - points[last - 1]) *
                                     -1.0);

    // Clamped knots with the inner fit points' parameters as the inner
    // knots: one control point more than fit points at each end, set by
    // the end tangent.
    std::vector<double> knots(kFitDegree + 1, 0.0);
    for (std::size_t k = 1; k < last; ++k)
        knots.push_back(along[k] / total);
    knots.insert(knots.end(), kFitDegree + 1, 1.0);
    std::vector<Point3> controlPoints(points.size() + 2);
    controlPoints.front() = points.front();
    controlPoints[1] = points.front() + leaving * (total * knots[kFitDegree + 1] / kFitDegree);
    controlPoints[last + 1] = points.back() - arriving * (total * (1.0 - knots[last + 2]) / kFitDegree);
    controlPoints.back() = points.back();

    // Each inner fit point k lies on the curve at its knot, where control
    // points k, k + 1 and k + 2 shape it: a tridiagonal system in control
    // points 2..last, solved by elimination down and substitution up.
    std::vector<double> below(last + 1), diagonal(last + 1), above(last + 1);
    std::vector<Point3> right(last + 1);
    for (std::size_t k = 1; k < last; ++k) {
        const auto basis = cubicBasisAt(knots, k + kFitDegree, knots[k + kFitDegree]);
        below[k] = basis[0];
        diagonal[k] = basis[1];
        above[k] = basis[2];
        right[k] = points[k];
    }
    right[1] = right[1] - controlPoints[1] * below[1];
    right[last - 1] = right[last - 1] - controlPoints[last + 1] * above[last - 1];
    for (std::size_t k = 2; k < last; ++k) {
        const double factor = below[k] / diagonal[k - 1];
        diagonal[k] -= factor * above[k - 1];
        right[k] = right[k] - right[k - 1] * factor;
    }
    for (std::size_t k = last - 1; k >= 1; --k) {
        const Point3 next = k + 1 < last ? controlPoints[k + 2] : Point3{};
        controlPoints[k + 1] = (right[k] - next * above[k]) * (1.0 / diagonal[k]);
    }
    return BSpline(kFitDegree, std::move(knots), std::move(controlPoints), {});
}

int BSpline::degreeOf(long long stored)
{
    return static_cast<int>(std::clamp<long long>(stored, 0, kHighestDegree + 1));
}

BSpline::BSpline(int degree, std::vector<double> knots, std::vector<Point3> controlPoints, std::vector<double> weights)
    : m_degree(degree)
    , m_knots(std::move(knots))
    , m_controlPoints(std::move(controlPoints))
    , m_weights(std::move(weights))
{
    if (m_weights.size() != m_controlPoints.size())
        m_weights.assign(m_controlPoints.size(), 1.0);
}

bool BSpline::makesCurve() const
{
    const std::size_t count = m_controlPoints.size();
    if (m_degree < 1 || m_degree > kHighestDegree || count <= static_cast<std::size_t>(m_degree) ||
        m_knots.size() != count + m_degree + 1)
        return false;
    if (!std::all_of(m_knots.begin(), m_knots.end(), [](double knot) { return std::isfinite(knot); }) ||
        !std::is_sorted(m_knots.begin(), m_knots.end()) || !(m_knots[count] > m_knots[m_degree]))
        return false;
    return std::all_of(m_controlPoints.begin(), m_controlPoints.end(), finite) &&
           std::all_of(m_weights.begin(), m_weights.end(), [](double w) { return std::isfinite(w) && w > 0.0; });
}

std::vector<Point3> BSpline::points() const
{
    std::vector<Point3> points;
    if (!makesCurve())
        return points;
    // The spans between distinct knots within the curve's parameter range.
    std::vector<std::size_t> spans;
    for (std::size_t span = m_degree; span < m_controlPoints.size(); ++span) {
        if (m_knots[span] < m_knots[span + 1])
            spans.push_back(span);
    }
    const std::size_t most = kMostSegments;
    const std::size_t stride = (spans.size() + most - 1) / most;
    const int steps = m_degree == 1 ? 1
                                    : static_cast<int>(std::clamp<std::size_t>(most / (spans.size() * stride),
                                                                               1, kStepsPerSpan));
    points.push_back(at(spans.front(), m_knots[spans.front()]));
    for (std::size_t first = 0; first < spans.size(); first += stride) {
        // With more spans than segments, one segment runs over `stride` spans.
        const std::size_t last = std::min(first + stride, spans.size()) - 1;
        const double from = m_knots[spans[first]];
        const double to = m_knots[spans[last] + 1];
        for (int step = 1; step <= steps; ++step) {
            const double t = from + (to - from) * step / steps;
            const auto span = std::upper_bound(spans.begin() + first, spans.begin() + last + 1, t,
                                               [this](double value, std::size_t s) { return value < m_knots[s]; });
            points.push_back(at(*(span - 1), t));
        }
    }
    return points;
}

Point3 BSpline::at(std::size_t span, double t) const
{
    // De Boor's rule on the weighted control points that shape this span.
    std::vector<Weighted> mixed;
    for (std::size_t i = span - m_degree; i <= span; ++i)
        mixed.push_back({m_controlPoints[i] * m_weights[i], m_weights[i]});
    for (int level = 1; level <= m_degree; ++level) {
        for (int j = m_degree; j >= level; --j) {
            const std::size_t i = span - m_degree + j;
            const double below = m_knots[i];
            const double above = m_knots[i + m_degree + 1 - level];
            const double share = above > below ? (t - below) / (above - below) : 0.0;
            mixed[j].point = mixed[j - 1].point * (1.0 - share) + mixed[j].point * share;
            mixed[j].weight = mixed[j - 1].weight * (1.0 - share) + mixed[j].weight * share;
        }
    }
    return mixed[m_degree].point * (1.0 / mixed[m_degree].weight);
}

} // namespace kelto::drawkit
