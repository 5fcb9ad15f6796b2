// Splines are drawn and measured along their curve, as ezdxf, an outside
// DXF library, evaluates the same spline; data that makes no curve is
// neither drawn nor measured, and no spline is drawn with more segments
// than the named bound.
#include "DrawkitFixtures.h"
#include "EzdxfCheck.h"

#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/db/DrawingError.h"
#include "platform/drawkit/geometry/BSpline.h"
#include "platform/drawkit/geometry/CurveMaker.h"
#include "platform/drawkit/geometry/EntityExtents.h"
#include "testing/TableRow.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <utility>

namespace kelto::drawkit::test {

// Rows of spline data print their names.
using kelto::testing::operator<<;

namespace {

using kelto::testing::CaseName;

// ezdxf flattens to a ten-thousandth, as it estimates its chords' distance
// from the curve (an estimate that falls short by a few times at turns);
// our points lie on the curve itself.
constexpr double kOnTheCurve = 0.002;
// How far ezdxf's points may lie from our chords: a tenth of a percent of
// the samples' size.
constexpr double kOnTheChords = 0.1;

// Projects p onto the line through a and b and holds the result between the two ends. For p (5, 3)
// and a segment from (0, 0) to (4, 0) the share is 20 / 16 = 1.25, held to 1, so the distance is
// taken to b: the root of 1 + 9, about 3.16.
double distanceToSegment(const Point3& p, const Point3& a, const Point3& b)
{
    const Point3 along = b - a;
    const double length = along.x * along.x + along.y * along.y + along.z * along.z;
    const Point3 from = p - a;
    // When a and b are the same point, the share is 0 and the distance is the one to a, with no
    // division by zero.
    const double share =
        length > 0.0 ? std::clamp((from.x * along.x + from.y * along.y + from.z * along.z) / length, 0.0, 1.0) : 0.0;
    const Point3 off = p - (a + along * share);
    return std::sqrt(off.x * off.x + off.y * off.y + off.z * off.z);
}

double distanceToPolyline(const Point3& p, const std::vector<Point3>& polyline)
{
    // A polyline of fewer than two points has no segment, and the distance stays infinite. A check
    // that it is small then fails instead of passing by accident.
    double nearest = std::numeric_limits<double>::infinity();
    for (std::size_t i = 1; i < polyline.size(); ++i)
        nearest = std::min(nearest, distanceToSegment(p, polyline[i - 1], polyline[i]));
    return nearest;
}

// Gives the points of a drawing result that should be one unbroken stroke. No curve at all, or
// more than one, gives an empty list, which the size checks of the callers turn into a failure.
std::vector<Point3> strokePoints(const std::vector<Curve>& curves)
{
    std::vector<Point3> points;
    if (curves.size() != 1)
        return points;
    for (const CurveStep& step : curves.front().steps)
        points.push_back(step.point);
    return points;
}

class SplineAsEzdxfSeesIt : public ::testing::TestWithParam<SplineData> {};

// The same spline is taken down two paths: written to a file that ezdxf reads and flattens, and
// drawn directly by CurveMaker from the drawing in memory. The two sets of points and their
// bounding boxes are then compared.
TEST_P(SplineAsEzdxfSeesIt, DrawnAndMeasuredAlongTheSameCurve)
{
    auto drawing = Database::createNew("AC1018");
    const ObjectId id = drawing->appendEntity(drawing->modelSpace(), splinePairs(GetParam()));
    kelto::testing::TempDir folder;
    const std::string path = folder.file("spline.dxf");
    DrawingError error;
    ASSERT_TRUE(drawing->writeFile(path, &error)) << error.message;

    std::ostringstream handle;
    // The helper's output names each point's owner by handle, so ours is spelled the same way, in
    // upper-case hexadecimal, to pick out this spline's points.
    handle << std::uppercase << std::hex << drawing->object(id)->handle();
    std::vector<Point3> theirs;
    for (const std::string& line : linesOf(ezdxfCheck({"splines", path}))) {
        std::istringstream fields(line);
        std::string owner;
        Point3 point;
        // A line that is not a handle and three numbers, such as an error message, ends the test
        // and is shown.
        ASSERT_TRUE(fields >> owner >> point.x >> point.y >> point.z) << line;
        if (owner == handle.str())
            theirs.push_back(point);
    }
    ASSERT_GE(theirs.size(), 2u);

    const std::vector<Point3> ours = strokePoints(CurveMaker(*drawing).of(*drawing->object(id)));
    ASSERT_GE(ours.size(), 2u);
    // The comparison has to run both ways. This loop finds points of ours that leave the curve,
    // but a stroke that covered only half of it would pass; the loop after it catches that, since
    // ezdxf's points on the missing half would be far from our chords.
    for (const Point3& point : ours)
        EXPECT_LT(distanceToPolyline(point, theirs), kOnTheCurve) << point.x << ", " << point.y;
    for (const Point3& point : theirs)
        EXPECT_LT(distanceToPolyline(point, ours), kOnTheChords) << point.x << ", " << point.y;

    // ezdxf's box is gathered from its flattened points, which may fall a little short of the true
    // extremes, hence the wider of the two tolerances below. Only x and y are compared.
    Extents theirBox;
    for (const Point3& point : theirs)
        theirBox.add(point);
    const Extents box = EntityExtents(*drawing).of(id);
    ASSERT_FALSE(box.isEmpty());
    EXPECT_NEAR(box.minimum().x, theirBox.minimum().x, kOnTheChords);
    EXPECT_NEAR(box.minimum().y, theirBox.minimum().y, kOnTheChords);
    EXPECT_NEAR(box.maximum().x, theirBox.maximum().x, kOnTheChords);
    EXPECT_NEAR(box.maximum().y, theirBox.maximum().y, kOnTheChords);
}

INSTANTIATE_TEST_SUITE_P(Samples, SplineAsEzdxfSeesIt, ::testing::ValuesIn(sampleSplines()), CaseName());
INSTANTIATE_TEST_SUITE_P(FitPoints, SplineAsEzdxfSeesIt, ::testing::ValuesIn(fitPointSplines()), CaseName());

// A solid hatch bounded by the spline as an edge, closed by a line from
// its end back to its start.
std::vector<GroupPair> hatchAlong(const SplineData& spline, const Point3& start, const Point3& end)
{
    // The hatch has one boundary path of two edges (93). The first edge is a spline (72 is 4), and
    // its degree, flags and counts must come before the numbers they describe. Code 73 says
    // whether weights follow, so it has to agree with the 42 pairs written below.
    std::vector<GroupPair> pairs = {{0, "HATCH"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbHatch"},
                                    {10, "0"},    {20, "0"},           {30, "0"}, {210, "0"},
                                    {220, "0"},   {230, "1"},          {2, "SOLID"}, {70, "1"},
                                    {71, "0"},    {91, "1"},           {92, "0"}, {93, "2"},
                                    {72, "4"},    {94, std::to_string(spline.degree)},
                                    {73, spline.weights.empty() ? "0" : "1"}, {74, spline.closed ? "1" : "0"},
                                    {95, std::to_string(spline.knots.size())},
                                    {96, std::to_string(spline.controlPoints.size())}};
    // All knots come before the first control point, in the order the counts in 95 and 96 announce
    // them.
    for (double knot : spline.knots)
        pairs.emplace_back(40, std::to_string(knot));
    for (std::size_t i = 0; i < spline.controlPoints.size(); ++i) {
        pairs.emplace_back(10, std::to_string(spline.controlPoints[i].x));
        pairs.emplace_back(20, std::to_string(spline.controlPoints[i].y));
        // A weight directly follows the point it belongs to. An edge lies in the hatch's plane, so
        // points are written without z.
        if (!spline.weights.empty())
            pairs.emplace_back(42, std::to_string(spline.weights[i]));
    }
    // The second edge is a line (72 is 1) running from the spline's end to its start, which closes
    // the path. The pairs after it end the boundary and give the hatch no seed points.
    pairs.insert(pairs.end(), {{72, "1"},
                               {10, std::to_string(end.x)},
                               {20, std::to_string(end.y)},
                               {11, std::to_string(start.x)},
                               {21, std::to_string(start.y)},
                               {97, "0"},
                               {75, "0"},
                               {76, "1"},
                               {98, "0"}});
    return pairs;
}

class SplineHatchEdge : public ::testing::TestWithParam<SplineData> {};

// The closing line joins two points of the curve, so it can't reach outside the spline's box, and
// the hatch must therefore have the same box as the spline alone.
TEST_P(SplineHatchEdge, BoundsTheHatchAsTheSplineBoundsItself)
{
    auto drawing = Database::createNew("AC1018");
    const ObjectId spline = drawing->appendEntity(drawing->modelSpace(), splinePairs(GetParam()));
    const std::vector<Point3> curve = strokePoints(CurveMaker(*drawing).of(*drawing->object(spline)));
    ASSERT_GE(curve.size(), 2u);
    const ObjectId hatch =
        drawing->appendEntity(drawing->modelSpace(), hatchAlong(GetParam(), curve.front(), curve.back()));
    EntityExtents extents(*drawing);
    const Extents splineBox = extents.of(spline);
    const Extents hatchBox = extents.of(hatch);
    ASSERT_FALSE(hatchBox.isEmpty());
    // The edge's numbers are written to six places.
    EXPECT_NEAR(hatchBox.minimum().x, splineBox.minimum().x, 1e-4);
    EXPECT_NEAR(hatchBox.minimum().y, splineBox.minimum().y, 1e-4);
    EXPECT_NEAR(hatchBox.maximum().x, splineBox.maximum().x, 1e-4);
    EXPECT_NEAR(hatchBox.maximum().y, splineBox.maximum().y, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Samples, SplineHatchEdge, ::testing::ValuesIn(sampleSplines()), CaseName());

// Copies the first sample and lets the caller spoil one thing in it. That sample is drawn properly
// in the tests above, so when the changed copy gives no curve, the change is the reason.
SplineData plainCubicWith(const std::function<void(SplineData&)>& change)
{
    SplineData spline = sampleSplines().front();
    change(spline);
    return spline;
}

SplineData fitPointsWith(const std::function<void(SplineData&)>& change)
{
    SplineData spline = fitPointSplines().front();
    change(spline);
    return spline;
}

// Rows of bad data: degrees out of range, knots that are missing, falling, all equal or not
// numbers, weights of zero, and points that are not finite or become so during the calculation.
// Each change also sets a name, since the names tell the test cases apart.
const SplineData kNoCurve[] = {
    plainCubicWith([](SplineData& s) { s.name = "DegreeZero"; s.degree = 0; }),
    plainCubicWith([](SplineData& s) { s.name = "DegreeBeyondTheHighest"; s.degree = BSpline::kHighestDegree + 1; }),
    plainCubicWith([](SplineData& s) { s.name = "DegreeOfAHugeNumber"; s.degree = std::numeric_limits<int>::max(); }),
    plainCubicWith([](SplineData& s) { s.name = "AKnotShort"; s.knots.pop_back(); }),
    plainCubicWith([](SplineData& s) { s.name = "KnotsFallingBack"; s.knots[4] = -1; }),
    plainCubicWith([](SplineData& s) { s.name = "AllKnotsAlike"; s.knots.assign(s.knots.size(), 1.0); }),
    plainCubicWith([](SplineData& s) { s.name = "KnotNotANumber"; s.knots[4] = std::nan(""); }),
    plainCubicWith([](SplineData& s) { s.name = "WeightOfZero"; s.weights = {1, 1, 0, 1, 1}; }),
    plainCubicWith([](SplineData& s) { s.name = "ControlPointAtInfinity"; s.controlPoints[2].y = HUGE_VAL; }),
    plainCubicWith([](SplineData& s) {
        s.name = "FewerControlPointsThanTheDegreeNeeds";
        s.controlPoints.resize(3);
        // Seven knots are the right number for three points of a cubic (3 + 3 + 1), so the knot
        // count is in order and only the lack of a fourth control point is left to be noticed.
        s.knots = {0, 0, 0, 0, 1, 1, 1};
    }),
    plainCubicWith([](SplineData& s) {
        s.name = "WeightedPointsBeyondTheLargestNumber";
        // The coordinate itself is finite and so is the weight, but 4 times the largest double is
        // infinite. Checking the input numbers one by one would not find this.
        s.controlPoints[2].y = std::numeric_limits<double>::max();
        s.weights = {1, 1, 4, 1, 1};
    }),
    fitPointsWith([](SplineData& s) { s.name = "OneFitPoint"; s.fitPoints.resize(1); }),
    fitPointsWith([](SplineData& s) { s.name = "FitPointsAllAlike"; s.fitPoints.assign(4, {5, 5, 0}); }),
    fitPointsWith([](SplineData& s) { s.name = "FitPointNotANumber"; s.fitPoints[2].x = std::nan(""); }),
    fitPointsWith([](SplineData& s) { s.name = "FitPointsBeyondTheLargestNumber"; s.fitPoints[1].y = HUGE_VAL; }),
    fitPointsWith([](SplineData& s) {
        s.name = "ChordsBeyondTheLargestNumber";
        // Both fit points are finite, yet the step from one to the other is twice the largest
        // double and overflows to infinity.
        s.fitPoints[1].y = std::numeric_limits<double>::max();
        s.fitPoints[2].y = -std::numeric_limits<double>::max();
    }),
};

class SplineWithoutACurve : public ::testing::TestWithParam<SplineData> {};

// Drawing and measuring must agree on bad data: no curve from CurveMaker and an empty box from
// EntityExtents, so the entity can't stretch the extents of a drawing in which nothing is seen of
// it.
TEST_P(SplineWithoutACurve, IsNeitherDrawnNorMeasured)
{
    auto drawing = Database::createNew("AC1018");
    const ObjectId id = drawing->appendEntity(drawing->modelSpace(), splinePairs(GetParam()));
    EXPECT_TRUE(CurveMaker(*drawing).of(*drawing->object(id)).empty());
    EXPECT_TRUE(EntityExtents(*drawing).of(id).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Data, SplineWithoutACurve, ::testing::ValuesIn(kNoCurve), CaseName());

TEST(SplineSegments, AreBoundedHoweverManySpans)
{
    for (const int degree : {1, 3}) {
        SplineData spline;
        spline.name = "Zigzag";
        spline.degree = degree;
        // Three times as many control points as allowed segments, so even one segment for each
        // span would go far beyond the bound, for both degrees.
        const int count = 3 * BSpline::kMostSegments;
        for (int i = 0; i < count; ++i)
            spline.controlPoints.push_back({static_cast<double>(i), static_cast<double>(i % 2), 0});
        // The knots are held at both ends and rise by 1 between them. With 6 points and degree 1
        // they would be 0, 0, 1, 2, 3, 4, 5, 5, which is 6 + 1 + 1 of them. The repeated end knots
        // make the curve start at the first control point and end at the last.
        for (int i = 0; i < count + degree + 1; ++i)
            spline.knots.push_back(std::clamp(i - degree, 0, count - degree));
        auto drawing = Database::createNew("AC1018");
        const ObjectId id = drawing->appendEntity(drawing->modelSpace(), splinePairs(spline));
        const std::vector<Point3> points = strokePoints(CurveMaker(*drawing).of(*drawing->object(id)));
        ASSERT_GE(points.size(), 2u) << degree;
        // A stroke of n segments has n + 1 points.
        EXPECT_LE(points.size(), static_cast<std::size_t>(BSpline::kMostSegments) + 1) << degree;
        // The whole curve is drawn, from its first control point to its last.
        EXPECT_DOUBLE_EQ(points.front().x, 0.0) << degree;
        // The x of a control point is its index, so the last one lies at count - 1. Stopping early
        // once the bound is reached would fail here.
        EXPECT_DOUBLE_EQ(points.back().x, count - 1.0) << degree;
    }
}

// The direction in which a stroke leaves its point `index`, and in which
// it arrives there.
std::pair<Point3, Point3> directionsAt(const std::vector<Point3>& points, std::size_t index)
{
    // The point at the index needs a neighbour on both sides, and both must lie apart from it, or
    // the length divided by is zero.
    const auto unit = [](const Point3& v) { return v * (1.0 / std::hypot(v.x, v.y, v.z)); };
    return {unit(points[index + 1] - points[index]), unit(points[index] - points[index - 1])};
}

// A smooth curve through the fit points, with no corner at any of them.
TEST(SplineThroughFitPoints, IsDrawnSmoothlyThroughEachOfThem)
{
    const SplineData& spline = fitPointSplines().front();
    auto drawing = Database::createNew("AC1018");
    const ObjectId id = drawing->appendEntity(drawing->modelSpace(), splinePairs(spline));
    const std::vector<Point3> points = strokePoints(CurveMaker(*drawing).of(*drawing->object(id)));
    // Joining the fit points by straight lines would give just as many points as there are fit
    // points; a smooth curve needs more in between.
    ASSERT_GT(points.size(), spline.fitPoints.size());
    for (const Point3& fit : spline.fitPoints) {
        const auto nearest = std::min_element(points.begin(), points.end(), [&](const Point3& a, const Point3& b) {
            return std::hypot(a.x - fit.x, a.y - fit.y) < std::hypot(b.x - fit.x, b.y - fit.y);
        });
        // The fit point must itself be one of the stroke's points, not merely lie near a chord;
        // the tolerance covers rounding only.
        ASSERT_LT(std::hypot(nearest->x - fit.x, nearest->y - fit.y), 1e-9) << fit.x;
        const auto index = static_cast<std::size_t>(nearest - points.begin());
        // The first and last points have only one neighbour, so there is no turn to measure.
        if (index == 0 || index + 1 == points.size())
            continue;
        // For unit vectors the sum of products below is the cosine of the turn. Straight on gives
        // 1 and a right angle 0; the limit of 30 degrees is about 0.87.
        const auto [leaving, arriving] = directionsAt(points, index);
        // Chords of a few degrees' turn each, as on any other point, where
        // straight steps turn by a right angle or more here.
        EXPECT_GT(leaving.x * arriving.x + leaving.y * arriving.y, std::cos(30 * M_PI / 180)) << fit.x;
    }
}

// A fit point given twice in a row is one point of the curve.
TEST(SplineThroughFitPoints, ARepeatedFitPointAddsNothing)
{
    SplineData repeated = fitPointSplines().front();
    // Doubles the third fit point in place: a, b, c, d becomes a, b, c, c, d.
    repeated.fitPoints.insert(repeated.fitPoints.begin() + 2, repeated.fitPoints[2]);
    auto drawing = Database::createNew("AC1018");
    const ObjectId once = drawing->appendEntity(drawing->modelSpace(), splinePairs(fitPointSplines().front()));
    const ObjectId twice = drawing->appendEntity(drawing->modelSpace(), splinePairs(repeated));
    const std::vector<Point3> expected = strokePoints(CurveMaker(*drawing).of(*drawing->object(once)));
    const std::vector<Point3> drawn = strokePoints(CurveMaker(*drawing).of(*drawing->object(twice)));
    // The sizes must agree before the points are compared one by one, since the loop uses one
    // index for both lists.
    ASSERT_EQ(drawn.size(), expected.size());
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_DOUBLE_EQ(drawn[i].x, expected[i].x) << i;
        EXPECT_DOUBLE_EQ(drawn[i].y, expected[i].y) << i;
    }
}

} // namespace
} // namespace kelto::drawkit::test
