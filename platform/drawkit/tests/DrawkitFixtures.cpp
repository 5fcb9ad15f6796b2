/*
 * Gives the drawing tests their fixture paths, file contents, lookups and sample splines. The
 * samples are plain SplineData, built on the first call and then returned by reference, so callers
 * share them. One set is defined by knots and control points, the other by fit points alone, and
 * splinePairs turns either kind into the group pairs of a SPLINE entity.
 */
#include "DrawkitFixtures.h"

#include "platform/drawkit/db/BlockReference.h"
#include "platform/drawkit/db/Database.h"
#include "testing/TempDir.h"
#include "testing/TestPaths.h"

#include <cmath>
#include <sstream>

namespace kelto::drawkit::test {

std::string fixturePath(const std::string& name)
{
    return kelto::testing::sourceDir() + "/platform/drawkit/tests/fixtures/" + name;
}

std::string dwgFixturePath(const std::string& name)
{
    return fixturePath("dwg/" + name);
}

std::string readBytes(const std::string& path)
{
    return kelto::testing::readFile(path);
}

std::vector<std::string> linesOf(const std::string& text)
{
    // A final line end gives no extra empty line, so "a\nb\n" gives two lines and an empty text
    // none. Callers count on this when they compare sizes. A carriage return stays at the end of
    // its line.
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

ObjectId firstReference(Database& database, ObjectId record, const std::string& blockName)
{
    // Entities are tried in the record's order and those that are not block references are passed
    // over. Without a match the id is null.
    for (ObjectId entity : database.entities(record)) {
        BlockReference reference(database, entity);
        if (reference.isValid() && reference.blockName() == blockName)
            return entity;
    }
    return {};
}

std::vector<GroupPair> splinePairs(const SplineData& spline)
{
    constexpr int kClosed = 1, kPeriodic = 2, kRational = 4, kPlanar = 8;
    // A plain spline gives 8, a rational one 8 + 4 = 12 and a closed one 8 + 1 + 2 = 11.
    const int flags = kPlanar | (spline.closed ? kClosed | kPeriodic : 0) | (spline.weights.empty() ? 0 : kRational);
    const auto real = [](double value) {
        std::ostringstream text;
        // With 17 significant digits a double comes back from its text unchanged, which matters
        // for values such as the square root of 0.5.
        text.precision(17);
        text << value;
        return text.str();
    };
    // The counts under 72, 73 and 74 come from the vectors, so they agree with the pairs appended
    // below. A spline kept by fit points has 0 knots and 0 control points.
    std::vector<GroupPair> pairs = {{0, "SPLINE"},
                                    {100, "AcDbEntity"},
                                    {8, "0"},
                                    {100, "AcDbSpline"},
                                    {210, "0"},
                                    {220, "0"},
                                    {230, "1"},
                                    {70, std::to_string(flags)},
                                    {71, std::to_string(spline.degree)},
                                    {72, std::to_string(spline.knots.size())},
                                    {73, std::to_string(spline.controlPoints.size())},
                                    {74, std::to_string(spline.fitPoints.size())}};
    // The three coordinates go to code, code + 10 and code + 20, so a control point uses 10, 20
    // and 30 and a start tangent 12, 22 and 32.
    const auto addPoint = [&](int code, const Point3& point) {
        pairs.emplace_back(code, real(point.x));
        pairs.emplace_back(code + 10, real(point.y));
        pairs.emplace_back(code + 20, real(point.z));
    };
    // A tangent that is not set is left out, not written as a zero vector.
    if (spline.startTangent)
        addPoint(12, *spline.startTangent);
    if (spline.endTangent)
        addPoint(13, *spline.endTangent);
    for (double knot : spline.knots)
        pairs.emplace_back(40, real(knot));
    for (double weight : spline.weights)
        pairs.emplace_back(41, real(weight));
    for (const Point3& point : spline.controlPoints)
        addPoint(10, point);
    for (const Point3& point : spline.fitPoints)
        addPoint(11, point);
    return pairs;
}

const std::vector<SplineData>& sampleSplines()
{
    // The cosine of 45 degrees. As the weight of the corner points it makes each quadratic quarter
    // an exact circular arc.
    const double corner = std::sqrt(0.5);
    // Each knot vector must have control points + degree + 1 entries: 5 + 3 + 1 = 9, 5 + 2 + 1 = 8
    // and 9 + 3 + 1 = 13. The closed cubic ends with its first three control points again, as many
    // as its degree.
    static const std::vector<SplineData> kSplines = {
        {"PlainCubic", 3, {0, 0, 0, 0, 1, 2, 2, 2, 2}, {{0, 0, 0}, {30, 80, 0}, {70, -40, 0}, {100, 60, 0}, {140, 10, 0}},
         {}, false, {}, {}, {}},
        {"RationalHalfCircle", 2, {0, 0, 0, 1, 1, 2, 2, 2},
         {{100, 0, 0}, {100, 100, 0}, {0, 100, 0}, {-100, 100, 0}, {-100, 0, 0}},
         {1, corner, 1, corner, 1},
         false,
         {},
         {},
         {}},
        {"ClosedPeriodicCubic", 3, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
         {{0, 0, 0}, {60, -20, 0}, {120, 10, 0}, {110, 70, 0}, {40, 90, 0}, {-20, 50, 0}, {0, 0, 0}, {60, -20, 0},
          {120, 10, 0}},
         {}, true, {}, {}, {}},
    };
    return kSplines;
}

const std::vector<SplineData>& fitPointSplines()
{
    const auto throughOnly = [](std::string name, std::vector<Point3> fitPoints,
                                std::optional<Point3> startTangent = std::nullopt,
                                std::optional<Point3> endTangent = std::nullopt) {
        // The degree keeps its default of 3, and knots, control points and weights stay empty.
        SplineData spline;
        spline.name = std::move(name);
        spline.fitPoints = std::move(fitPoints);
        spline.startTangent = startTangent;
        spline.endTangent = endTangent;
        return spline;
    };
    static const std::vector<SplineData> kSplines = {
        throughOnly("FourPointsWithoutTangents", {{0, 0, 0}, {30, 50, 0}, {70, -20, 0}, {100, 40, 0}}),
        throughOnly("SixPointsWithEndTangents",
                    {{0, 0, 0}, {10, 5, 0}, {20, -3, 0}, {30, 8, 0}, {45, 0, 0}, {50, 12, 0}}, Point3{1, 1, 0},
                    Point3{0, -1, 0}),
        throughOnly("TwoPointsWithEndTangents", {{0, 0, 0}, {100, 50, 0}}, Point3{0, 1, 0}, Point3{1, 0, 0}),
        throughOnly("ThreePointsInSpace", {{0, 0, 0}, {40, 30, 20}, {80, 0, -10}}),
        throughOnly("ManyPointsAlongAWave", [] {
            std::vector<Point3> wave;
            // 41 points from x = 0 to 200. The angle runs to 16 radians, about two and a half
            // waves.
            for (int i = 0; i <= 40; ++i)
                wave.push_back({i * 5.0, 30 * std::sin(i * 0.4), 0});
            return wave;
        }()),
    };
    return kSplines;
}

} // namespace kelto::drawkit::test
