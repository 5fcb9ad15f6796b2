/*
 * Exercises DrawingDevice through its public calls: writing the model view back, the display
 * cache, viewports on a sheet, lines without end, and ids that are not layouts. The tests set a
 * layout and a device rectangle, mostly through showModel, and then compare transforms or look at
 * single pixels. Each test reads or creates a database for itself, because some of them append
 * entities or write the view into it.
 */
#include "RenderFixtures.h"

#include "platform/drawkit/db/GroupPair.h"
#include "platform/drawkit/render/DrawingDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace kelto::drawkit::test {
namespace {

const QRect kDevice(0, 0, 400, 300);

// Draws the view afresh and compares one pixel with the background, so it tells whether something
// shows there, not what. The point has to lie inside the view, or the pixel asked for is outside
// the image.
bool drawnAt(DrawingDevice& device, const QPointF& world)
{
    return drawnImage(device).pixel(device.toDevice(world).toPoint()) != device.paintStyle().palette().background();
}

TEST(DrawingDevice, TheModelViewIsWrittenBackAndReadAgain)
{
    auto database = readRenderFixture("render_geometry.dxf");
    ASSERT_TRUE(database);
    DrawingDevice device(*database);
    ASSERT_TRUE(showModel(device, *database, kDevice, {QPointF(10, 20), QPointF(90, 80)}));
    EXPECT_TRUE(device.writeActiveView());
    EXPECT_FALSE(device.writeActiveView()) << "nothing to write when the record agrees";

    // The second device knows the view just through the record the first one wrote. It needs the
    // same device rectangle, since the scale follows from the rectangle as well as from the
    // recorded height.
    DrawingDevice again(*database);
    ASSERT_TRUE(again.setLayout(database->findLayout("Model")));
    again.setDeviceRect(kDevice);
    EXPECT_NEAR(again.transform(0).scale(), device.transform(0).scale(), 1e-9);
    // For a given device rectangle, the scale and one corner fix the whole transform, so no other
    // point needs comparing.
    EXPECT_NEAR(again.toWorld({0, 0}).x(), device.toWorld({0, 0}).x(), 1e-9);
    EXPECT_NEAR(again.toWorld({0, 0}).y(), device.toWorld({0, 0}).y(), 1e-9);
}

TEST(DrawingDevice, ADrawingChangeShowsAfterInvalidate)
{
    auto database = readRenderFixture("render_geometry.dxf");
    ASSERT_TRUE(database);
    DrawingDevice device(*database);
    ASSERT_TRUE(showModel(device, *database, kDevice, {QPointF(-10, -10), QPointF(250, 170)}));
    // The spot is shown to be empty first, so that the later hit can be put down to the added
    // line.
    ASSERT_FALSE(drawnAt(device, {120, 20}));
    // The line runs from (110, 20) to (130, 20), which puts the probe (120, 20) at its middle.
    ASSERT_TRUE(database->appendEntity(database->modelSpace(), {{0, "LINE"}, {8, "0"}, {62, "2"}, {10, "110"},
                                                                {20, "20"}, {11, "130"}, {21, "20"}}));
    EXPECT_FALSE(drawnAt(device, {120, 20})) << "the display cache serves pans and zooms";
    device.invalidate();
    EXPECT_TRUE(drawnAt(device, {120, 20}));
}

TEST(DrawingDevice, APaperLayoutHasItsSheetAndOneViewPerViewport)
{
    auto database = readRenderFixture("render_viewports.dxf");
    ASSERT_TRUE(database);
    DrawingDevice device(*database);
    ASSERT_TRUE(device.setLayout(database->findLayout("Sheet")));
    device.setDeviceRect(kDevice);
    // The sheet's own view comes first, at index 0, and the other three are viewports.
    ASSERT_EQ(device.viewCount(), 4u);
    EXPECT_EQ(device.view(0).kind, RenderView::Kind::Paper);
    const ObjectId layerA = database->findRecord("LAYER", "A");
    EXPECT_EQ(device.view(1).frozenLayers.count(layerA), 0u);
    // The same layer is frozen in one viewport and not in the other, so the set belongs to the
    // view and not to the layer.
    EXPECT_EQ(device.view(2).frozenLayers.count(layerA), 1u);
    EXPECT_NEAR(device.view(2).height, 40.0, 1e-9);

    // Zooming the active viewport leaves the sheet and the other viewports.
    const ViewTransform sheetBefore = device.transform(0);
    // Both transforms are copied by value, so the zooms that follow cannot change what they are
    // compared with.
    const ViewTransform firstBefore = device.transform(1);
    ASSERT_TRUE(device.setActiveView(2));
    ASSERT_TRUE(device.zoomBy(2.0, device.transform(2).deviceRect().center()));
    // Twice the scale in the same frame shows half the height: 40 / 2 = 20 drawing units.
    EXPECT_NEAR(device.view(2).height, 20.0, 1e-9);
    EXPECT_NEAR(device.transform(0).scale(), sheetBefore.scale(), 1e-12);
    EXPECT_NEAR(device.transform(1).scale(), firstBefore.scale(), 1e-12);
    EXPECT_TRUE(device.writeActiveView());
    // Group 45 holds the view height of a DXF viewport. A missing value turns into 0.0 and fails
    // the comparison instead of being dereferenced.
    EXPECT_NEAR(database->object(device.view(2).source)->real(45, "AcDbViewport").value_or(0.0), 20.0, 1e-9);

    // Zooming the sheet carries the viewports along.
    ASSERT_TRUE(device.setActiveView(0));
    ASSERT_TRUE(device.zoomBy(0.5, {0, 0}));
    // A viewport's frame lies on the sheet, so halving the sheet's scale halves the viewport's
    // too.
    EXPECT_NEAR(device.transform(1).scale(), firstBefore.scale() * 0.5, 1e-12);
}

// A construction line along y = 0 and a ray from (0, 5) along +x, beside a
// short line: they reach every edge of the view that they run to, and the
// extents are the short line's alone.
TEST(DrawingDevice, ConstructionLinesAndRaysReachTheEdgesOfTheView)
{
    auto database = Database::createNew("AC1018");
    database->appendEntity(database->modelSpace(), {{0, "LINE"}, {8, "0"}, {10, "-1"}, {20, "-1"}, {11, "1"}, {21, "1"}});
    database->appendEntity(database->modelSpace(), {{0, "XLINE"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbXline"},
                                                    {10, "3"}, {20, "0"}, {30, "0"}, {11, "1"}, {21, "0"}, {31, "0"}});
    database->appendEntity(database->modelSpace(), {{0, "RAY"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbRay"},
                                                    {10, "0"}, {20, "5"}, {30, "0"}, {11, "1"}, {21, "0"}, {31, "0"}});
    DrawingDevice device(*database);
    // If this box fills the device, 2000 units on 400 pixels make 5 units a pixel, so the ray at y
    // = 5 is drawn about one pixel above the construction line.
    ASSERT_TRUE(showModel(device, *database, kDevice, {QPointF(-1000, -750), QPointF(1000, 750)}));
    const QRectF seen(device.toWorld({0, 0}), device.toWorld({399, 299}));
    // The probes are pulled in by one unit so that they round to pixels inside the image.
    const double left = std::min(seen.left(), seen.right()) + 1;
    const double right = std::max(seen.left(), seen.right()) - 1;
    EXPECT_TRUE(drawnAt(device, {left, 0}));
    EXPECT_TRUE(drawnAt(device, {right, 0}));
    EXPECT_TRUE(drawnAt(device, {right, 5}));
    EXPECT_FALSE(drawnAt(device, {left, 5})) << "a ray goes one way";

    ASSERT_TRUE(device.zoomExtents());
    const QPointF corner = device.toWorld({0, 0});
    // With ViewTransform's fit the 2 x 2 box gets the scale 300 * 0.96 / 2 = 144, which puts the
    // corner at x = -200 / 144, about -1.4. Counting the lines without end would push it far out.
    EXPECT_LT(std::abs(corner.x()), 10) << "the extents are the short line's";
}

TEST(DrawingDevice, OnlyLayoutsAreShown)
{
    auto database = readRenderFixture("render_geometry.dxf");
    ASSERT_TRUE(database);
    DrawingDevice device(*database);
    // This is the id entities are appended to, not the id of the "Model" layout, and is refused
    // just as a null id is.
    EXPECT_FALSE(device.setLayout(database->modelSpace()));
    EXPECT_FALSE(device.setLayout(ObjectId()));
    EXPECT_EQ(device.viewCount(), 0u);
    device.setDeviceRect(kDevice);
    // Without a layout there are no views, yet drawing still has to fill the image with the
    // background.
    EXPECT_EQ(drawnImage(device).pixel(200, 150), device.paintStyle().palette().background());
    EXPECT_FALSE(device.zoomExtents());
}

} // namespace
} // namespace kelto::drawkit::test
