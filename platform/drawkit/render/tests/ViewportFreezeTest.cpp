// Layers frozen in one paper viewport (A, and 0): what sits on them, blocks
// in blocks on layer 0 inside a reference on A among it, is gone from that
// viewport alone, on screen and on the exported page (read by pdftoppm),
// and that viewport's extents leave it out.
#include "RenderFixtures.h"

#include "platform/drawkit/plot/Layout.h"
#include "platform/drawkit/render/DrawingDevice.h"
#include "platform/drawkit/render/PageMapping.h"
#include "platform/drawkit/render/PdfExport.h"
#include "platform/drawkit/render/PlotArea.h"
#include "platform/drawkit/render/StandardFonts.h"
#include "testing/PdfPages.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QTransform>

#include <functional>
#include <variant>

namespace kelto::drawkit::test {
namespace {

// The sheet (200 x 100) holds two viewports of 80 x 80 showing the model
// around its origin at one paper unit a model unit: the left one freezes
// nothing, the right one layers A and 0.
const QSizeF kSheet(200, 100);
const QPointF kLeftCentre(50, 50);
const QPointF kRightCentre(150, 50);

struct FreezeProbe {
    const char* what;
    QPointF model;
    bool showsInTheFreezingViewport;
};

const FreezeProbe kProbes[] = {
    {"the circle on layer A", {10, 0}, false},
    {"layer 0's line of a block in a block, referenced on layer A", {0, 25}, false},
    {"layer 0's line of a block referenced on layer B", {0, -25}, false},
    {"the line on layer B", {0, -15}, true},
};

// Whether any pixel within two of `at` differs from the background.
bool inkedNear(const QImage& image, const QPointF& at, QRgb background)
{
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            const QPoint pixel(static_cast<int>(at.x()) + dx, static_cast<int>(at.y()) + dy);
            if (image.rect().contains(pixel) && image.pixel(pixel) != background)
                return true;
        }
    }
    return false;
}

// Each probe inked in the left viewport, and in the right one only when the
// right one shows it; `toPixel` maps sheet points onto the image.
void expectProbes(const QImage& image, const std::function<QPointF(const QPointF&)>& toPixel, QRgb background)
{
    for (const FreezeProbe& probe : kProbes) {
        EXPECT_TRUE(inkedNear(image, toPixel(kLeftCentre + probe.model), background))
            << probe.what << " in the left viewport";
        EXPECT_EQ(inkedNear(image, toPixel(kRightCentre + probe.model), background), probe.showsInTheFreezingViewport)
            << probe.what << " in the freezing viewport";
    }
}

class ViewportFreeze : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_drawing = readRenderFixture("render_viewport_freeze.dxf");
        ASSERT_TRUE(m_drawing);
        m_sheet = m_drawing->findLayout("Sheet");
        ASSERT_TRUE(m_sheet);
    }

    std::unique_ptr<Database> m_drawing;
    ObjectId m_sheet;
};

TEST_F(ViewportFreeze, HidesWhatSitsOnTheFrozenLayersInThatViewportOnScreen)
{
    DrawingDevice device(*m_drawing);
    ASSERT_TRUE(device.setLayout(m_sheet));
    device.setDeviceRect(QRect(QPoint(0, 0), (kSheet * 4).toSize()));
    ASSERT_TRUE(device.zoomWindow(QRectF(QPointF(0, 0), kSheet)));
    const QImage image = drawnImage(device);
    const ViewTransform paper = device.transform(0);
    expectProbes(
        image, [&](const QPointF& sheetPoint) { return paper.toDevice(sheetPoint); },
        device.paintStyle().palette().background());
}

TEST_F(ViewportFreeze, HidesWhatSitsOnTheFrozenLayersInThatViewportOnTheExportedPage)
{
    kelto::testing::TempDir folder;
    const std::string pdf = folder.file("sheet.pdf");
    ASSERT_EQ(exportPdf(*m_drawing, m_sheet, pdf, kSheet.width(), kSheet.height()).code, PdfExport::kOk);
    constexpr double kDotsPerMm = 4.0;
    const QImage page = kelto::testing::pdfPage(QString::fromStdString(pdf), kDotsPerMm * 25.4);
    ASSERT_FALSE(page.isNull());

    // The exporter fits the layout's extents to the page and centres them.
    PlotPlacement placement;
    placement.paperWidth = kSheet.width();
    placement.paperHeight = kSheet.height();
    placement.area = PlotArea::extentsOf(Layout(*m_drawing, m_sheet), StandardFonts::metrics())
                         .value_or(QRectF(QPointF(0, 0), kSheet));
    placement.fit = true;
    placement.centered = true;
    const QRectF dots(QPointF(0, 0), kSheet * kDotsPerMm);
    const auto mapped = PageMapping::map(placement, {dots, dots, kDotsPerMm, kDotsPerMm});
    ASSERT_TRUE(std::holds_alternative<PageMap>(mapped));
    const QTransform toPage = std::get<PageMap>(mapped).worldToDevice;
    expectProbes(
        page, [&](const QPointF& sheetPoint) { return toPage.map(sheetPoint); }, QColor(Qt::white).rgb());
}

TEST_F(ViewportFreeze, TheFreezingViewportsExtentsAreWhatItShows)
{
    DrawingDevice device(*m_drawing);
    ASSERT_TRUE(device.setLayout(m_sheet));
    device.setDeviceRect(QRect(QPoint(0, 0), (kSheet * 4).toSize()));
    ASSERT_EQ(device.viewCount(), 3u);
    // The line on layer B alone.
    const QRectF shown = device.extentsOf(2);
    EXPECT_NEAR(shown.left(), -20, 1e-9);
    EXPECT_NEAR(shown.right(), 20, 1e-9);
    EXPECT_NEAR(shown.top(), -15, 1e-9);
    EXPECT_NEAR(shown.bottom(), -15, 1e-9);
    // The other viewport's reach the reference on layer A's line.
    const QRectF whole = device.extentsOf(1);
    EXPECT_NEAR(whole.left(), -30, 1e-9);
    EXPECT_NEAR(whole.right(), 30, 1e-9);
}

} // namespace
} // namespace kelto::drawkit::test
