// The extents and the page agree: for each kind of entity alone in a
// drawing, the ink it leaves on a plotted page (the PDF's plot, on an image)
// lies within its extents and reaches each of their sides.
#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/db/EntityFactory.h"
#include "platform/drawkit/plot/Layout.h"
#include "platform/drawkit/render/LayoutPlotter.h"
#include "platform/drawkit/render/PageMapping.h"
#include "platform/drawkit/render/PlotArea.h"
#include "platform/drawkit/render/StandardFonts.h"
#include "platform/drawkit/tests/DrawkitFixtures.h"
#include "testing/TableRow.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <variant>

namespace kelto::drawkit::test {
namespace {

using kelto::testing::operator<<;
namespace Factory = EntityFactory;

// Two dots a millimetre on an A3 page.
constexpr double kInkDotsPerMm = 2.0;
constexpr double kPaperWidth = 420;
constexpr double kPaperHeight = 297;
constexpr int kInk = 200;
// A dot and a half: lines a quarter millimetre wide, and the rounding to whole dots.
constexpr double kSlack = 1.5;

struct KindRow {
    std::string name;
    std::function<void(Database&)> draw;
    // How far, in drawing units, the ink may stop short of a side: a
    // text's box is its glyphs' advances and its cap height (grown to the
    // ink of big-font substitutes), which the ink reaches but for the side
    // bearings.
    double bearing = 0.0;
};

// Letters whose ink meets the baseline and the cap height without overshoot.
constexpr double kTextHeight = 10.0;
constexpr double kTextBearing = 0.15 * kTextHeight;
// An ideograph's design leaves up to a fifth of its em free around its ink.
constexpr double kIdeographBearing = 0.2 * kTextHeight;

void add(Database& drawing, Factory::Pairs pairs)
{
    drawing.appendEntity(drawing.modelSpace(), std::move(pairs));
}

Factory::Pairs leader(const std::vector<Point3>& points)
{
    Factory::Pairs pairs = {{0, "LEADER"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbLeader"}, {71, "1"},
                            {76, std::to_string(points.size())}};
    for (const Point3& point : points) {
        pairs.push_back({10, std::to_string(point.x)});
        pairs.push_back({20, std::to_string(point.y)});
        pairs.push_back({30, std::to_string(point.z)});
    }
    return pairs;
}

void addPoint(Factory::Pairs& pairs, int code, const Point3& point, bool withZ = true)
{
    pairs.push_back({code, std::to_string(point.x)});
    pairs.push_back({code + 10, std::to_string(point.y)});
    if (withZ)
        pairs.push_back({code + 20, std::to_string(point.z)});
}

Factory::Pairs entity(const char* type, const char* subclass)
{
    return {{0, type}, {100, "AcDbEntity"}, {8, "0"}, {100, subclass}};
}

// An image whose picture is missing: its frame is drawn.
Factory::Pairs turnedImage()
{
    Factory::Pairs pairs = entity("IMAGE", "AcDbRasterImage");
    addPoint(pairs, 10, {20, 10, 0});
    addPoint(pairs, 11, {0.5, 0.5, 0});
    addPoint(pairs, 12, {-0.5, 0.5, 0});
    addPoint(pairs, 13, {100, 60, 0});
    return pairs;
}

Factory::Pairs turnedEllipseArc()
{
    Factory::Pairs pairs = entity("ELLIPSE", "AcDbEllipse");
    addPoint(pairs, 10, {0, 0, 0});
    addPoint(pairs, 11, {60, 30, 0});
    pairs.insert(pairs.end(), {{40, "0.4"}, {41, "0.5"}, {42, "5.0"}});
    return pairs;
}

Factory::Pairs solid(const std::vector<Point3>& corners)
{
    Factory::Pairs pairs = entity("SOLID", "AcDbTrace");
    for (std::size_t i = 0; i < corners.size(); ++i)
        addPoint(pairs, 10 + static_cast<int>(i), corners[i]);
    return pairs;
}

// A solid hatch of one boundary path, given as its pairs from 92 on.
Factory::Pairs solidHatch(const Factory::Pairs& path)
{
    Factory::Pairs pairs = entity("HATCH", "AcDbHatch");
    addPoint(pairs, 10, {0, 0, 0});
    addPoint(pairs, 210, {0, 0, 1});
    pairs.insert(pairs.end(), {{2, "SOLID"}, {70, "1"}, {71, "0"}, {91, "1"}});
    pairs.insert(pairs.end(), path.begin(), path.end());
    pairs.insert(pairs.end(), {{97, "0"}, {75, "0"}, {76, "1"}, {98, "0"}});
    return pairs;
}

// A closed polyline path with a bulge on its second side.
Factory::Pairs bulgedSquare()
{
    Factory::Pairs path = {{92, "3"}, {72, "1"}, {73, "1"}, {93, "4"}};
    for (const auto& [x, y, bulge] : {std::tuple{0, 0, 0.0}, {80, 0, 0.6}, {80, 50, 0.0}, {0, 50, 0.0}}) {
        addPoint(path, 10, {double(x), double(y), 0}, false);
        path.push_back({42, std::to_string(bulge)});
    }
    return path;
}

void lineEdge(Factory::Pairs& path, const Point3& start, const Point3& end)
{
    path.push_back({72, "1"});
    addPoint(path, 10, start, false);
    addPoint(path, 11, end, false);
}

void arcEdge(Factory::Pairs& path, const Point3& center, double radius, double startDegrees, double endDegrees)
{
    path.push_back({72, "2"});
    addPoint(path, 10, center, false);
    path.insert(path.end(), {{40, std::to_string(radius)}, {50, std::to_string(startDegrees)},
                             {51, std::to_string(endDegrees)}, {73, "1"}});
}

// A slot: two lines joined by half circles, as edges.
Factory::Pairs slot()
{
    Factory::Pairs path = {{92, "1"}, {93, "4"}};
    lineEdge(path, {0, 0, 0}, {60, 0, 0});
    arcEdge(path, {60, 25, 0}, 25, 270, 90);
    lineEdge(path, {60, 50, 0}, {0, 50, 0});
    arcEdge(path, {0, 25, 0}, 25, 90, 270);
    return path;
}

std::vector<KindRow> kinds()
{
    std::vector<KindRow> rows = {
        {"Line", [](Database& d) { add(d, Factory::line({}, {0, 0, 0}, {100, 40, 0})); }},
        {"Circle", [](Database& d) { add(d, Factory::circle({}, {50, 50, 0}, 40)); }},
        {"Arc", [](Database& d) { add(d, Factory::arc({}, {0, 0, 0}, 50, 30, 250)); }},
        {"TurnedEllipseArc", [](Database& d) { add(d, turnedEllipseArc()); }},
        {"BulgedPolyline",
         [](Database& d) {
             add(d, Factory::bulgePolyline({}, {{0, 0, 0.5}, {100, 0, -1}, {100, 50, 0}}, false, 0, 0));
         }},
        {"WidePolyline",
         [](Database& d) {
             add(d, Factory::bulgePolyline({}, {{0, 0, 0}, {100, 30, 0.4}, {160, 30, 0}}, false, 12, 0));
         }},
        {"Solid", [](Database& d) { add(d, solid({{0, 0, 0}, {80, 20, 0}, {10, 60, 0}, {90, 90, 0}})); }},
        {"LeaderWithArrowhead", [](Database& d) {
             d.setHeaderValue("$DIMASZ", 40, "30");
             add(d, leader({{0, 0, 0}, {100, 0, 0}, {140, 20, 0}}));
         }},
        {"SolidHatchWithBulge", [](Database& d) { add(d, solidHatch(bulgedSquare())); }},
        {"SolidHatchOfEdges", [](Database& d) { add(d, solidHatch(slot())); }},
        {"TurnedImageFrame", [](Database& d) { add(d, turnedImage()); }},
        {"ScaledBlockReference", [](Database& d) {
             const ObjectId block = d.createBlock("RING", {0, 0, 0});
             d.appendEntity(block, Factory::circle({}, {10, 0, 0}, 20));
             add(d, Factory::blockReference({}, "RING", {5, 5, 0}, {2, 1, 1}, 0));
         }},
        {"TurnedText",
         [](Database& d) {
             Factory::Pairs turned = Factory::text({}, "FLINT HEX", {10, 20, 0}, kTextHeight, "Standard");
             turned.push_back({50, "30"});
             add(d, std::move(turned));
         },
         kTextBearing},
        {"MultilineTextOfTwoLines",
         [](Database& d) {
             add(d, Factory::multilineText({}, "ZINK\\PHELM TILE", {0, 50, 0}, kTextHeight, 0, "Standard"));
         },
         kTextBearing},
        {"ChineseOnABigFontStyle",
         [](Database& d) {
             d.addTextStyle("HZ", "txt.shx", "gbcbig.shx");
             add(d, Factory::text({}, "房间", {0, 0, 0}, kTextHeight, "HZ"));
         },
         kIdeographBearing},
    };
    for (const auto* splines : {&sampleSplines(), &fitPointSplines()}) {
        for (const SplineData& spline : *splines)
            rows.push_back({spline.name + "Spline", [spline](Database& d) { add(d, splinePairs(spline)); }});
    }
    return rows;
}

class ExtentsInk : public ::testing::TestWithParam<KindRow> {};

TEST_P(ExtentsInk, InkLiesWithinAndReachesEverySideOfTheExtents)
{
    auto drawing = Database::createNew("AC1018");
    GetParam().draw(*drawing);
    const Layout model(*drawing, drawing->findLayout("Model"));
    const auto extents = PlotArea::extentsOf(model, StandardFonts::metrics());
    ASSERT_TRUE(extents);

    // The page shows twice the extents each way, so that ink beyond them is seen.
    PlotPlacement placement;
    placement.paperWidth = kPaperWidth;
    placement.paperHeight = kPaperHeight;
    placement.area = QRectF(extents->topLeft() - QPointF(extents->width(), extents->height()) / 2, extents->size() * 2);
    placement.fit = true;
    placement.centered = true;
    const QRectF sheet(0, 0, kPaperWidth * kInkDotsPerMm, kPaperHeight * kInkDotsPerMm);
    const PageGeometry target{sheet, sheet, kInkDotsPerMm, kInkDotsPerMm};
    const auto mapped = PageMapping::map(placement, target);
    ASSERT_TRUE(std::holds_alternative<PageMap>(mapped));
    const QRectF expected = std::get<PageMap>(mapped).worldToDevice.mapRect(*extents);

    QImage page(sheet.size().toSize(), QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        ASSERT_FALSE(LayoutPlotter::plot(painter, target, *drawing, model.id(), placement, PlotOptions()));
    }
    QRect ink;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            if (qGray(page.pixel(x, y)) < kInk)
                ink |= QRect(x, y, 1, 1);
        }
    }
    ASSERT_FALSE(ink.isEmpty());
    const QRectF inked(ink.left(), ink.top(), ink.width(), ink.height());
    const double dotsPerUnit = std::sqrt(std::fabs(std::get<PageMap>(mapped).worldToDevice.determinant()));
    const double reach = kSlack + GetParam().bearing * dotsPerUnit;
    EXPECT_GE(inked.left(), expected.left() - kSlack);
    EXPECT_LE(inked.left(), expected.left() + reach);
    EXPECT_LE(inked.right(), expected.right() + kSlack);
    EXPECT_GE(inked.right(), expected.right() - reach);
    EXPECT_GE(inked.top(), expected.top() - kSlack);
    EXPECT_LE(inked.top(), expected.top() + reach);
    EXPECT_LE(inked.bottom(), expected.bottom() + kSlack);
    EXPECT_GE(inked.bottom(), expected.bottom() - reach);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ExtentsInk, ::testing::ValuesIn(kinds()), kelto::testing::CaseName());

} // namespace
} // namespace kelto::drawkit::test
