// A pattern hatch of a binary DWG drawing is inked: gh109's ANSI31 hatch,
// left alone in its drawing, shows its pattern lines inside its boundary on
// screen and on the page Plotwright makes of it.
#include "PlotwrightRun.h"

#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/db/DbObject.h"
#include "platform/drawkit/dwg/DwgReaderProgram.h"
#include "platform/drawkit/geometry/EntityExtents.h"
#include "platform/drawkit/render/DrawingDevice.h"
#include "platform/drawkit/render/StandardFonts.h"
#include "platform/drawkit/tests/DrawkitFixtures.h"
#include "testing/PdfPages.h"
#include "testing/TestPaths.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

namespace {

using kelto::drawkit::Database;
using kelto::drawkit::DrawingDevice;
using kelto::drawkit::DrawingError;
using kelto::drawkit::ObjectId;

// Pixels of `area` that are not `background`.
int inkedPixels(const QImage& image, const QRect& area, QRgb background)
{
    // Clipping first keeps pixel() within the image. QRect's bottom() and right() are the last row
    // and column inside, hence the <= in both loops; an empty overlap runs no iteration and gives
    // 0.
    int inked = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            inked += image.pixel(x, y) != background ? 1 : 0;
    return inked;
}

class DwgHatchInk : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reader's folder is set just for this one read and cleared again before the first
        // assertion, so a failed read does not leave the setting behind for later tests.
        kelto::drawkit::DwgReaderProgram::setFolder(kelto::testing::stageDir() + "/common/platform/dwgread");
        DrawingError failure;
        drawing = Database::readFile(kelto::drawkit::test::dwgFixturePath("2013_gh109_1.dwg"), &failure);
        kelto::drawkit::DwgReaderProgram::setFolder({});
        ASSERT_TRUE(drawing) << failure.message;
        for (const ObjectId id : drawing->entities(drawing->modelSpace())) {
            // The first ANSI31 hatch is kept and everything else in the model space erased,
            // further ANSI31 hatches included, since `hatch` is set by then. Any ink found later
            // can therefore come from this one entity alone.
            const auto* entity = drawing->object(id);
            if (!hatch && entity->isType("HATCH") && entity->value(2) == "ANSI31")
                hatch = id;
            else
                drawing->erase(id);
        }
        ASSERT_TRUE(hatch) << "gh109 holds an ANSI31 hatch";
    }

    std::unique_ptr<Database> drawing;
    ObjectId hatch;
};

TEST_F(DwgHatchInk, ThePatternLinesLieInsideTheBoundaryOnScreen)
{
    const auto box = kelto::drawkit::EntityExtents(*drawing, &kelto::drawkit::StandardFonts::metrics()).of(hatch);
    ASSERT_FALSE(box.isEmpty());
    DrawingDevice device(*drawing);
    ASSERT_TRUE(device.setLayout(drawing->findLayout("Model")));
    device.setDeviceRect(QRect(0, 0, 800, 600));
    // The hatch's own extents become the window, so the hatch fills the view and the middle of the
    // image shows its inside.
    ASSERT_TRUE(device.zoomWindow(QRectF(QPointF(box.minimum().x, box.minimum().y),
                                         QPointF(box.maximum().x, box.maximum().y))));
    QImage image(device.deviceRect().size(), QImage::Format_RGB32);
    device.draw(image);
    const QRgb background = device.paintStyle().palette().background();
    // Of 800 x 600 pixels this leaves the central 400 x 300, away from the edges of the view,
    // where the ends of the hatch lie.
    const QRect middle = image.rect().adjusted(200, 150, -200, -150);
    // One pixel in a hundred must differ from the background: 400 * 300 / 100 = 1200, so more than
    // 1200 inked pixels are needed.
    EXPECT_GT(inkedPixels(image, middle, background), middle.width() * middle.height() / 100);
}

TEST_F(DwgHatchInk, ThePatternLinesAreOnPlotwrightsPage)
{
    PlotwrightRun plotwright;
    DrawingError failure;
    // Plotwright runs on files, so the reduced drawing is first saved as DXF. The page thus also
    // depends on the hatch surviving the write and the second read.
    ASSERT_TRUE(drawing->writeFile(plotwright.file("hatch.dxf"), &failure)) << failure.message;
    ASSERT_EQ(plotwright.run({QString::fromStdString(plotwright.file("hatch.dxf")),
                              QString::fromStdString(plotwright.file("hatch.pdf")), "TRUE", "420", "297"}),
              0)
        << plotwright.output();
    const QImage page = kelto::testing::pdfPage(QString::fromStdString(plotwright.file("hatch.pdf")), 50);
    ASSERT_FALSE(page.isNull());
    // The whole page is searched, because where the hatch lands on the paper is not worked out
    // here. Whatever is not pure white counts as ink, the grey of smoothed line edges too.
    EXPECT_GT(inkedPixels(page, page.rect(), QColor(Qt::white).rgb()), 500);
}

} // namespace
