// PDF export, the PDF pseudo-device and printing, checked with poppler's
// pdfinfo and pdftoppm: page sizes, where the lines land, their colours.
#include "FakePrinters.h"
#include "RenderFixtures.h"
#include "platform/drawkit/tests/PlotStyleFixtures.h"

#include "platform/drawkit/db/EntityFactory.h"
#include "platform/drawkit/plot/Layout.h"
#include "platform/drawkit/plot/PlotStyleFile.h"
#include "platform/drawkit/render/DrawingDevice.h"
#include "platform/drawkit/render/LayoutPrinter.h"
#include "platform/drawkit/render/PdfExport.h"
#include "platform/drawkit/render/PlotArea.h"
#include "platform/drawkit/render/PlotSettingsValidator.h"
#include "platform/drawkit/render/StandardFonts.h"
#include "testing/PdfPages.h"
#include "testing/TableRow.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace kelto::drawkit::test {
namespace {

using kelto::testing::operator<<;
using kelto::testing::pdfInfo;
using kelto::testing::pdfPage;
using kelto::testing::pointsToMillimetres;

// Two dots a millimetre.
constexpr double kDotsPerInch = 50.8;
// 50.8 dots an inch over 25.4 mm an inch. The two constants must change together: pages are
// rasterised with the first, expected points and sizes are worked out with the second.
constexpr double kDotsPerMm = 2.0;

bool isGrey(QRgb pixel)
{
    return qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel);
}

// The limits leave room for smoothed edges: pure red (255, 0, 0) counts, but red half blended with
// white (255, 128, 128) does not.
bool isReddish(QRgb pixel)
{
    return qRed(pixel) > 160 && qGreen(pixel) < 100 && qBlue(pixel) < 100;
}

// An image without pixels passes, which is why the monochrome tests also count dark pixels.
bool onlyGreys(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!isGrey(image.pixel(x, y)))
                return false;
        }
    }
    return true;
}

// Takes a plain function pointer, so a lambda passed here must not capture anything.
int count(const QImage& image, bool (*test)(QRgb))
{
    int found = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            found += test(image.pixel(x, y)) ? 1 : 0;
    }
    return found;
}

// The darkest pixel within two pixels of a point.
int darkestNear(const QImage& image, QPointF at)
{
    // Starts at white and skips pixels off the image, so a point with no ink around it, or wholly
    // outside the page, gives 255. The 5 x 5 window absorbs the truncation to whole pixels below
    // and small differences in rasterising.
    int darkest = 255;
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            const QPoint pixel(int(at.x()) + dx, int(at.y()) + dy);
            if (image.rect().contains(pixel))
                darkest = std::min(darkest, qGray(image.pixel(pixel)));
        }
    }
    return darkest;
}

// Expects a single page of the given size. The ASSERT ends only this helper when the file could
// not be read; the calling test goes on to its next statement.
void expectPageMillimetres(const kelto::testing::PdfInfo& info, double width, double height)
{
    ASSERT_TRUE(info.read) << info.text.toStdString();
    EXPECT_EQ(info.pages, 1);
    EXPECT_NEAR(pointsToMillimetres(info.widthPoints), width, kelto::testing::kPageSideToleranceMm) << info.text.toStdString();
    EXPECT_NEAR(pointsToMillimetres(info.heightPoints), height, kelto::testing::kPageSideToleranceMm) << info.text.toStdString();
}

class DrawkitPdfExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_database = readRenderFixture("render_plot.dxf");
        // A fatal failure in SetUp keeps googletest from running the test body, so the tests may
        // dereference m_database without checking it again.
        ASSERT_TRUE(m_database);
    }
    ObjectId model() const { return m_database->findLayout("Model"); }

    kelto::testing::TempDir m_folder;
    std::unique_ptr<Database> m_database;
};

// Exports the model, rasterises the page, then computes through PageMapping where chosen world
// points should fall and looks for ink there. The export and the mapping are thereby held to the
// same placement.
TEST_F(DrawkitPdfExport, LinesLandWhereTheMappingPutsThem)
{
    const std::string file = m_folder.file("model.pdf");
    const PdfExportResult result = exportPdf(*m_database, model(), file, 420, 297);
    ASSERT_EQ(result.code, 0u) << result.description;
    const auto info = pdfInfo(QString::fromStdString(file));
    expectPageMillimetres(info, 420, 297);
    EXPECT_EQ(info.version, QStringLiteral("1.4"));

    const QImage page = pdfPage(QString::fromStdString(file), kDotsPerInch);
    // 420 x 297 mm at two dots a millimetre is 840 x 594 pixels; the rasteriser may round a side
    // by one.
    ASSERT_NEAR(page.width(), 840, 1);
    ASSERT_NEAR(page.height(), 594, 1);
    PlotPlacement placement;
    placement.paperWidth = 420;
    placement.paperHeight = 297;
    // The factor 1.0 leaves the extents unwidened. Fit and centring stay at the placement's
    // defaults, so the export has to use the same to land on these points.
    placement.area = *PlotArea::of(Layout(*m_database, model()), StandardFonts::metrics(), 1.0);
    const PageGeometry target{QRectF(0, 0, 840, 594), QRectF(0, 0, 840, 594), kDotsPerMm, kDotsPerMm};
    const PageMap map = std::get<PageMap>(PageMapping::map(placement, target));
    // The limit is 200 and not black because the lines are thin and coloured: qGray gives 87 for
    // pure red and 127 for pure green. The empty points below must be exactly white, so no line
    // may come within two pixels of them.
    for (const QPointF& onLine : {QPointF(100, 0), QPointF(100, 100), QPointF(200, 50), QPointF(100, 50),
                                  QPointF(40, 20)})
        EXPECT_LT(darkestNear(page, map.worldToDevice.map(onLine)), 200) << onLine.x() << "," << onLine.y();
    for (const QPointF& empty : {QPointF(50, 75), QPointF(150, 25), QPointF(100, 150), QPointF(100, -40)})
        EXPECT_EQ(darkestNear(page, map.worldToDevice.map(empty)), 255) << empty.x() << "," << empty.y();
    EXPECT_GT(count(page, isReddish), 0);
}

// A 100-unit square, and far away what is not drawn: a line on a frozen
// layer, one on a layer that is off, an invisible one, and a block
// reference on a frozen layer. The page shows the square at the scale of
// the square alone.
TEST(DrawkitPdfExtents, WhatIsNotDrawnDoesNotCount)
{
    auto drawing = Database::createNew("AC1018");
    // Appends a closed 100-unit square with its lower left corner at x, y and returns its id, so
    // that one of the squares can be changed afterwards.
    const auto square = [&](double x, double y, const EntityFactory::Look& look) {
        return drawing->appendEntity(drawing->modelSpace(),
                                     EntityFactory::polyline(look, {{x, y, 0}, {x + 100, y, 0}, {x + 100, y + 100, 0},
                                                                    {x, y + 100, 0}}, true));
    };
    // The layer is frozen by its flag after it was added; the layer below is off because its
    // colour number is negative.
    drawing->openForChange(drawing->addLayer("FROZEN", 1))->setInteger(70, 1);
    drawing->addLayer("OFF", -2);
    square(0, 0, {});
    square(5000, 0, {"FROZEN", 256});
    square(-5000, 0, {"OFF", 256});
    // This square has the same default look as the one that counts; only its own invisibility flag
    // keeps it out of the extents.
    drawing->openForChange(square(0, 5000, {}))->setInteger(60, 1);
    const ObjectId block = drawing->createBlock("FAR", {0, 0, 0});
    drawing->appendEntity(block, EntityFactory::line({}, {0, 0, 0}, {1, 1, 0}));
    drawing->appendEntity(drawing->modelSpace(),
                          EntityFactory::blockReference({"FROZEN", 256}, "FAR", {0, -5000, 0}, {1, 1, 1}, 0));

    const Layout model(*drawing, drawing->findLayout("Model"));
    const auto area = PlotArea::extentsOf(model, StandardFonts::metrics());
    ASSERT_TRUE(area);
    EXPECT_DOUBLE_EQ(area->width(), 100.0);
    EXPECT_DOUBLE_EQ(area->height(), 100.0);

    kelto::testing::TempDir folder;
    const std::string pdf = folder.file("square.pdf");
    ASSERT_EQ(exportPdf(*drawing, model.id(), pdf, 297, 210).code, PdfExport::kOk);
    const QImage page = pdfPage(QString::fromStdString(pdf), kDotsPerInch);
    ASSERT_FALSE(page.isNull());
    // Grows into the bounding box of the dark pixels, as uniting a null QRect with a pixel gives
    // that pixel. The page is 420 pixels high, so the square must exceed 378. Had the square at y
    // 5000 counted, the extents would be 5100 units high and this one about 8 pixels.
    QRect ink;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 128)
                ink |= QRect(x, y, 1, 1);
    // The square fills the page's height (210 mm, two dots a millimetre).
    EXPECT_GT(ink.height(), 0.9 * 210 * kDotsPerMm);
}

// Grey pixels alone would also be found on a blank page, so the last check demands more than 100
// that are clearly darker than white.
TEST_F(DrawkitPdfExport, MonochromeHasOnlyGreyPixels)
{
    const std::string file = m_folder.file("mono.pdf");
    PdfExportOptions options;
    options.monochrome = true;
    ASSERT_EQ(exportPdf(*m_database, model(), file, 297, 210, options).code, 0u);
    expectPageMillimetres(pdfInfo(QString::fromStdString(file)), 297, 210);
    const QImage page = pdfPage(QString::fromStdString(file), kDotsPerInch);
    ASSERT_FALSE(page.isNull());
    EXPECT_TRUE(onlyGreys(page));
    EXPECT_GT(count(page, [](QRgb pixel) { return qGray(pixel) < 200; }), 100);
}

struct ZeroPageRow {
    std::string name;
    double width;
    double height;
};

// Joins the export fixture with the row parameter, so each row gets its own database and temporary
// folder.
class DrawkitPdfZeroPage : public DrawkitPdfExport, public ::testing::WithParamInterface<ZeroPageRow> {};

TEST_P(DrawkitPdfZeroPage, GivesTheZeroPageCodeAndNoFile)
{
    const std::string file = m_folder.file("zero.pdf");
    const PdfExportResult result = exportPdf(*m_database, model(), file, GetParam().width, GetParam().height);
    // Compared with the number itself and not a named constant, so a change of the code's value
    // fails here.
    EXPECT_EQ(result.code, 0x10008u);
    EXPECT_FALSE(result.description.empty());
    EXPECT_FALSE(std::filesystem::exists(file));
}

// One bad side is enough to be refused. NAN has its own row because every ordered comparison with
// it is false, so a test such as width <= 0 would let it pass.
INSTANTIATE_TEST_SUITE_P(Table, DrawkitPdfZeroPage,
                         ::testing::Values(ZeroPageRow{"Nothing", 0, 0}, ZeroPageRow{"NoWidth", 0, 297},
                                           ZeroPageRow{"NegativeHeight", 420, -1},
                                           ZeroPageRow{"NotANumber", NAN, 297}),
                         kelto::testing::CaseName());

// The folder "missing" is not created here, and the export is expected to report that it cannot
// write instead of creating it.
TEST_F(DrawkitPdfExport, UnwritableFolderGivesAnErrorAndNoFile)
{
    const std::string file = m_folder.file("missing/model.pdf");
    const PdfExportResult result = exportPdf(*m_database, model(), file, 420, 297);
    EXPECT_EQ(result.code, PdfExport::kCannotWrite);
    EXPECT_FALSE(std::filesystem::exists(file));
}

class DrawkitPlotToDevice : public DrawkitPdfExport {
protected:
    void SetUp() override
    {
        // The base SetUp must be called explicitly, since this override replaces it; without it
        // m_database stays null.
        DrawkitPdfExport::SetUp();
        m_drawing = m_folder.file("drawings/render_plot.dwg");
        // Only the folder is made, not the drawing file: m_drawing is a path from which the PDF's
        // folder and name are derived.
        std::filesystem::create_directories(m_folder.file("drawings"));
    }
    // Builds a new LayoutPrinter for each plot, so a setting such as the PDF folder does not carry
    // over. The job numbers do, because they live in m_printers.
    PlotResult plot(const std::string& layout)
    {
        LayoutPrinter printer(m_validator, m_printers);
        return printer.plot(*m_database, m_database->findLayout(layout), m_drawing);
    }

    // The order of these members matters: they are initialised as declared, and m_validator is
    // given both m_printers and m_styles. m_folder belongs to the base class and so already exists
    // here.
    FakePrinters m_printers = FakePrinters::officeAndPlotter(m_folder.file("printed"));
    kelto::testing::TempDir m_styles;
    PlotSettingsValidator m_validator{m_printers, m_styles.path()};
    std::string m_drawing;
};

TEST_F(DrawkitPlotToDevice, PdfDeviceWritesTheLayoutsNamedFileWithItsPaperAndTurn)
{
    // An older file of the same name must be replaced: this text is no PDF, so the page size can
    // only be read if the plot overwrote it.
    m_folder.write("drawings/render_plot-Turned.pdf", "an older plot");
    const PlotResult result = plot("Turned");
    ASSERT_TRUE(result.plotted) << result.message;
    EXPECT_EQ(result.file, m_folder.file("drawings/render_plot-Turned.pdf"));
    // A4 portrait turned a quarter: a landscape page.
    expectPageMillimetres(pdfInfo(QString::fromStdString(result.file)), 297, 210);
    // The name comes from the drawing's stem and the layout, not from the whole drawing file name
    // with .PDF added.
    EXPECT_FALSE(std::filesystem::exists(m_drawing + ".PDF"));
    const QImage page = pdfPage(QString::fromStdString(result.file), kDotsPerInch);
    EXPECT_GT(count(page, isReddish), 0);

    const PlotResult sheet = plot("A3 Sheet");
    ASSERT_TRUE(sheet.plotted) << sheet.message;
    expectPageMillimetres(pdfInfo(QString::fromStdString(sheet.file)), 420, 297);
}

// Makes its own LayoutPrinter because plot() offers no way to set the folder. The setting changes
// only the folder; the file is still named after drawing and layout.
TEST_F(DrawkitPlotToDevice, PdfFolderFromTheSetting)
{
    LayoutPrinter printer(m_validator, m_printers);
    printer.setPdfFolder(m_folder.file("plots"));
    std::filesystem::create_directories(m_folder.file("plots"));
    const PlotResult result = printer.plot(*m_database, m_database->findLayout("Model"), m_drawing);
    ASSERT_TRUE(result.plotted) << result.message;
    EXPECT_EQ(result.file, m_folder.file("plots/render_plot-Model.pdf"));
    EXPECT_TRUE(std::filesystem::exists(result.file));
}

TEST_F(DrawkitPlotToDevice, MonochromePrinterPrintsGreysIntoItsFolder)
{
    const PlotResult result = plot("Printer");
    ASSERT_TRUE(result.plotted) << result.message;
    // The job number is 1 because each test has its own FakePrinters, whose counts start anew.
    const std::string printed = m_printers.folderOf("Plotter Mono") + "/Plotter Mono-1.pdf";
    ASSERT_TRUE(std::filesystem::exists(printed));
    expectPageMillimetres(pdfInfo(QString::fromStdString(printed)), 210, 297);
    const QImage page = pdfPage(QString::fromStdString(printed), kDotsPerInch);
    EXPECT_TRUE(onlyGreys(page));
    EXPECT_GT(count(page, [](QRgb pixel) { return qGray(pixel) < 200; }), 50);
}

TEST_F(DrawkitPlotToDevice, ColourPrinterKeepsTheRed)
{
    Layout printerLayout(*m_database, m_database->findLayout("Printer"));
    // Changes the device in the database's layout; plot() looks that layout up again by name and
    // so sees the change.
    ASSERT_TRUE(m_validator.setPlotCfgName(printerLayout, "Office Colour", "A4"));
    ASSERT_TRUE(plot("Printer").plotted);
    const QImage page = pdfPage(QString::fromStdString(m_printers.folderOf("Office Colour") + "/Office Colour-1.pdf"),
                                kDotsPerInch);
    EXPECT_GT(count(page, isReddish), 0);
}

TEST_F(DrawkitPlotToDevice, NoDeviceOrAnUnknownPrinterPrintsNothing)
{
    Layout printerLayout(*m_database, m_database->findLayout("Printer"));
    // Set on the layout directly, since the validator refuses a printer it does not know and could
    // not bring about this state.
    printerLayout.setPlotDevice("None");
    EXPECT_FALSE(plot("Printer").plotted);
    printerLayout.setPlotDevice("Gone Printer");
    const PlotResult gone = plot("Printer");
    EXPECT_FALSE(gone.plotted);
    EXPECT_NE(gone.message.find("Gone Printer"), std::string::npos);
    // FakePrinters makes this folder only when a known printer is aimed at, so its absence shows
    // that neither plot reached one.
    EXPECT_FALSE(std::filesystem::exists(m_folder.file("printed")));
}

// One style sheet as raw file bytes, with whether the page must come out wholly grey and whether
// the plot must carry a warning.
struct StyleRow {
    std::string name;
    std::string sheetBytes;
    bool grey;
    bool warned;
};

class DrawkitPlotStyles : public DrawkitPlotToDevice, public ::testing::WithParamInterface<StyleRow> {};

// The red line of the "Printer" layout plotted with a style table: the
// grey-scale flag of colour 1 turns it grey; a table that does not read
// leaves the plot as drawn, with a warning.
TEST_P(DrawkitPlotStyles, GreyScaleFlagTurnsRedGrey)
{
    m_styles.write("chosen.ctb", GetParam().sheetBytes);
    // The sheet must be written before the lists are refreshed, and both must come before it is
    // chosen, because the validator accepts only listed sheets.
    m_validator.refreshLists();
    Layout printerLayout(*m_database, m_database->findLayout("Printer"));
    // The PDF device replaces the layout's monochrome plotter, which would turn the red grey
    // without any style table.
    ASSERT_TRUE(m_validator.setPlotCfgName(printerLayout, "DWG To PDF.pc3", "A4"));
    ASSERT_TRUE(m_validator.setCurrentStyleSheet(printerLayout, "chosen.ctb"));
    printerLayout.setOption(Layout::PlotOption::PlotWithPlotStyles, true);
    const PlotResult result = plot("Printer");
    ASSERT_TRUE(result.plotted) << result.message;
    EXPECT_EQ(!result.warning.empty(), GetParam().warned) << result.warning;
    const QImage page = pdfPage(QString::fromStdString(result.file), kDotsPerInch);
    // A grey row must have no reddish pixel and no other colour either; a coloured row must fail
    // both.
    EXPECT_EQ(count(page, isReddish) == 0, GetParam().grey);
    EXPECT_EQ(onlyGreys(page), GetParam().grey);
}

// The first two tables differ only in the second argument of colorDependentBody. The damaged one
// has a table's header but a body that cannot be read, and still has to plot.
INSTANTIATE_TEST_SUITE_P(
    Table, DrawkitPlotStyles,
    ::testing::Values(StyleRow{"GreyScaleStyle", plotStyleFile("CTBVER1", colorDependentBody(255, 1)), true, false},
                      StyleRow{"ColourStyle", plotStyleFile("CTBVER1", colorDependentBody(255)), false, false},
                      StyleRow{"DamagedTable", "PIAFILEVERSION_2.0,CTBVER1,compress\r\npmzlibcodec damaged", false,
                               true}),
    kelto::testing::CaseName());

// The same rule on screen: a drawing device whose paint style carries the table.
TEST(DrawkitPlotStyleColours, GreyScaleFlagOnScreen)
{
    auto database = readRenderFixture("render_plot.dxf");
    ASSERT_TRUE(database);
    DrawingError error;
    auto table = PlotStyleFile::read(plotStyleFile("CTBVER1", colorDependentBody(255, 1)), &error);
    ASSERT_TRUE(table) << error.message;
    // The unstyled pass comes first and must keep its colour, which shows that the grey of the
    // styled pass comes from the table.
    for (const bool styled : {false, true}) {
        DrawingDevice device(*database);
        // The 210 x 110 unit view on 420 x 220 pixels gives two pixels a unit, with a border of 5
        // units around the drawing.
        ASSERT_TRUE(showModel(device, *database, QRect(0, 0, 420, 220), QRectF(-5, -5, 210, 110)));
        PaintStyle style(ColorPalette::light(), ColorPolicy::AsIs, 0.0);
        if (styled)
            style.setPlotStyles(std::make_shared<const PlotStyleTable>(*table));
        device.setPaintStyle(style);
        const QImage image = drawnImage(device);
        const QPointF onRed = device.toDevice(QPointF(100, 100));
        const QRgb pixel = image.pixel(onRed.toPoint());
        EXPECT_EQ(isGrey(pixel), styled) << std::hex << pixel;
        const QPointF onGreen = device.toDevice(QPointF(100, 50));
        // The green line must stay pure green in both passes: the flag of colour 1 may not touch
        // other colours.
        EXPECT_EQ(image.pixel(onGreen.toPoint()), 0xFF00FF00u);
    }
}

} // namespace
} // namespace kelto::drawkit::test
