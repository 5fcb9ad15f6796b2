// What a block reference shows when its layer is off or frozen, as the
// drawing programs show it: a layer that is off hides only what the block
// holds on layer "0" (which takes the reference's layer, also through a
// reference on "0" inside), a frozen one hides the reference whole. The
// extents and the screen's display list agree.
#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/db/EntityFactory.h"
#include "platform/drawkit/geometry/EntityExtents.h"
#include "platform/drawkit/render/DisplayBuilder.h"
#include "platform/drawkit/render/LayerTable.h"
#include "platform/drawkit/render/LinetypeTable.h"
#include "platform/drawkit/render/StandardFonts.h"
#include "testing/TableRow.h"

#include <gtest/gtest.h>

#include <string>

namespace kelto::drawkit::test {
namespace {

using kelto::testing::operator<<;

enum class LayerState { On, Off, Frozen };

struct ReferenceLayerRow {
    std::string name;
    LayerState referenceLayer;
    // The block is shown through a second block, referenced on layer "0".
    bool throughInnerReference;
    // Which of the block's two lines show: the one on "0" (x from 0 to 1)
    // and the one on layer PARTS (x from 10 to 11).
    bool zeroLineShows;
    bool partsLineShows;
};

std::unique_ptr<Database> drawingFor(const ReferenceLayerRow& row)
{
    auto drawing = Database::createNew("AC1018");
    drawing->addLayer("PARTS", 3);
    const ObjectId layer = drawing->addLayer("HOLDER", row.referenceLayer == LayerState::Off ? -5 : 5);
    if (row.referenceLayer == LayerState::Frozen)
        drawing->openForChange(layer)->setInteger(70, 1);
    const ObjectId block = drawing->createBlock("PART", {0, 0, 0});
    drawing->appendEntity(block, EntityFactory::line({}, {0, 0, 0}, {1, 0, 0}));
    drawing->appendEntity(block, EntityFactory::line({"PARTS", 256}, {10, 0, 0}, {11, 0, 0}));
    std::string shown = "PART";
    if (row.throughInnerReference) {
        const ObjectId outer = drawing->createBlock("ASSEMBLY", {0, 0, 0});
        drawing->appendEntity(outer, EntityFactory::blockReference({}, "PART", {0, 0, 0}, {1, 1, 1}, 0));
        shown = "ASSEMBLY";
    }
    drawing->appendEntity(drawing->modelSpace(),
                          EntityFactory::blockReference({"HOLDER", 256}, shown, {0, 0, 0}, {1, 1, 1}, 0));
    return drawing;
}

// The x range of what shows: each line adds its own.
double expectedWidth(const ReferenceLayerRow& row)
{
    if (row.zeroLineShows && row.partsLineShows)
        return 11;
    return row.zeroLineShows || row.partsLineShows ? 1 : 0;
}

class ReferenceLayer : public ::testing::TestWithParam<ReferenceLayerRow> {};

TEST_P(ReferenceLayer, ExtentsMeasureWhatShows)
{
    const auto drawing = drawingFor(GetParam());
    const Extents box = EntityExtents(*drawing).ofBlock(drawing->modelSpace());
    if (expectedWidth(GetParam()) == 0) {
        EXPECT_TRUE(box.isEmpty());
        return;
    }
    ASSERT_FALSE(box.isEmpty());
    EXPECT_DOUBLE_EQ(box.width(), expectedWidth(GetParam()));
    EXPECT_DOUBLE_EQ(box.minimum().x, GetParam().zeroLineShows ? 0.0 : 10.0);
}

TEST_P(ReferenceLayer, TheScreenDrawsWhatShows)
{
    const auto drawing = drawingFor(GetParam());
    const LayerTable layers(*drawing);
    const LinetypeTable linetypes(*drawing);
    DisplayBuilder builder(*drawing, layers, linetypes, StandardFonts::metrics());
    const DisplayList list = builder.build(drawing->modelSpace());
    EXPECT_EQ(list.primitiveCount(), std::size_t(GetParam().zeroLineShows) + std::size_t(GetParam().partsLineShows));
    if (expectedWidth(GetParam()) > 0) {
        EXPECT_DOUBLE_EQ(list.extents().width(), expectedWidth(GetParam()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    States, ReferenceLayer,
    ::testing::Values(ReferenceLayerRow{"On", LayerState::On, false, true, true},
                      ReferenceLayerRow{"OffHidesLayerZero", LayerState::Off, false, false, true},
                      ReferenceLayerRow{"OffPassesThroughAReferenceOnZero", LayerState::Off, true, false, true},
                      ReferenceLayerRow{"FrozenHidesAll", LayerState::Frozen, false, false, false},
                      ReferenceLayerRow{"FrozenHidesAllThroughAReferenceOnZero", LayerState::Frozen, true, false,
                                        false}),
    kelto::testing::CaseName());

} // namespace
} // namespace kelto::drawkit::test
