// Drawings made to exhaust whoever walks them, far larger than a fuzzer's
// reach, through every road a drawing takes: extents, the screen's display
// list, PDF export, the converter as a process, a block copy, a markup
// merge and the markup removal's erase. Each ends with a result: no
// recursion a file can drive, no cost that multiplies out of bounds.
#include "HostileDrawings.h"
#include "PlotwrightRun.h"

#include "platform/drawkit/db/BlockCopy.h"
#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/geometry/EntityExtents.h"
#include "platform/drawkit/render/DisplayBuilder.h"
#include "platform/drawkit/render/LayerTable.h"
#include "platform/drawkit/render/LinetypeTable.h"
#include "platform/drawkit/render/PdfExport.h"
#include "platform/drawkit/render/StandardFonts.h"
#include "testing/PdfPages.h"
#include "testing/TableRow.h"
#include "viewer/markup/MarkupLayers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// The row holds a function and not a drawing, so each test builds a fresh one when it runs; tests
// that change the drawing cannot disturb the others.
struct HostileRow {
    std::string name;
    std::function<Hostile()> make;
};

using kelto::drawkit::Database;
using kelto::drawkit::DrawingError;
using kelto::drawkit::ObjectId;
using kelto::testing::operator<<;

class HostileDrawing : public ::testing::TestWithParam<HostileRow> {};

// The expected size was computed by the builder from its constants, so walking too little or too
// much of the drawing shows up as a wrong box.
TEST_P(HostileDrawing, ExtentsMeasureWhatIsDrawn)
{
    const Hostile hostile = GetParam().make();
    const auto box = kelto::drawkit::EntityExtents(*hostile.drawing).ofBlock(hostile.drawing->modelSpace());
    ASSERT_FALSE(box.isEmpty());
    EXPECT_DOUBLE_EQ(box.width(), hostile.width);
    EXPECT_DOUBLE_EQ(box.height(), hostile.height);
}

TEST_P(HostileDrawing, TheScreenDrawsIt)
{
    const Hostile hostile = GetParam().make();
    const kelto::drawkit::LayerTable layers(*hostile.drawing);
    const kelto::drawkit::LinetypeTable linetypes(*hostile.drawing);
    kelto::drawkit::DisplayBuilder builder(*hostile.drawing, layers, linetypes,
                                           kelto::drawkit::StandardFonts::metrics());
    const auto list = builder.build(hostile.drawing->modelSpace());
    // Counts the entities of the model space itself, not what their blocks show: 1 for the arrays,
    // 2000 for the dimensions. The number of primitives is left open and must just not be zero.
    EXPECT_EQ(list.entityCount(), hostile.drawing->entities(hostile.drawing->modelSpace()).size());
    EXPECT_GT(list.primitiveCount(), 0u);
}

TEST_P(HostileDrawing, PdfExportWritesThePage)
{
    const Hostile hostile = GetParam().make();
    kelto::testing::TempDir folder;
    const std::string pdf = folder.file("hostile.pdf");
    const auto result = kelto::drawkit::exportPdf(*hostile.drawing, hostile.drawing->currentLayout(), pdf, 420, 297);
    // An export that reports success could still leave a broken file, so the PDF is also read
    // back.
    ASSERT_EQ(result.code, 0u) << result.description;
    EXPECT_TRUE(kelto::testing::pdfInfo(QString::fromStdString(pdf)).read);
}

TEST_P(HostileDrawing, PlotwrightConvertsIt)
{
    PlotwrightRun plotwright;
    std::string failure;
    // The temporary Hostile owns the drawing and lives until the end of the full expression, so
    // the reference passed on stays valid for the whole conversion.
    EXPECT_TRUE(plotwright.convertsToA3(*GetParam().make().drawing, "hostile", failure)) << failure;
}

TEST_P(HostileDrawing, ABlockCopyTakesItWhole)
{
    const Hostile hostile = GetParam().make();
    const Database& source = *hostile.drawing;
    DrawingError error;
    const auto copy = kelto::drawkit::copyBlock(source, source.entities(source.modelSpace()), {0, 0, 0}, &error);
    ASSERT_TRUE(copy) << error.message;
    // Equal entity counts do not show that the nested blocks came along; measuring the copy does,
    // as its box depends on what those blocks hold.
    EXPECT_EQ(copy->entities(copy->modelSpace()).size(), source.entities(source.modelSpace()).size());
    const auto box = kelto::drawkit::EntityExtents(*copy).ofBlock(copy->modelSpace());
    EXPECT_DOUBLE_EQ(box.width(), hostile.width);
    EXPECT_DOUBLE_EQ(box.height(), hostile.height);
    // The dictionaries draw nothing, so neither the count nor the box would reveal a lost chain.
    // `deepest` is an id of the source, hence the comparison of object counts: the slack of 100
    // allows for small differences between the databases, while a chain of 100000 left out falls
    // far below it.
    if (hostile.deepest) {
        EXPECT_GE(copy->objectCount(), source.objectCount() - 100) << "the owned chain was not copied whole";
    }
}

TEST_P(HostileDrawing, AMarkupMergeTakesItWhole)
{
    const Hostile hostile = GetParam().make();
    // The target starts with an empty model space, so the box measured below comes from the merged
    // marks alone.
    auto drawing = Database::createNew("AC1018");
    std::vector<ObjectId> clones;
    std::vector<ObjectId> records;
    DrawingError error;

    ASSERT_TRUE(MarkupLayers::mergeMarkupFile(*hostile.drawing, *drawing, clones, records, &error)) << error.message;

    // One clone is reported for each entity of the source's model space; what lies in blocks or
    // hangs below an entity is not counted among them.
    EXPECT_EQ(clones.size(), hostile.drawing->entities(hostile.drawing->modelSpace()).size());
    const auto box = kelto::drawkit::EntityExtents(*drawing).ofBlock(drawing->modelSpace());
    EXPECT_DOUBLE_EQ(box.width(), hostile.width);
    EXPECT_DOUBLE_EQ(box.height(), hostile.height);
}

TEST_P(HostileDrawing, RemovingTheMarkupErasesItWithWhatItOwns)
{
    const Hostile hostile = GetParam().make();
    // The const of `hostile` covers the pointer, not the drawing behind it, so the drawing can be
    // changed here.
    Database& drawing = *hostile.drawing;

    MarkupLayers::removeAllMarkup(drawing);

    // Every model space entity was put on the reviewer's layer, so removing the markup must leave
    // none.
    EXPECT_TRUE(drawing.entities(drawing.modelSpace()).empty());
    if (hostile.deepest) {
        // An erased object can still be looked up by its id and is merely marked. The end of the
        // hard-owned chain must carry that mark after its line is removed, the end of the
        // soft-owned chain must not.
        EXPECT_EQ(drawing.object(hostile.deepest)->isErased(), hostile.deepestGoesWithItsOwner);
    }
}

// The dictionary builder appears twice, wrapped in lambdas because `make` takes no argument, to
// cover both kinds of ownership. The names become part of the test names, so they have to be
// unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Drawings, HostileDrawing,
                         ::testing::Values(HostileRow{"ChainWithoutSubclassMarkers", chainWithoutSubclassMarkers},
                                           HostileRow{"HardOwnedDictionaries", [] { return ownedDictionaries(true); }},
                                           HostileRow{"SoftOwnedDictionaries", [] { return ownedDictionaries(false); }},
                                           HostileRow{"Arrays", arrays},
                                           HostileRow{"Dimensions", dimensions}),
                         kelto::testing::CaseName());

} // namespace
