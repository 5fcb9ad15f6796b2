// Pixel probes on renders of small drawings. Each probe names a point in
// drawing (or sheet) units; the view transform places it on the image, and
// the colour found there (within one pixel) is compared with the colour the
// drawing gives that point.
#include "RenderFixtures.h"

#include "platform/drawkit/render/DrawingDevice.h"
#include "testing/TableRow.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kelto::drawkit::test {
namespace {

using kelto::testing::operator<<;

// The constants carry full alpha because QImage::pixel gives alpha 0xFF for the RGB32 image of
// drawnImage, and the probes compare whole QRgb values. With alpha 0x00, red would not match.
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kYellow = 0xFFFFFF00;
constexpr QRgb kGreen = 0xFF00FF00;
constexpr QRgb kCyan = 0xFF00FFFF;
constexpr QRgb kBlue = 0xFF0000FF;
constexpr QRgb kMagenta = 0xFFFF00FF;
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;

// The point goes through the view transform, while the shift is added afterwards in image pixels.
// Its size therefore does not change with the zoom, and a positive y points down the image.
struct Probe {
    QPointF at;
    // The colour expected there; none means the background alone.
    std::optional<QRgb> color;
    // A shift in pixels from the point, for what lies beside a curve.
    QPointF shift = {};
};

Probe shows(QPointF at, QRgb color, QPointF shift = {})
{
    return {at, color, shift};
}

// Stricter than shows: all nine pixels around the point must be the background, so the point needs
// room from neighbouring strokes.
Probe empty(QPointF at, QPointF shift = {})
{
    return {at, std::nullopt, shift};
}

// The table fills its rows by position, so a field added or moved in the middle shifts the values
// after it. The {} just before the probes leaves activeWithBorder unset.
struct ProbeCase {
    const char* name;
    const char* fixture;
    // The paper layout to draw; the model layout when empty.
    std::string layout;
    // The window the model view (or the sheet's view) shows.
    QRectF window;
    bool lightPalette = false;
    ColorPolicy policy = ColorPolicy::AsIs;
    // Handed to PaintStyle unchanged. Only LineWeightThickness sets it to something other than
    // 0.0: with 0.08 the line at y = 40 must reach three pixels below its axis, while the one at y
    // = 50 must not.
    double lineWeightScale = 0.0;
    // On a paper layout: the active view, the only one with a border.
    std::optional<std::size_t> activeWithBorder;
    std::vector<Probe> probes;
};

class RenderProbes : public ::testing::TestWithParam<ProbeCase> {
protected:
    // The search around a probe is in pixels, so this size decides how many drawing units it
    // covers. kDenseWindow is 520 units wide, about one pixel a unit here, and the search reaches
    // about one unit to each side.
    static QSize imageSize() { return {520, 300}; }
};

TEST_P(RenderProbes, EachPointShowsTheColourTheDrawingGivesIt)
{
    const ProbeCase& row = GetParam();
    auto database = readRenderFixture(row.fixture);
    ASSERT_TRUE(database);
    DrawingDevice device(*database);
    device.setDrawingFolder(renderFixtureFolder());
    const ObjectId layout = row.layout.empty() ? database->findLayout("Model") : database->findLayout(row.layout);
    ASSERT_TRUE(device.setLayout(layout));
    device.setPaintStyle(PaintStyle(row.lightPalette ? ColorPalette::light() : ColorPalette::dark(), row.policy,
                                    row.lineWeightScale));
    // The area comes before the zoom because the window is fitted to it, and after the layout, the
    // same order as in showModel.
    device.setDeviceRect(QRect(QPoint(0, 0), imageSize()));
    ASSERT_TRUE(device.zoomWindow(row.window));
    // Tests whether an index was given, not its value, so 0 would count too. ThreePaperViewports
    // gives 2, the middle viewport. The border is switched on before drawing, or the image would
    // not have it.
    if (row.activeWithBorder) {
        ASSERT_TRUE(device.setActiveView(*row.activeWithBorder));
        device.view(*row.activeWithBorder).border.visible = true;
    }
    const QImage image = drawnImage(device);

    // View 0 places the probes on a paper layout too: they are in sheet units even inside a
    // viewport, such as (150, 20) in the middle one. It is taken after the zoom so that it matches
    // the image.
    const ViewTransform sheetView = device.transform(0);
    // Taken from the device's palette, since rows choose between light and dark and an empty probe
    // has to hold on either.
    const QRgb background = device.paintStyle().palette().background();
    for (const Probe& probe : row.probes) {
        // Rounding moves the centre by at most half a pixel each way, which the search of one
        // pixel around it covers.
        const QPoint center = (sheetView.toDevice(probe.at) + probe.shift).toPoint();
        // The flags start at opposite values: one matching pixel is enough for a colour, and one
        // differing pixel spoils the background. The match is exact, so a blended edge pixel does
        // not count as the colour, yet it fails an empty probe.
        bool found = false;
        bool onlyBackground = true;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const QPoint pixel = center + QPoint(dx, dy);
                // Fatal, so the case ends before a pixel outside the image is read. The centre
                // must keep one pixel from the edges: x from 1 to 518 on an image 520 wide.
                ASSERT_TRUE(image.rect().contains(pixel)) << "probe off the image";
                const QRgb color = image.pixel(pixel);
                found = found || (probe.color && color == *probe.color);
                onlyBackground = onlyBackground && color == background;
            }
        }
        // These checks are not fatal, so one run reports each failing probe. The message prints
        // the centre pixel only: when a neighbour spoils an empty probe, the colour printed may be
        // the background itself.
        if (probe.color)
            EXPECT_TRUE(found) << "no " << std::hex << *probe.color << " at (" << probe.at.x() << ", " << probe.at.y()
                               << ") found " << image.pixel(center);
        else
            EXPECT_TRUE(onlyBackground) << "drawn at (" << probe.at.x() << ", " << probe.at.y() << "): " << std::hex
                                        << image.pixel(center);
    }
}

// The corners are the smallest and the largest drawing coordinates. QRectF calls them top left and
// bottom right, although y grows upwards in the drawing. A window must hold its rows' probes with
// a pixel to spare.
const QRectF kGeometryWindow(QPointF(-10, -10), QPointF(250, 170));
const QRectF kBlocksWindow(QPointF(30, 30), QPointF(130, 80));
const QRectF kStylesWindow(QPointF(-10, -10), QPointF(110, 70));
// Has no margin around the sheet's range, yet the outermost probes at x = 5 and x = 295 stay on
// the image: 5 of 300 units over 520 pixels is about 8 pixels.
const QRectF kSheetWindow(QPointF(0, 0), QPointF(300, 100));
const QRectF kFillsWindow(QPointF(-10, -10), QPointF(200, 70));
const QRectF kDenseWindow(QPointF(-10, -10), QPointF(510, 110));
const QRectF kTextsWindow(QPointF(-10, -10), QPointF(150, 75));

// Points on curves are worked out from the shape: (164.142, 64.142) lies at 45 degrees on the
// circle of radius 20 round (150, 50), as 20 * 0.70711 = 14.142. The opposite point (135.858,
// 35.858) must be empty, which tells the arc from its complement. qGray weighs red, green and blue
// by 11, 16 and 5 over 32, so pure red becomes 255 * 11 / 32 = 87 and pure green 127, while white
// stays 255. The DashGaps probes sit 10 units apart, so dash and gap alternate at x = 5, 15, 25
// and 35.
INSTANTIATE_TEST_SUITE_P(
    Render, RenderProbes,
    ::testing::Values(
        ProbeCase{"LineEnds", "render_geometry.dxf", "", kGeometryWindow, false, ColorPolicy::AsIs, 0.0, {},
                  {shows({3, 0}, kRed), shows({97, 0}, kRed), empty({106, 0}), empty({-6, 0})}},
        ProbeCase{"CircleQuadrants", "render_geometry.dxf", "", kGeometryWindow, false, ColorPolicy::AsIs, 0.0, {},
                  {shows({70, 50}, kGreen), shows({50, 70}, kGreen), shows({30, 50}, kGreen),
                   shows({50, 30}, kGreen), empty({50, 50}), empty({57, 57})}},
        ProbeCase{"ArcRunsCounterClockwise", "render_geometry.dxf", "", kGeometryWindow, false, ColorPolicy::AsIs,
                  0.0, {}, {shows({164.142, 64.142}, kBlue), shows({150, 70}, kBlue), empty({135.858, 35.858}),
                            empty({150, 30}), empty({130, 50})}},
        ProbeCase{"PositiveBulgeTurnsLeftOfTheChordEnd", "render_geometry.dxf", "", kGeometryWindow, false,
                  ColorPolicy::AsIs, 0.0, {}, {shows({220, 30}, kMagenta), empty({220, 70}), empty({220, 50})}},
        ProbeCase{"PolylineWidths", "render_geometry.dxf", "", kGeometryWindow, false, ColorPolicy::AsIs, 0.0, {},
                  {shows({50, 103.5}, kYellow), shows({50, 96.5}, kYellow), empty({50, 108}),
                   empty({155, 108}), shows({225, 108}, kYellow)}},
        ProbeCase{"SolidIsFilled", "render_geometry.dxf", "", kGeometryWindow, false, ColorPolicy::AsIs, 0.0, {},
                  {shows({170, 145}, kCyan), shows({153, 133}, kCyan), empty({195, 145})}},
        ProbeCase{"NestedInsertTurnsAndTakesTheBlockColour", "render_blocks.dxf", "", kBlocksWindow, false,
                  ColorPolicy::AsIs, 0.0, {},
                  {shows({45, 55}, kRed), empty({55, 57}), shows({50, 54}, kBlue), shows({110, 60}, kGreen),
                   shows({108, 50}, kBlue)}},
        ProbeCase{"ColourSevenOnDark", "render_styles.dxf", "", kStylesWindow, false, ColorPolicy::AsIs, 0.0, {},
                  {shows({50, 0}, kWhite)}},
        ProbeCase{"ColourSevenOnLight", "render_styles.dxf", "", kStylesWindow, true, ColorPolicy::AsIs, 0.0, {},
                  {shows({50, 0}, kBlack), shows({50, 60}, kRed)}},
        ProbeCase{"LayersOffAndFrozen", "render_styles.dxf", "", kStylesWindow, false, ColorPolicy::AsIs, 0.0, {},
                  {empty({50, 10}), empty({50, 20})}},
        ProbeCase{"DashGaps", "render_styles.dxf", "", kStylesWindow, false, ColorPolicy::AsIs, 0.0, {},
                  {shows({5, 30}, kRed), empty({15, 30}), shows({25, 30}, kRed), empty({35, 30})}},
        ProbeCase{"LineWeightThickness", "render_styles.dxf", "", kStylesWindow, false, ColorPolicy::AsIs, 0.08, {},
                  {shows({50, 40}, kGreen, {0, 3}), empty({50, 50}, {0, 3}), shows({50, 50}, kGreen)}},
        ProbeCase{"Monochrome", "render_styles.dxf", "", kStylesWindow, true, ColorPolicy::Monochrome, 0.0, {},
                  {shows({50, 60}, kBlack), shows({50, 0}, kBlack), shows({50, 50}, kBlack)}},
        ProbeCase{"GreyScale", "render_styles.dxf", "", kStylesWindow, false, ColorPolicy::GreyScale, 0.0, {},
                  {shows({50, 60}, qRgb(qGray(kRed), qGray(kRed), qGray(kRed))),
                   shows({50, 50}, qRgb(qGray(kGreen), qGray(kGreen), qGray(kGreen))), shows({50, 0}, kWhite)}},
        ProbeCase{"ThreePaperViewports", "render_viewports.dxf", "Sheet", kSheetWindow, false, ColorPolicy::AsIs,
                  0.0, 2,
                  {// Layer A shows in the outer viewports, frozen in the middle one only.
                   shows({50, 70}, kRed), empty({150, 70}), shows({250, 70}, kRed),
                   // The endless line is clipped to each viewport.
                   shows({50, 20}, kGreen), shows({150, 20}, kGreen), empty({100, 20}), empty({5, 20}),
                   empty({295, 20}),
                   // Only the active (middle) viewport has a border.
                   shows({110, 50}, kWhite, {1, 0}), empty({90, 50}, {-1, 0}), empty({210, 50}, {1, 0})}},
        ProbeCase{"SolidHatchWithIsland", "render_fills.dxf", "", kFillsWindow, false, ColorPolicy::AsIs, 0.0, {},
                  {shows({5, 5}, kRed), shows({35, 35}, kRed), empty({20, 20}), empty({45, 20})}},
        ProbeCase{"PatternHatchWithIsland", "render_fills.dxf", "", kFillsWindow, false, ColorPolicy::AsIs, 0.0, {},
                  {shows({55, 10}, kGreen), empty({55, 12.5}), shows({55, 20}, kGreen), empty({70, 20}),
                   shows({85, 35}, kGreen)}},
        ProbeCase{"ImageTheRightWayUp", "render_fills.dxf", "", kFillsWindow, false, ColorPolicy::AsIs, 0.0, {},
                  {shows({120, 30}, kYellow), shows({120, 10}, kBlue), empty({145, 20})}},
        ProbeCase{"MissingImageIsFramed", "render_fills.dxf", "", kFillsWindow, false, ColorPolicy::AsIs, 0.0, {},
                  {shows({150, 10}, kBlue), shows({170, 20}, kBlue), empty({170, 10})}},
        // Full blocks three to a line: the fourth goes to the second line.
        ProbeCase{"MultilineTextWrapsAtItsWidth", "render_texts.dxf", "", kTextsWindow, false, ColorPolicy::AsIs, 0.0,
                  {},
                  {shows({102, 57}, kMagenta), shows({102, 48.7}, kMagenta), shows({126, 57}, kMagenta),
                   empty({126, 48.7}), empty({140, 57})}},
        ProbeCase{"DimensionThroughItsBlock", "render_fills.dxf", "", kFillsWindow, false, ColorPolicy::AsIs, 0.0, {},
                  {shows({10, 60}, kYellow), shows({30, 60}, kYellow)}},
        ProbeCase{"OverlyDenseHatchesFillSolid", "render_dense_hatches.dxf", "", kDenseWindow, false,
                  ColorPolicy::AsIs, 0.0, {}, {shows({50, 50}, kRed), shows({250, 50}, kGreen), shows({450, 55}, kBlue)}}),
    kelto::testing::CaseName());

} // namespace
} // namespace kelto::drawkit::test
