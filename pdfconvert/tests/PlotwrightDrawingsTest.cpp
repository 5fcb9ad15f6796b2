// Real drawings through the staged converter: every DWG drawing of the
// repository, a damaged one, and a page compared with the renderer's own.
#include "PlotwrightRun.h"

#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/dwg/DwgReaderProgram.h"
#include "platform/drawkit/geometry/EntityExtents.h"
#include "platform/drawkit/plot/Layout.h"
#include "platform/drawkit/render/LayoutPlotter.h"
#include "platform/drawkit/render/PlotArea.h"
#include "platform/drawkit/render/StandardFonts.h"
#include "testing/PdfPages.h"
#include "testing/TableRow.h"
#include "testing/TestPaths.h"

#include <QPainter>
#include <QTransform>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <optional>

namespace {

using kelto::drawkit::Database;
using kelto::drawkit::DrawingError;
using kelto::drawkit::PageMap;
using kelto::drawkit::PageMapping;
using kelto::drawkit::PlotPlacement;
using kelto::testing::pdfPage;

// One dot a millimetre on an A3 page.
constexpr double kDotsPerInch = 25.4;
// At one dot a millimetre the same rectangle serves as the paper in millimetres and as the page in
// dots, so no conversion between the two appears below.
const QRectF kA3(0, 0, 420, 297);
// Any ink: lines a quarter millimetre wide are a quarter pixel here.
constexpr int kDark = 245;
// In dots, added on each side of an expected box: a box from 10 to 100 accepts ink from 7 to 103.
constexpr int kSlack = 3;

std::string dwgFixture(const std::string& name)
{
    return kelto::testing::sourceDir() + "/platform/drawkit/tests/fixtures/dwg/" + name;
}

// The reader's folder is set through a static call and is not reset here, so it stays set for
// later reads in this process.
std::unique_ptr<Database> readWithTheKit(const std::string& path, DrawingError& error)
{
    kelto::drawkit::DwgReaderProgram::setFolder(kelto::testing::stageDir() + "/common/platform/dwgread");
    return Database::readFile(path, &error);
}

// An A3 page fitted to the active layout's extents: the extents and the map
// from the layout's coordinates to the page's dots.
struct A3Fit {
    // In the layout's own coordinates; mapping it through the transform below gives the box on the
    // page.
    QRectF extents;
    QTransform worldToPage;
};

// Works out, without the converter, where the current layout should land on the page. Gives no
// value when the layout has no extents or when the mapping yields something other than a page map;
// callers assert on that before using the fit.
std::optional<A3Fit> fitOnA3(Database& database)
{
    const kelto::drawkit::Layout active(database, database.currentLayout());
    const auto area = kelto::drawkit::PlotArea::extentsOf(active, kelto::drawkit::StandardFonts::metrics(), 1.0);
    if (!area)
        return std::nullopt;
    PlotPlacement placement;
    placement.paperWidth = kA3.width();
    placement.paperHeight = kA3.height();
    placement.area = *area;
    // Paper and printable area are both the full A3 rectangle with factors of 1, so the resulting
    // map ends directly in page dots.
    const kelto::drawkit::PageGeometry target{kA3, kA3, 1.0, 1.0};
    const auto mapped = PageMapping::map(placement, target);
    if (!std::holds_alternative<PageMap>(mapped))
        return std::nullopt;
    return A3Fit{*area, std::get<PageMap>(mapped).worldToDevice};
}

// A page of A3 at a dot a millimetre: Qt writes its size in whole points,
// so a side may be a dot longer.
bool isA3(const QImage& page)
{
    // For example, 297 mm is 841.89 points; written as 842 points it is 297.04 mm, which becomes
    // 298 dots if the rasteriser rounds up.
    return std::abs(page.width() - 420) <= 1 && std::abs(page.height() - 297) <= 1;
}

bool dark(QRgb pixel)
{
    // A black line covering a quarter of a white pixel leaves a grey of about 191, well under 245.
    // Coverage below roughly 4 percent (10 of 255) still counts as white.
    return qGray(pixel) < kDark;
}

// The parameter is the name of a fixture file; the copy in the run's folder keeps that name.
class PlotwrightDwgDrawing : public ::testing::TestWithParam<std::string> {};

// The expected box comes from the kit in this process and the ink from the converter's PDF, so a
// wrong scale, offset or flip in the converted page shows up as dark pixels outside the box.
TEST_P(PlotwrightDwgDrawing, ConvertsWithInkInsideItsExtentsOnly)
{
    PlotwrightRun plotwright;
    const std::string input = plotwright.file(GetParam());
    // The converter writes its result file beside the input, so it is given a copy and the fixture
    // folder gains no files.
    std::filesystem::copy_file(dwgFixture(GetParam()), input);
    DrawingError error;
    auto database = readWithTheKit(input, error);
    ASSERT_TRUE(database) << error.message;
    const auto fit = fitOnA3(*database);
    ASSERT_TRUE(fit);
    // mapRect returns the upright bounding rectangle of the mapped corners, so the box has a
    // positive height even if the map turns the y axis over.
    const QRectF inked = fit->worldToPage.mapRect(fit->extents).adjusted(-kSlack, -kSlack, kSlack, kSlack);

    const std::string pdf = plotwright.file("out.pdf");
    EXPECT_EQ(plotwright.run({QString::fromStdString(input), QString::fromStdString(pdf), "TRUE", "420", "297"}), 0)
        << logText(plotwright.log()).toStdString();
    EXPECT_EQ(fileText(input + ".txt"), QStringLiteral("true"));
    const QImage page = pdfPage(QString::fromStdString(pdf), kDotsPerInch);
    ASSERT_TRUE(isA3(page));
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            // The pixel's centre is tested, not its corner: pixel (7, 7) counts as the point (7.5,
            // 7.5).
            if (dark(page.pixel(x, y)))
                (inked.contains(QPointF(x + 0.5, y + 0.5)) ? inside : outside) += 1;
        }
    }
    // Without this a blank page would pass, since it has no ink outside the box either.
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0) << "extents on the page: " << inked.x() << "," << inked.y() << " " << inked.width() << "x"
                          << inked.height();
}

INSTANTIATE_TEST_SUITE_P(Table, PlotwrightDwgDrawing,
                         ::testing::Values("example_2000.dwg", "example_2007.dwg", "example_2010.dwg",
                                           "sample_2018.dwg", "2018_Arc.dwg", "2018_Line.dwg", "2018_Polyline.dwg",
                                           "2018_circle.dwg", "2018_Dynblocks.dwg", "2004_HatchG.dwg",
                                           "2013_gh109_1.dwg"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // Drops the four characters of ".dwg"; each fixture in the table has
                             // to end in an extension of that length.
                             std::string name = info.param.substr(0, info.param.size() - 4);
                             // GoogleTest takes only letters, digits and underscores in a case
                             // name. The cast matters because isalnum is undefined for a negative
                             // char.
                             for (char& c : name)
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

TEST(PlotwrightDamagedDwg, GivesFalseWithTheReadersErrorAndNoPdf)
{
    PlotwrightRun plotwright;
    std::ifstream original(dwgFixture("example_2000.dwg"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(original)), std::istreambuf_iterator<char>());
    // Keeps the steps below in range: a third of more than 3000 bytes is at least 1000, so offset
    // 64 lies inside the shortened data.
    ASSERT_GT(bytes.size(), 3000u);
    // The version tag stays; the body after it is overwritten.
    bytes.resize(bytes.size() / 3);
    // Only the first 64 bytes of the remaining third are still the original's.
    std::fill(bytes.begin() + 64, bytes.end(), '\x5A');
    const std::string input = plotwright.file("damaged.dwg");
    {
        // The stream is a temporary, closed at the end of this statement, so the bytes are on file
        // before either reader opens it.
        std::ofstream(input, std::ios::binary) << bytes;
    }
    DrawingError error;
    // The kit has to fail on the same file first: its message is what the converter's log is
    // compared with below.
    ASSERT_FALSE(readWithTheKit(input, error));

    const std::string pdf = plotwright.file("out.pdf");
    EXPECT_EQ(plotwright.run({QString::fromStdString(input), QString::fromStdString(pdf), "TRUE", "420", "297"}), 1);
    EXPECT_EQ(fileText(input + ".txt"), QStringLiteral("false"));
    EXPECT_FALSE(std::filesystem::exists(pdf));
    const QString log = logText(plotwright.log());
    // The expected text is built from the kit's own message rather than spelled out, so rewording
    // that message does not break the test.
    EXPECT_TRUE(log.contains(QStringLiteral("Teigha Error: ") + QString::fromStdString(error.message)))
        << log.toStdString();
}

// The converted page against the renderer's own picture of the same layout:
// every dark pixel of either has one of the other within two pixels.
TEST(PlotwrightPage, MatchesTheRenderersImage)
{
    PlotwrightRun plotwright;
    const std::string input = plotwright.copyPlotFixture("drawing.dxf");
    const std::string pdf = plotwright.file("out.pdf");
    ASSERT_EQ(plotwright.run({QString::fromStdString(input), QString::fromStdString(pdf), "TRUE", "420", "297"}), 0);
    const QImage converted = pdfPage(QString::fromStdString(pdf), kDotsPerInch);
    ASSERT_TRUE(isA3(converted));

    DrawingError error;
    auto database = Database::readFile(input, &error);
    ASSERT_TRUE(database) << error.message;
    const kelto::drawkit::Layout active(*database, database->currentLayout());
    PlotPlacement placement;
    placement.paperWidth = kA3.width();
    placement.paperHeight = kA3.height();
    placement.area = *kelto::drawkit::PlotArea::extentsOf(active, kelto::drawkit::StandardFonts::metrics(), 1.0);
    // Takes the size of the converted page, not a fixed 420 x 297, so both images can be walked
    // with the same coordinates when the PDF comes out a dot longer.
    QImage rendered(converted.size(), QImage::Format_RGB32);
    // A QImage made from a size starts with undefined pixels; unfilled, they could count as ink.
    rendered.fill(Qt::white);
    {
        // The inner block ends the painter before the image's pixels are read.
        QPainter painter(&rendered);
        kelto::drawkit::PlotOptions options;
        // Matches the "TRUE" given to the converter above, which asks for a page without colours.
        options.policy = kelto::drawkit::ColorPolicy::Monochrome;
        ASSERT_FALSE(kelto::drawkit::LayoutPlotter::plot(painter, {kA3, kA3, 1.0, 1.0}, *database, active.id(),
                                                         placement, options));
    }
    // Looks through the 5 x 5 square around the point. Squares at the page's edge are clipped by
    // the bounds check, since reading a pixel outside a QImage is not allowed.
    const auto near = [](const QImage& image, int x, int y) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (image.rect().contains(x + dx, y + dy) && dark(image.pixel(x + dx, y + dy)))
                    return true;
        return false;
    };
    int inked = 0;
    int unmatched = 0;
    for (int y = 0; y < converted.height(); ++y) {
        for (int x = 0; x < converted.width(); ++x) {
            // Both directions are needed: this one finds ink the converter added, the one below
            // finds ink it lost.
            if (dark(converted.pixel(x, y))) {
                ++inked;
                unmatched += near(rendered, x, y) ? 0 : 1;
            }
            if (dark(rendered.pixel(x, y)))
                unmatched += near(converted, x, y) ? 0 : 1;
        }
    }
    // Keeps two blank pages from counting as a match.
    EXPECT_GT(inked, 500);
    EXPECT_EQ(unmatched, 0);
}


// gh109's "房间" (a multiline text 3.5 high in a column 8 wide, on a style
// of SHX fonts with a big font), left alone in its drawing: on Plotwright's
// page its ink lies inside the text's own box and stands one line high.
TEST(PlotwrightPage, ABigFontRoomLabelKeepsToOneLineInsideItsBox)
{
    PlotwrightRun plotwright;
    DrawingError error;
    auto drawing = readWithTheKit(dwgFixture("2013_gh109_1.dwg"), error);
    ASSERT_TRUE(drawing) << error.message;
    kelto::drawkit::ObjectId label;
    for (const kelto::drawkit::ObjectId id : drawing->entities(drawing->modelSpace())) {
        const auto* entity = drawing->object(id);
        // In DXF, group code 1 of an MTEXT holds its text. Once a label is found the first
        // condition fails, so a second matching text is erased with the rest.
        if (!label && entity->isType("MTEXT") && entity->value(1).find(u8"房间") != std::string_view::npos)
            label = id;
        else
            drawing->erase(id);
    }
    ASSERT_TRUE(label) << "gh109 holds the multiline text \"房间\"";
    const std::string input = plotwright.file("room.dxf");
    ASSERT_TRUE(drawing->writeFile(input, &error)) << error.message;
    const std::string pdf = plotwright.file("room.pdf");
    ASSERT_EQ(plotwright.run({QString::fromStdString(input), QString::fromStdString(pdf), "TRUE", "420", "297"}), 0)
        << logText(plotwright.log()).toStdString();
    const QImage page = pdfPage(QString::fromStdString(pdf), kDotsPerInch);
    ASSERT_TRUE(isA3(page));

    // The drawing in memory is the one just written, so its fit also describes the converted page.
    // With all else in model space erased, that fit depends on the label alone when model space is
    // current.
    const auto fit = fitOnA3(*drawing);
    ASSERT_TRUE(fit);
    // Uses the same font metrics as the fit, so the label's box and the page map rest on the same
    // text widths.
    const auto measured = kelto::drawkit::EntityExtents(*drawing, &kelto::drawkit::StandardFonts::metrics()).of(label);
    ASSERT_FALSE(measured.isEmpty());
    const QRectF box = fit->worldToPage.mapRect(QRectF(QPointF(measured.minimum().x, measured.minimum().y),
                                                       QPointF(measured.maximum().x, measured.maximum().y)));
    // Starts as a null rectangle; uniting it with the first dark pixel gives just that pixel, and
    // each further one stretches it to the bounding box of the ink.
    QRect ink;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (dark(page.pixel(x, y)))
                ink |= QRect(x, y, 1, 1);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_TRUE(box.adjusted(-kSlack, -kSlack, kSlack, kSlack).contains(QRectF(ink)))
        << "box " << box.x() << "," << box.y() << " " << box.width() << "x" << box.height() << ", ink " << ink.x()
        << "," << ink.y() << " " << ink.width() << "x" << ink.height();
    // Both characters side by side within the column, no higher than the
    // text height with the glyphs' own overshoot.
    const double dotsPerUnit = fit->worldToPage.m11();
    // Group code 40 is the text height and 41 the column width of an MTEXT. A missing value reads
    // as 0, which the check below rejects for the height.
    const double height = drawing->object(label)->real(40).value_or(0.0);
    const double column = drawing->object(label)->real(41).value_or(0.0);
    ASSERT_GT(height, 0.0);
    // With a height of 3.5 the ink may stand 4.2 drawing units high plus the slack, which leaves
    // no room for a second line.
    EXPECT_LE(ink.height(), height * 1.2 * dotsPerUnit + kSlack);
    EXPECT_LE(ink.width(), column * dotsPerUnit + kSlack);
    // The lower bound is 1.5 x 3.5 = 5.25 units. One character about as wide as it is high does
    // not reach it, so a missing character or two stacked ones fail here.
    EXPECT_GT(ink.width(), height * 1.5 * dotsPerUnit);
}

} // namespace
