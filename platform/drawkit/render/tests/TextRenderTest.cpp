// Texts as drawn: the ink of a text, an attribute and a multiline text lies
// where the measured extents say; Chinese on a style of SHX fonts draws real
// glyphs of the substitute; a program's host search steers the fonts drawn.
#include "RenderFixtures.h"

#include "platform/drawkit/geometry/EntityExtents.h"
#include "platform/drawkit/render/DrawingDevice.h"
#include "platform/drawkit/render/StandardFonts.h"
#include "platform/drawkit/text/MtextContent.h"
#include "platform/drawkit/text/MtextLayout.h"
#include "platform/drawkit/text/TextMetrics.h"
#include "testing/TableRow.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kelto::drawkit::test {
namespace {

using kelto::testing::operator<<;

const QRectF kTextRunsWindow(QPointF(-10, -10), QPointF(150, 75));
const QRect kImageArea(0, 0, 1040, 600);

// The first entity of a type in model space; an attribute is the first of
// the first block reference.
ObjectId firstOf(const Database& database, std::string_view type)
{
    for (ObjectId id : database.entities(database.modelSpace())) {
        const DbObject* entity = database.object(id);
        if (type == "ATTRIB" && entity->isType("INSERT") && !entity->children().empty())
            return entity->children().front();
        if (entity->isType(type))
            return id;
    }
    return {};
}

// The bounding box of every pixel inside `area` that is not the background.
QRect inkBox(const QImage& image, const QRect& area, QRgb background)
{
    QRect ink;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (image.pixel(x, y) != background)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

QRect deviceRect(const ViewTransform& view, const Extents& box)
{
    const QPointF a = view.toDevice({box.minimum().x, box.minimum().y});
    const QPointF b = view.toDevice({box.maximum().x, box.maximum().y});
    return QRectF(a, b).normalized().toAlignedRect();
}

struct GlyphBoxCase {
    const char* name;
    const char* type;
    double textHeight;
};

class GlyphBoxes : public ::testing::TestWithParam<GlyphBoxCase> {};

TEST_P(GlyphBoxes, TheInkLiesInTheMeasuredExtents)
{
    const GlyphBoxCase& row = GetParam();
    auto database = readRenderFixture("render_texts.dxf");
    ASSERT_TRUE(database);
    DrawingDevice device(*database);
    ASSERT_TRUE(showModel(device, *database, kImageArea, kTextRunsWindow));
    const QImage image = drawnImage(device);

    const ObjectId entity = firstOf(*database, row.type);
    const Extents measured = EntityExtents(*database, &StandardFonts::metrics()).of(entity);
    ASSERT_FALSE(measured.isEmpty());
    const ViewTransform view = device.transform(0);
    const QRect expected = deviceRect(view, measured);
    const double heightPixels = view.toDevice({0, 0}).y() - view.toDevice({0, row.textHeight}).y();
    const int margin = static_cast<int>(heightPixels * 0.3);
    const QRect ink = inkBox(image, expected.adjusted(-margin, -margin, margin, margin),
                             device.paintStyle().palette().background());
    ASSERT_FALSE(ink.isEmpty()) << "nothing drawn";
    // Side bearings and the overshoot of round letters stay within this.
    const int tolerance = static_cast<int>(heightPixels * 0.15) + 2;
    EXPECT_NEAR(ink.left(), expected.left(), tolerance);
    EXPECT_NEAR(ink.right(), expected.right(), tolerance);
    EXPECT_NEAR(ink.top(), expected.top(), tolerance);
    EXPECT_NEAR(ink.bottom(), expected.bottom(), tolerance);
}

INSTANTIATE_TEST_SUITE_P(Texts, GlyphBoxes,
                         ::testing::Values(GlyphBoxCase{"Text", "TEXT", 5.0}, GlyphBoxCase{"Attribute", "ATTRIB", 5.0},
                                           GlyphBoxCase{"MultilineText", "MTEXT", 5.0}),
                         kelto::testing::CaseName());

// render_texts.dxf drawn over its texts' window; no device when the drawing
// did not read or show.
struct TextsDrawn {
    std::unique_ptr<Database> database = readRenderFixture("render_texts.dxf");
    std::unique_ptr<DrawingDevice> device;
    QImage image;

    TextsDrawn()
    {
        if (!database)
            return;
        device = std::make_unique<DrawingDevice>(*database);
        if (!showModel(*device, *database, kImageArea, kTextRunsWindow))
            device.reset();
        else
            image = drawnImage(*device);
    }
};

TEST(TextRendering, ChineseOnAnShxStyleDrawsTheSubstitutesGlyphs)
{
    TextsDrawn drawn;
    ASSERT_TRUE(drawn.device);
    const std::unique_ptr<Database>& database = drawn.database;
    const DrawingDevice& device = *drawn.device;
    const QImage& image = drawn.image;
    // The second text of model space is "轴承座" on style HZ (txt.shx, gbcbig.shx).
    ObjectId chinese;
    for (ObjectId id : database->entities(database->modelSpace()))
        if (database->object(id)->isType("TEXT"))
            chinese = id;
    const ViewTransform view = device.transform(0);
    const QRect box = deviceRect(view, EntityExtents(*database, &StandardFonts::metrics()).of(chinese));
    const QRgb background = device.paintStyle().palette().background();
    int inked = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            inked += image.pixel(x, y) != background ? 1 : 0;
    const double share = static_cast<double>(inked) / (box.width() * box.height());
    // Strokes of three characters, neither an empty box nor a filled one.
    EXPECT_GT(share, 0.15);
    EXPECT_LT(share, 0.7);
    EXPECT_GT(inkBox(image, box, background).width(), box.width() * 0.8);

    // The big font's characters stand as high as the text (10) and keep to
    // the text's own box.
    const double heightPixels = view.toDevice({0, 0}).y() - view.toDevice({0, 10.0}).y();
    const int reach = static_cast<int>(heightPixels);
    const QRect ink = inkBox(image, box.adjusted(-reach, -reach, reach, reach), background);
    const int tolerance = static_cast<int>(heightPixels * 0.1) + 2;
    EXPECT_GE(ink.left(), box.left() - tolerance);
    EXPECT_LE(ink.right(), box.right() + tolerance);
    EXPECT_GE(ink.top(), box.top() - tolerance);
    EXPECT_LE(ink.bottom(), box.bottom() + tolerance);
    EXPECT_GT(ink.height(), heightPixels * 0.7);
}

// Glyph edges are blended with the background: pixels between the ink's
// colour and the background stand at every stroke's edge.
TEST(TextRendering, GlyphsAreDrawnWithSmoothEdges)
{
    TextsDrawn drawn;
    ASSERT_TRUE(drawn.device);
    const QImage& image = drawn.image;
    const QRgb background = drawn.device->paintStyle().palette().background();
    const QRect ink = inkBox(image, kImageArea, background);
    std::map<QRgb, int> colours;
    for (int y = ink.top(); y <= ink.bottom(); ++y)
        for (int x = ink.left(); x <= ink.right(); ++x)
            ++colours[image.pixel(x, y)];
    // Hard edges give the background and a few ink colours only.
    EXPECT_GT(colours.size(), 20u);
}

// gh109's "房间", 3.5 high in a column 8 wide on a big-font style, keeps to
// one line.
TEST(TextRendering, ABigFontMultilineTextKeepsToItsColumn)
{
    auto database = readRenderFixture("render_texts.dxf");
    ASSERT_TRUE(database);
    MtextLayout layout(&StandardFonts::metrics(), TextMetrics::styleFonts(*database, "HZ"), 3.5);
    const MtextLayout::Result result = layout.lay(MtextContent::parse(u8"房间"), 8.0);
    ASSERT_EQ(result.lines.size(), 1u);
    EXPECT_LE(result.lines.front().width, 8.0);
}

TEST(TextRendering, TheProgramsHostSearchChoosesTheFontsDrawn)
{
    auto database = readRenderFixture("render_texts.dxf");
    ASSERT_TRUE(database);
    std::vector<std::pair<std::string, FontFileHint>> requests;
    TextMetrics fonts({"/usr/share/fonts/truetype"}, StandardFonts::kFallbackFont);
    const std::string sans = fonts.fontPath("DejaVuSans.ttf");
    fonts.resolver().setFileFinder([&](const std::string& name, FontFileHint hint) {
        requests.emplace_back(name, hint);
        return name == "txt.shx" ? sans : std::string();
    });
    DrawingDevice device(*database);
    device.setTextMetrics(fonts);
    ASSERT_TRUE(showModel(device, *database, kImageArea, kTextRunsWindow));
    drawnImage(device);
    const auto asked = [&](const std::string& name, FontFileHint hint) {
        return std::find(requests.begin(), requests.end(), std::pair{name, hint}) != requests.end();
    };
    EXPECT_TRUE(asked("txt.shx", FontFileHint::Font));
    EXPECT_TRUE(asked("gbcbig.shx", FontFileHint::CompiledShape));
    EXPECT_TRUE(asked("DejaVuSans.ttf", FontFileHint::TrueType));
    // Its answer is the font the style is measured (and so drawn) with.
    EXPECT_EQ(fonts.textWidth(*database, "HZ", "AXLE", 5.0, 1.0), fonts.textWidth("AXLE", sans, 5.0, 1.0));
}

} // namespace
} // namespace kelto::drawkit::test
