#pragma once
#include "platform/drawkit/db/GroupPair.h"
#include "platform/drawkit/db/ObjectId.h"
#include "platform/drawkit/geometry/Point3.h"

#include <optional>
#include <string>
#include <vector>

namespace kelto::drawkit {
class Database;
}

namespace kelto::drawkit::test {

// Paths of the committed test drawings and scripts.
std::string fixturePath(const std::string& name);
std::string readBytes(const std::string& path);
// A real binary DWG drawing of the committed test data (fixtures/dwg, whose
// README says where the drawings come from).
std::string dwgFixturePath(const std::string& name);

std::vector<std::string> linesOf(const std::string& text);
// The first block reference in `record` to the block named `blockName`.
ObjectId firstReference(Database& database, ObjectId record, const std::string& blockName);

// A spline as a drawing keeps it. No weights: not rational. A closed one
// repeats its first control points at its end, over evenly spaced knots.
// One kept only by the points it passes through has fit points, and may
// have end tangents, but no knots nor control points.
struct SplineData {
    std::string name;
    int degree = 3;
    std::vector<double> knots;
    std::vector<Point3> controlPoints;
    std::vector<double> weights;
    bool closed = false;
    std::vector<Point3> fitPoints;
    std::optional<Point3> startTangent;
    std::optional<Point3> endTangent;
};
std::vector<GroupPair> splinePairs(const SplineData& spline);
// A plain cubic, a rational half circle of radius 100 about the origin,
// and a closed periodic cubic.
const std::vector<SplineData>& sampleSplines();
// Splines kept by their fit points: with end tangents and without, flat
// and in space.
const std::vector<SplineData>& fitPointSplines();

} // namespace kelto::drawkit::test
