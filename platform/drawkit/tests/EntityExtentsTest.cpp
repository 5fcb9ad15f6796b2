/*
 * Checks the bounding boxes that EntityExtents computes. A table of cases builds one entity each
 * in a new drawing and compares the box with corners worked out by hand, using no font files. A
 * separate test measures a real drawing with fonts loaded and then asks for a box for everything
 * in its model space.
 */
#include "DrawkitFixtures.h"

#include "platform/drawkit/db/BlockReference.h"
#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/db/EntityFactory.h"
#include "platform/drawkit/geometry/EntityExtents.h"
#include "platform/drawkit/text/TextMetrics.h"
#include "testing/TableRow.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kelto::drawkit;
using namespace kelto::drawkit::test;

namespace {

using kelto::testing::CaseName;
using kelto::testing::operator<<;

struct ExtentsCase {
    const char* name;
    // Adds the entity to the given drawing, with any block it needs, and returns the id to
    // measure.
    std::function<ObjectId(Database&)> make;
    Point3 minimum;
    Point3 maximum;
};

ObjectId append(Database& d, EntityFactory::Pairs pairs)
{
    return d.appendEntity(d.modelSpace(), std::move(pairs));
}

// A bulge is the tangent of a quarter of the arc's angle, so 1.0 means 180 degrees. Positive runs
// counterclockwise: from (0, 0) to (10, 0) the arc has radius 5 and dips to y = -5.
EntityFactory::Pairs semicircle()
{
    auto pairs = EntityFactory::polyline({}, {{0, 0, 0}, {10, 0, 0}}, false);
    // Goes in before the last vertex's two pairs, so the bulge belongs to the first vertex and
    // bends the segment that starts there.
    pairs.insert(pairs.end() - 2, GroupPair(42, "1.0"));
    return pairs;
}

// The arc from 350 to 10 degrees ends at x = 10 * cos 10° = 9.848 and y = ±1.736, but its maximum
// x is 10 because it crosses 0 degrees; end points alone would miss that. The estimated text is
// 3.5 wide: 2 characters at 0.7 of the height 2.5.
const ExtentsCase kCases[] = {
    {"Line", [](Database& d) { return append(d, EntityFactory::line({}, {0, 0, 0}, {10, 5, 0})); }, {0, 0, 0}, {10, 5, 0}},
    {"Circle", [](Database& d) { return append(d, EntityFactory::circle({}, {5, 5, 0}, 2)); }, {3, 3, 0}, {7, 7, 0}},
    {"QuarterArc", [](Database& d) { return append(d, EntityFactory::arc({}, {0, 0, 0}, 10, 0, 90)); }, {0, 0, 0},
     {10, 10, 0}},
    {"ArcOverZeroDegrees", [](Database& d) { return append(d, EntityFactory::arc({}, {0, 0, 0}, 10, 350, 10)); },
     {9.84807753012208, -1.7364817766693, 0}, {10, 1.7364817766693, 0}},
    {"PolylineWithBulge", [](Database& d) { return append(d, semicircle()); }, {0, -5, 0}, {10, 0, 0}},
    {"TextEstimated", [](Database& d) { return append(d, EntityFactory::text({}, "AB", {1, 1, 0}, 2.5, "Standard")); },
     {1, 1, 0}, {4.5, 3.5, 0}},
    {"TurnedAndScaledBlockReference",
     [](Database& d) {
         const ObjectId block = d.createBlock("DOT", {0, 0, 0});
         d.appendEntity(block, EntityFactory::circle({}, {0, 0, 0}, 1));
         // Radius 1 scaled by 2 around (10, 10) gives 8 to 12 on both axes.
         return BlockReference::create(d, d.modelSpace(), block, {10, 10, 0}, {2, 2, 1}, 90);
     },
     {8, 8, 0}, {12, 12, 0}},
};

class DrawkitEntityExtents : public ::testing::TestWithParam<ExtentsCase> {};

} // namespace

TEST_P(DrawkitEntityExtents, BoxOfTheEntity)
{
    auto drawing = Database::createNew();
    const ObjectId entity = GetParam().make(*drawing);
    // No font metrics are passed, so text width is estimated and the result doesn't depend on
    // installed fonts.
    const Extents box = EntityExtents(*drawing).of(entity);
    // Stops here on an empty box, whose corners would mean nothing. Only x and y are compared
    // below.
    ASSERT_FALSE(box.isEmpty());
    EXPECT_NEAR(box.minimum().x, GetParam().minimum.x, 1e-9);
    EXPECT_NEAR(box.minimum().y, GetParam().minimum.y, 1e-9);
    EXPECT_NEAR(box.maximum().x, GetParam().maximum.x, 1e-9);
    EXPECT_NEAR(box.maximum().y, GetParam().maximum.y, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, DrawkitEntityExtents, ::testing::ValuesIn(kCases), CaseName());

TEST(DrawkitEntityExtentsOfDrawings, TitleBlockReferenceCoversItsFrame)
{
    DrawingError error;
    auto drawing = Database::readFile(fixturePath("title_blocks_r2018.dxf"), &error);
    ASSERT_TRUE(drawing) << error.message;
    // Needs this font folder on the machine that runs the test.
    TextMetrics fonts({"/usr/share/fonts/truetype/wqy"}, "wqy-zenhei.ttc");
    EntityExtents extents(*drawing, &fonts);
    ObjectId title;
    for (ObjectId entity : drawing->entities(drawing->modelSpace())) {
        // With several matches the last one would be measured.
        if (BlockReference(*drawing, entity).blockName() == "MW_TITLE")
            title = entity;
    }
    const Extents box = extents.of(title);
    EXPECT_NEAR(box.minimum().x, 240.0, 1e-9);
    EXPECT_NEAR(box.minimum().y, 0.0, 1e-9);
    EXPECT_NEAR(box.maximum().x, 420.0, 1e-9);
    EXPECT_NEAR(box.maximum().y, 56.0, 1e-9);

    // Every entity kind of the drawing has a box.
    for (ObjectId entity : drawing->entities(drawing->modelSpace()))
        EXPECT_FALSE(extents.of(entity).isEmpty()) << drawing->object(entity)->type();
}
