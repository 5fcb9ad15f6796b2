// Drawings are outside input: damaged or hostile ones draw in bounded time
// and memory, whatever they hold, and what is sound in them still shows.
#include "RenderFixtures.h"

#include "platform/drawkit/render/DrawingDevice.h"
#include "testing/TableRow.h"

#include <QElapsedTimer>
#include <QImage>

#include <gtest/gtest.h>

namespace kelto::drawkit::test {
namespace {

using kelto::testing::operator<<;

// Generous, for sanitizer builds on a loaded two-core machine.
constexpr qint64 kBoundMilliseconds = 30000;

// One row of the table: the name, the fixture file, and which of the two fixture readers loads it.
struct BadCase {
    const char* name;
    const char* fixture;
    bool kitFixture;
};

class BadDrawings : public ::testing::TestWithParam<BadCase> {};

// Draws each layout twice, first in the view it opens with and then after zooming to the extents
// and 64 times further in. The answers of the two zooms are not checked, so a layout that refuses
// them is simply drawn again as it stands.
TEST_P(BadDrawings, EveryLayoutDrawsInBoundedTime)
{
    auto database = GetParam().kitFixture ? readKitFixture(GetParam().fixture) : readRenderFixture(GetParam().fixture);
    ASSERT_TRUE(database);
    QElapsedTimer clock;
    // The clock starts after the fixture is read, so loading does not count, and it runs on over
    // all layouts together: the bound holds for their sum.
    clock.start();
    for (ObjectId layout : database->layouts()) {
        DrawingDevice device(*database);
        ASSERT_TRUE(device.setLayout(layout));
        QImage image(800, 600, QImage::Format_RGB32);
        device.draw(image);
        device.zoomExtents();
        device.zoomBy(64.0, {400, 300});
        device.draw(image);
    }
    EXPECT_LT(clock.elapsed(), kBoundMilliseconds);
}

// A new fixture needs just a row here. The last flag is true for the two title block drawings,
// which readKitFixture loads, and false for the render fixtures.
INSTANTIATE_TEST_SUITE_P(Render, BadDrawings,
                         ::testing::Values(BadCase{"BlockInsertingItself", "render_self_insert.dxf", false},
                                           BadCase{"MillionByMillionArray", "render_huge_array.dxf", false},
                                           BadCase{"ZeroAndTinyDashPatterns", "render_zero_dashes.dxf", false},
                                           BadCase{"NotFiniteCoordinatesAndZeroRadii", "render_not_finite.dxf", false},
                                           BadCase{"HatchesOfZeroSpacingAndAMillionLines",
                                                   "render_dense_hatches.dxf", false},
                                           BadCase{"TitleBlocks2018", "title_blocks_r2018.dxf", true},
                                           BadCase{"TitleBlocks2000Gbk", "title_blocks_r2000_gbk.dxf", true}),
                         kelto::testing::CaseName());

// The parameterized tests run under the prefix "Render/", so this plain suite of the same name
// stays apart from them.
TEST(BadDrawings, SoundEntitiesBesideBrokenOnesStillShow)
{
    auto database = readRenderFixture("render_not_finite.dxf");
    ASSERT_TRUE(database);
    DrawingDevice device(*database);
    ASSERT_TRUE(showModel(device, *database, {0, 0, 400, 300}, {QPointF(-10, 0), QPointF(110, 40)}));
    // The probe (50, 20) is the middle of the box shown. Comparing with pure green, rather than
    // with the background, also fails when something else covers the spot.
    EXPECT_EQ(drawnImage(device).pixel(device.toDevice({50, 20}).toPoint()), qRgb(0, 255, 0));
}

TEST(BadDrawings, AZeroDashPatternDrawsSolid)
{
    auto database = readRenderFixture("render_zero_dashes.dxf");
    ASSERT_TRUE(database);
    DrawingDevice device(*database);
    ASSERT_TRUE(showModel(device, *database, {0, 0, 400, 300}, {QPointF(-10, -5), QPointF(110, 5)}));
    // Drawn once and then sampled, instead of drawing again for each point.
    const QImage image = drawnImage(device);
    // The samples are x = 5, 12, 19 and so on up to 96, fourteen in all, so a gap lying under one
    // of them shows up with its position.
    for (double x = 5; x < 100; x += 7)
        EXPECT_EQ(image.pixel(device.toDevice({x, 0}).toPoint()), qRgb(255, 0, 0)) << "at " << x;
}

} // namespace
} // namespace kelto::drawkit::test
