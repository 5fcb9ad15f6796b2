#pragma once
#include "platform/drawkit/geometry/Point3.h"

#include <optional>
#include <vector>

namespace kelto::drawkit {

// A B-spline, rational or not, from its degree, knots, control points and
// weights as a drawing stores them, turned into points along it for
// drawing and measuring. A closed spline stores its first control points
// again at its end, so it needs nothing of its own. A drawing is outside
// input: data that makes no curve (too few control points, a knot count
// that does not fit them, knots that fall back, weights not above zero,
// numbers that are not finite) gives no points, and the number of points
// is bounded whatever the knots.
class BSpline {
public:
    // Well beyond the degrees drawing programs make; each point costs the
    // square of the degree.
    static constexpr int kHighestDegree = 25;
    // Points on each span between two knots: the chords of a span that
    // turns a quarter of a circle stay within 0.03 % of its radius.
    static constexpr int kStepsPerSpan = 32;
    // The most segments a spline is drawn with, however many spans it has.
    static constexpr int kMostSegments = 4096;

    // A degree as a drawing stores it, kept out of the int's range: one
    // beyond the highest stays one that makes no curve.
    static int degreeOf(long long stored);

    // The cubic that drawing programs make of a spline kept only by the
    // points it passes through: global interpolation of the fit points at
    // chord-length parameters, its ends leaving along the tangents given.
    // A missing end tangent is estimated from the fit points nearest that
    // end (Akima's five-point rule); either tangent is as long as the fit
    // points' chords together. A fit point that repeats the one before it
    // adds nothing; fewer than two distinct points, or numbers that are not
    // finite, make no curve.
    static BSpline throughFitPoints(const std::vector<Point3>& fitPoints, std::optional<Point3> startTangent,
                                    std::optional<Point3> endTangent);

    // Weights are used when there is one for each control point.
    BSpline(int degree, std::vector<double> knots, std::vector<Point3> controlPoints, std::vector<double> weights);

    // Points along the curve from its start to its end, the ends of the
    // drawn spans among them; empty when the data makes no curve.
    std::vector<Point3> points() const;

private:
    bool makesCurve() const;
    // The curve's point at `t`, within span `span` (knots[span] <= t <= knots[span + 1]).
    Point3 at(std::size_t span, double t) const;

    int m_degree;
    std::vector<double> m_knots;
    std::vector<Point3> m_controlPoints;
    std::vector<double> m_weights;
};

} // namespace kelto::drawkit
