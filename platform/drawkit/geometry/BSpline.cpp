#include "platform/drawkit/geometry/BSpline.h"

#include <algorithm>
#include <cmath>

namespace kelto::drawkit {

namespace {

// A control point scaled by its weight, with the weight: what a rational
// curve mixes before dividing by the mixed weight.
struct Weighted {
    Point3 point;
    double weight;
};

} // namespace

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
