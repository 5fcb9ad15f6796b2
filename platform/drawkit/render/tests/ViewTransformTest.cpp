/*
 * Drives a view through a table of steps and compares the result with hand-computed numbers. Each
 * row runs on a fresh view: the step changes it, then the centre, the scale and one device/world
 * point pair are read back. The point is mapped to world and back again, so an error in either
 * direction shows even when centre and scale are right. World y grows upwards while device y grows
 * downwards, which decides the signs in the table.
 */
#include "platform/drawkit/render/ViewTransform.h"

#include "testing/TableRow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace kelto::drawkit::test {
namespace {

using kelto::testing::operator<<;

constexpr double kTolerance = 1e-9;
const QRectF kDevice(0, 0, 400, 300);

// For a refused step, `accepted` is false and the expected values are those of the starting view,
// because a refusal must leave the view untouched.
struct TransformCase {
    const char* name;
    std::function<bool(ViewTransform&)> step;
    bool accepted;
    QPointF center;
    double scale;
    // A device point and the world point it must show afterwards.
    QPointF devicePoint;
    QPointF worldPoint;
};

class ViewTransforms : public ::testing::TestWithParam<TransformCase> {};

// Before each step the view shows world (0, 0) at the device centre (200, 150),
// one device unit per drawing unit.
TEST_P(ViewTransforms, TheViewShowsWhatTheStepAsks)
{
    const TransformCase& row = GetParam();
    ViewTransform view(kDevice, {0, 0}, 1.0);
    // The step has to run before anything is read, since it changes the view in place.
    EXPECT_EQ(row.step(view), row.accepted);
    EXPECT_NEAR(view.center().x(), row.center.x(), kTolerance);
    EXPECT_NEAR(view.center().y(), row.center.y(), kTolerance);
    EXPECT_NEAR(view.scale(), row.scale, kTolerance);
    const QPointF world = view.toWorld(row.devicePoint);
    EXPECT_NEAR(world.x(), row.worldPoint.x(), 1e-6);
    EXPECT_NEAR(world.y(), row.worldPoint.y(), 1e-6);
    // Starts from the computed world point, not the row's, so this checks that the two mappings
    // are inverses of each other.
    const QPointF back = view.toDevice(world);
    EXPECT_NEAR(back.x(), row.devicePoint.x(), 1e-6);
    EXPECT_NEAR(back.y(), row.devicePoint.y(), 1e-6);
}

const double kNan = std::numeric_limits<double>::quiet_NaN();

// The fitting scale is the smaller of the two axis ratios. For "Window" that is min(400 / 40, 300
// / 30) = 10 with no margin, and device y 0 lies 150 / 10 = 15 above the centre, at world y 40.
// Zooming about a point keeps its world point in place: (300, 100) shows (100, 50), so doubling
// the scale puts the centre at 100 - 100 / 2 = 50 and 50 - 50 / 2 = 25.
INSTANTIATE_TEST_SUITE_P(
    Render, ViewTransforms,
    ::testing::Values(
        TransformCase{"Unchanged", [](ViewTransform&) { return true; }, true, {0, 0}, 1.0, {250, 100}, {50, 50}},
        // 100 x 50 fills 96 % of the width (the margin is 2 % a side).
        TransformCase{"Extents", [](ViewTransform& v) { return v.zoomExtents({0, 0, 100, 50}); }, true, {50, 25},
                      3.84, {8, 150}, {0, 25}},
        TransformCase{"TwiceAboutAPoint", [](ViewTransform& v) { return v.zoomAbout(2.0, {300, 100}); }, true,
                      {50, 25}, 2.0, {300, 100}, {100, 50}},
        TransformCase{"HalfAboutAPoint", [](ViewTransform& v) { return v.zoomAbout(0.5, {300, 100}); }, true,
                      {-100, -50}, 0.5, {300, 100}, {100, 50}},
        TransformCase{"Window", [](ViewTransform& v) { return v.zoomWindow({10, 10, 40, 30}); }, true, {30, 25}, 10.0,
                      {200, 0}, {30, 40}},
        TransformCase{"PanFollowsTheCursor", [](ViewTransform& v) { return v.pan({40, -30}); }, true, {-40, -30}, 1.0,
                      {240, 120}, {0, 0}},
        TransformCase{"ScreenWorldScreenAfterSeveralSteps",
                      [](ViewTransform& v) {
                          // World (-190, 130) stays under the first point, so the centre becomes
                          // (-126.67, 86.67) at scale 3. The pan moves it by 7 / 3 and 11 / 3 to
                          // (-124.33, 90.33). The last zoom holds (-80, 134.67) in place at scale
                          // 0.75. The && stops at the first refused step.
                          return v.zoomAbout(3.0, {10, 20}) && v.pan({-7, 11}) && v.zoomAbout(0.25, {333, 17});
                      },
                      true, {-257.333333333333, -42.6666666666667}, 0.75, {333, 17}, {-80, 134.666666666667}},
        TransformCase{"ZeroFactorRefused", [](ViewTransform& v) { return v.zoomAbout(0.0, {10, 10}); }, false, {0, 0},
                      1.0, {250, 100}, {50, 50}},
        TransformCase{"NotANumberRefused", [](ViewTransform& v) { return v.zoomAbout(kNan, {10, 10}); }, false,
                      {0, 0}, 1.0, {250, 100}, {50, 50}},
        TransformCase{"EmptyWindowRefused", [](ViewTransform& v) { return v.zoomWindow({5, 5, 0, 10}); }, false,
                      {0, 0}, 1.0, {250, 100}, {50, 50}},
        TransformCase{"EndlessExtentsRefused",
                      [](ViewTransform& v) { return v.zoomExtents({0, 0, std::numeric_limits<double>::infinity(), 1}); },
                      false, {0, 0}, 1.0, {250, 100}, {50, 50}},
        TransformCase{"OverlyDeepZoomRefused", [](ViewTransform& v) { return v.zoomAbout(1e13, {10, 10}); }, false,
                      {0, 0}, 1.0, {250, 100}, {50, 50}}),
    kelto::testing::CaseName());

} // namespace
} // namespace kelto::drawkit::test
