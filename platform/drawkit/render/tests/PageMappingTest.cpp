// The page mapping on targets of one dot per millimetre (device units are
// millimetres, y down), so that each expected point reads off the paper.
#include "platform/drawkit/render/PageMapping.h"
#include "testing/TableRow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace kelto::drawkit {
namespace {

using kelto::testing::operator<<;

struct Lands {
    QPointF world;
    QPointF device;
};

struct MappingRow {
    std::string name;
    PlotPlacement placement;
    PageGeometry target;
    std::vector<Lands> points;
    std::optional<QRectF> clip = std::nullopt;
};

PageGeometry millimetrePaper(double width, double height, QRectF printable = {})
{
    const QRectF paper(0, 0, width, height);
    return {paper, printable.isNull() ? paper : printable, 1.0, 1.0};
}

// A3 as the layout keeps it, landscape, 0 margins, the area fitted and centred.
PlotPlacement a3(QRectF area)
{
    PlotPlacement placement;
    placement.paperWidth = 420;
    placement.paperHeight = 297;
    placement.area = area;
    return placement;
}

PlotPlacement turned(PlotPlacement placement, int rotation)
{
    placement.rotation = rotation;
    return placement;
}

PlotPlacement scaled(PlotPlacement placement, double paperUnits, double drawingUnits, bool inches)
{
    placement.fit = false;
    placement.paperUnits = paperUnits;
    placement.drawingUnits = drawingUnits;
    placement.inches = inches;
    return placement;
}

PlotPlacement atOrigin(PlotPlacement placement, Layout::Point origin, Layout::Margins margins)
{
    placement.centered = false;
    placement.origin = origin;
    placement.margins = margins;
    return placement;
}

const QRectF kExtents(0, 0, 100, 50);
// The extents of a drawing 42 m by 29.7 m, 1 unit a millimetre.
const QRectF kBuilding(0, 0, 42000, 29700);

class DrawkitPageMapping : public ::testing::TestWithParam<MappingRow> {};

TEST_P(DrawkitPageMapping, WorldPointsLandWhereThePaperSays)
{
    const MappingRow& row = GetParam();
    const auto mapped = PageMapping::map(row.placement, row.target);
    ASSERT_TRUE(std::holds_alternative<PageMap>(mapped));
    const PageMap& map = std::get<PageMap>(mapped);
    for (const Lands& point : row.points) {
        const QPointF device = map.worldToDevice.map(point.world);
        EXPECT_NEAR(device.x(), point.device.x(), 1e-9) << point.world.x() << "," << point.world.y();
        EXPECT_NEAR(device.y(), point.device.y(), 1e-9) << point.world.x() << "," << point.world.y();
    }
    if (row.clip) {
        EXPECT_NEAR(map.clip.left(), row.clip->left(), 1e-9);
        EXPECT_NEAR(map.clip.top(), row.clip->top(), 1e-9);
        EXPECT_NEAR(map.clip.right(), row.clip->right(), 1e-9);
        EXPECT_NEAR(map.clip.bottom(), row.clip->bottom(), 1e-9);
    }
    // The plot page's own mapping agrees with the world's.
    const QPointF centre = map.plotToDevice.map(QPointF(map.plotPage.width() / 2, map.plotPage.height() / 2));
    const QPointF viaWorld = map.worldToDevice.map(map.worldCenter);
    EXPECT_NEAR(centre.x(), viaWorld.x(), 1e-9);
    EXPECT_NEAR(centre.y(), viaWorld.y(), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DrawkitPageMapping,
    ::testing::Values(
        // 4.2 mm a unit across; 210 mm high, 43.5 mm above and below.
        MappingRow{"A3Rotation0ExtentsCentred", a3(kExtents), millimetrePaper(420, 297),
                   {{{0, 0}, {0, 253.5}}, {{100, 50}, {420, 43.5}}, {{50, 25}, {210, 148.5}}},
                   QRectF(0, 43.5, 420, 210)},
        // Turned a quarter on the same landscape sheet: the plot page is
        // 297 x 420 and world x runs up the paper.
        MappingRow{"A3Rotation90",
                   turned(a3(kExtents), 1),
                   millimetrePaper(420, 297),
                   {{{0, 0}, {284.25, 297}}, {{100, 0}, {284.25, 0}}, {{0, 50}, {135.75, 297}}}},
        // A printer that holds the paper turned already: the drawing stands upright.
        MappingRow{"A3Rotation90OnATurnedPrinter",
                   turned(a3(kExtents), 1),
                   millimetrePaper(297, 420),
                   {{{0, 0}, {0, 284.25}}, {{100, 50}, {297, 135.75}}}},
        MappingRow{"A3Rotation180", turned(a3(kExtents), 2), millimetrePaper(420, 297),
                   {{{0, 0}, {420, 43.5}}, {{100, 50}, {0, 253.5}}}},
        // Not centred: the lower left corner at the origin from the printable corner.
        MappingRow{"ExtentsAtTheOrigin",
                   atOrigin(scaled(a3(kExtents), 1, 1, false), {10, 20}, {5, 5, 5, 5}),
                   millimetrePaper(420, 297),
                   {{{0, 0}, {15, 272}}, {{100, 50}, {115, 222}}},
                   QRectF(15, 222, 100, 50)},
        MappingRow{"FitAgainstTheBuilding", a3(kBuilding), millimetrePaper(420, 297),
                   {{{0, 0}, {0, 297}}, {{42000, 29700}, {420, 0}}}},
        MappingRow{"OneToHundredInMillimetres", scaled(a3(kBuilding), 1, 100, false), millimetrePaper(420, 297),
                   {{{0, 0}, {0, 297}}, {{42000, 29700}, {420, 0}}}},
        // One inch for 100 units: 1000 x 500 units are 254 x 127 mm, centred.
        MappingRow{"OneToHundredInInches", scaled(a3(QRectF(0, 0, 1000, 500)), 1, 100, true),
                   millimetrePaper(420, 297),
                   {{{0, 0}, {83, 212}}, {{1000, 500}, {337, 85}}}},
        // A window or a named view is an area like any other: it fills the page.
        MappingRow{"WindowArea", a3(QRectF(50, 50, 100, 50)), millimetrePaper(420, 297),
                   {{{50, 50}, {0, 253.5}}, {{150, 100}, {420, 43.5}}}},
        MappingRow{"ViewArea", a3(QRectF(20, 30, 60, 40)), millimetrePaper(420, 297),
                   {{{50, 50}, {210, 148.5}}, {{20, 30}, {0, 288.5}}}},
        // A fake printer's A4 that prints 10 mm from each side but 15 mm at
        // the top: the larger of its margins and the layout's hold.
        MappingRow{"FakePrinterMargins",
                   [] {
                       PlotPlacement placement = a3(QRectF(0, 0, 170, 262));
                       placement.paperWidth = 210;
                       placement.paperHeight = 297;
                       placement.margins = {2, 20, 2, 2};
                       return placement;
                   }(),
                   millimetrePaper(210, 297, QRectF(10, 15, 190, 272)),
                   {{{0, 0}, {20, 277}}, {{170, 262}, {190, 15}}},
                   QRectF(20, 15, 170, 262)}),
    kelto::testing::CaseName());

struct RefusedRow {
    std::string name;
    PlotPlacement placement;
    PageGeometry target;
    PageMappingError error;
};

class DrawkitPageMappingRefused : public ::testing::TestWithParam<RefusedRow> {};

TEST_P(DrawkitPageMappingRefused, GivesAnErrorCodeNotANumber)
{
    const auto mapped = PageMapping::map(GetParam().placement, GetParam().target);
    ASSERT_TRUE(std::holds_alternative<PageMappingError>(mapped));
    EXPECT_EQ(std::get<PageMappingError>(mapped), GetParam().error);
    EXPECT_FALSE(describe(GetParam().error).empty());
}

PlotPlacement withPaper(double width, double height)
{
    PlotPlacement placement = a3(kExtents);
    placement.paperWidth = width;
    placement.paperHeight = height;
    return placement;
}

PlotPlacement withMargins(Layout::Margins margins)
{
    PlotPlacement placement = a3(kExtents);
    placement.margins = margins;
    return placement;
}

INSTANTIATE_TEST_SUITE_P(
    Table, DrawkitPageMappingRefused,
    ::testing::Values(
        RefusedRow{"ZeroPaper", withPaper(0, 0), millimetrePaper(420, 297), PageMappingError::NoPaper},
        RefusedRow{"NegativePaper", withPaper(-420, 297), millimetrePaper(420, 297), PageMappingError::NoPaper},
        RefusedRow{"NotANumberPaper", withPaper(NAN, 297), millimetrePaper(420, 297), PageMappingError::NoPaper},
        RefusedRow{"ZeroTarget", a3(kExtents), millimetrePaper(0, 297), PageMappingError::NoPaper},
        RefusedRow{"NoDots", a3(kExtents), {QRectF(0, 0, 420, 297), QRectF(0, 0, 420, 297), 0, 1},
                   PageMappingError::NoPaper},
        RefusedRow{"MarginsMeet", withMargins({210, 0, 210, 0}), millimetrePaper(420, 297),
                   PageMappingError::NoPrintableArea},
        RefusedRow{"MarginsCross", withMargins({0, 200, 0, 200}), millimetrePaper(420, 297),
                   PageMappingError::NoPrintableArea},
        RefusedRow{"ZeroScale", scaled(a3(kExtents), 0, 1, false), millimetrePaper(420, 297),
                   PageMappingError::BadScale},
        RefusedRow{"NegativeScale", scaled(a3(kExtents), -1, 1, false), millimetrePaper(420, 297),
                   PageMappingError::BadScale},
        RefusedRow{"InfiniteScale", scaled(a3(kExtents), 1, 0, false), millimetrePaper(420, 297),
                   PageMappingError::BadScale},
        RefusedRow{"FitAPoint", a3(QRectF(5, 5, 0, 0)), millimetrePaper(420, 297), PageMappingError::EmptyArea},
        RefusedRow{"NotANumberArea", a3(QRectF(NAN, 0, 10, 10)), millimetrePaper(420, 297),
                   PageMappingError::EmptyArea}),
    kelto::testing::CaseName());

} // namespace
} // namespace kelto::drawkit
