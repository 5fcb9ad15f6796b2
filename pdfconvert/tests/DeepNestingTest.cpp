// Blocks nested in blocks, as deep as a hostile drawing likes, through every
// road that walks them: extents, the screen's display list, PDF export, the
// converter as a process, the cloner and a markup merge. Nothing crashes;
// what lies below the nesting limit is left out of drawing and measuring,
// and cloning it is refused with nothing copied.
#include "PlotwrightRun.h"

#include "platform/drawkit/db/BlockCopy.h"
#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/db/EntityCloner.h"
#include "platform/drawkit/db/EntityFactory.h"
#include "platform/drawkit/db/ValueText.h"
#include "platform/drawkit/geometry/EntityExtents.h"
#include "platform/drawkit/geometry/GeometryWalker.h"
#include "platform/drawkit/render/DisplayBuilder.h"
#include "platform/drawkit/render/LayerTable.h"
#include "platform/drawkit/render/LinetypeTable.h"
#include "platform/drawkit/render/PdfExport.h"
#include "platform/drawkit/render/StandardFonts.h"
#include "testing/PdfPages.h"
#include "testing/TableRow.h"
#include "viewer/markup/MarkupLayers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

using kelto::drawkit::Database;
using kelto::drawkit::DrawingError;
using kelto::drawkit::GeometryWalker;
using kelto::drawkit::ObjectId;
using kelto::drawkit::Point3;
using kelto::testing::operator<<;
namespace EntityFactory = kelto::drawkit::EntityFactory;

constexpr int kLimit = GeometryWalker::kDeepestNesting;

struct NestingRow {
    std::string name;
    int levels;
    // Every block shows the next one twice (a tree of 2^levels leaves)
    // instead of once (a chain).
    bool wide;
};

std::string blockName(int level)
{
    return "LEVEL" + std::to_string(level);
}

// Block k holds a unit line from (0, 0) to (1, 0) and shows block k + 1 at
// (1, 0) (the wide tree a second time at (1, 0.5)); the model space shows
// block 1 at the origin on `layer`. Level k's line spans x from k - 1 to k,
// so the drawn width is the number of levels drawn.
std::unique_ptr<Database> nestedDrawing(const NestingRow& row, const std::string& layer = "0")
{
    auto drawing = Database::createNew("AC1018");
    const EntityFactory::Look look;
    for (int level = row.levels; level >= 1; --level) {
        const ObjectId block = drawing->createBlock(blockName(level), {0, 0, 0});
        drawing->appendEntity(block, EntityFactory::line(look, {0, 0, 0}, {1, 0, 0}));
        if (level == row.levels)
            continue;
        drawing->appendEntity(block, EntityFactory::blockReference(look, blockName(level + 1), {1, 0, 0}, {1, 1, 1}, 0));
        if (row.wide)
            drawing->appendEntity(block,
                                  EntityFactory::blockReference(look, blockName(level + 1), {1, 0.5, 0}, {1, 1, 1}, 0));
    }
    if (!layer.empty() && layer != "0")
        drawing->addLayer(layer, 1);
    drawing->appendEntity(drawing->modelSpace(),
                          EntityFactory::blockReference(EntityFactory::Look(layer, 256), blockName(1), {0, 0, 0},
                                                        {1, 1, 1}, 0));
    return drawing;
}

int drawnLevels(const NestingRow& row)
{
    return std::min(row.levels, kLimit);
}

bool clonable(const NestingRow& row)
{
    return row.levels <= kLimit;
}

class DeepNesting : public ::testing::TestWithParam<NestingRow> {};

TEST_P(DeepNesting, ExtentsCoverTheLevelsDrawn)
{
    const auto drawing = nestedDrawing(GetParam());
    const auto box = kelto::drawkit::EntityExtents(*drawing).ofBlock(drawing->modelSpace());
    ASSERT_FALSE(box.isEmpty());
    EXPECT_DOUBLE_EQ(box.width(), drawnLevels(GetParam()));
}

TEST_P(DeepNesting, TheScreenDrawsTheLevelsWithinTheLimit)
{
    const auto drawing = nestedDrawing(GetParam());
    const kelto::drawkit::LayerTable layers(*drawing);
    const kelto::drawkit::LinetypeTable linetypes(*drawing);
    kelto::drawkit::DisplayBuilder builder(*drawing, layers, linetypes, kelto::drawkit::StandardFonts::metrics());
    const auto list = builder.build(drawing->modelSpace());
    ASSERT_EQ(list.entityCount(), 1u);
    if (!GetParam().wide)
        EXPECT_EQ(list.primitiveCount(), static_cast<std::size_t>(drawnLevels(GetParam())));
    EXPECT_GT(list.primitiveCount(), 0u);
}

TEST_P(DeepNesting, PdfExportWritesThePage)
{
    const auto drawing = nestedDrawing(GetParam());
    kelto::testing::TempDir folder;
    const std::string pdf = folder.file("nested.pdf");
    const auto result = kelto::drawkit::exportPdf(*drawing, drawing->currentLayout(), pdf, 210, 297);
    ASSERT_EQ(result.code, 0u) << result.description;
    EXPECT_TRUE(kelto::testing::pdfInfo(QString::fromStdString(pdf)).read);
}

TEST_P(DeepNesting, PlotwrightConvertsIt)
{
    PlotwrightRun plotwright;
    std::string failure;
    EXPECT_TRUE(plotwright.convertsToA3(*nestedDrawing(GetParam()), "nested", failure)) << failure;
}

TEST_P(DeepNesting, CloningRefusesWhatNestsTooDeep)
{
    const auto source = nestedDrawing(GetParam());
    DrawingError error;
    const auto copy = kelto::drawkit::copyBlock(*source, source->entities(source->modelSpace()), {0, 0, 0}, &error);
    if (!clonable(GetParam())) {
        EXPECT_FALSE(copy);
        EXPECT_NE(error.message.find("nest deeper than " + std::to_string(kLimit)), std::string::npos) << error.message;
        return;
    }
    ASSERT_TRUE(copy) << error.message;
    EXPECT_FALSE(copy->findBlock(blockName(GetParam().levels)).isNull());
}

TEST_P(DeepNesting, AMarkupMergeTakesAllOrNothing)
{
    const auto markup = nestedDrawing(GetParam(), MarkupLayers::layerName(QStringLiteral("node1")).toStdString());
    auto drawing = Database::createNew("AC1018");
    const std::size_t blocksBefore = drawing->tableRecords("BLOCK_RECORD").size();
    std::vector<ObjectId> clones;
    std::vector<ObjectId> records;
    DrawingError error;

    const bool merged = MarkupLayers::mergeMarkupFile(*markup, *drawing, clones, records, &error);

    EXPECT_EQ(merged, clonable(GetParam())) << error.message;
    if (!merged) {
        EXPECT_TRUE(clones.empty());
        EXPECT_TRUE(records.empty());
        EXPECT_EQ(drawing->tableRecords("BLOCK_RECORD").size(), blocksBefore);
        EXPECT_TRUE(drawing->entities(drawing->modelSpace()).empty());
    }
}

// A chain of blocks deeper than the limit, reached only through what a mark
// owns (a reference in its extension dictionary): the copy and the merge
// are refused, not reported whole with part of the chain in them.
TEST(DeepNestingOwned, AChainAMarkOwnsIsRefusedAndReported)
{
    const std::string layer = MarkupLayers::layerName(QStringLiteral("node1")).toStdString();
    auto source = Database::createNew("AC1018");
    source->addLayer(layer, 1);
    const int levels = kLimit + 10;
    for (int level = levels; level >= 1; --level) {
        const ObjectId block = source->createBlock("C" + std::to_string(level), {0, 0, 0});
        source->appendEntity(block, EntityFactory::line({}, {0, 0, 0}, {1, 0, 0}));
        if (level < levels)
            source->appendEntity(block, EntityFactory::blockReference({}, "C" + std::to_string(level + 1), {1, 0, 0},
                                                                     {1, 1, 1}, 0));
    }
    const ObjectId mark = source->appendEntity(source->modelSpace(),
                                               EntityFactory::line({layer, 256}, {0, 0, 0}, {2, 1, 0}));
    const ObjectId dictionary = source->ensureExtensionDictionary(mark);
    const ObjectId owned = source->appendObject(EntityFactory::blockReference({}, "C1", {0, 0, 0}, {1, 1, 1}, 0),
                                                source->object(dictionary)->handle());
    kelto::drawkit::DbObject* entries = source->openForChange(dictionary);
    entries->insertPairs(entries->pairs().size(),
                         {{3, "REF"}, {360, kelto::drawkit::ValueText::fromHandle(source->object(owned)->handle())}});

    DrawingError error;
    EXPECT_FALSE(kelto::drawkit::copyBlock(*source, {mark}, {0, 0, 0}, &error));
    EXPECT_NE(error.message.find("nest deeper"), std::string::npos) << error.message;

    auto drawing = Database::createNew("AC1018");
    std::vector<ObjectId> clones;
    std::vector<ObjectId> records;
    DrawingError mergeError;
    EXPECT_FALSE(MarkupLayers::mergeMarkupFile(*source, *drawing, clones, records, &mergeError));
    EXPECT_NE(mergeError.message.find("nest deeper"), std::string::npos) << mergeError.message;
}

INSTANTIATE_TEST_SUITE_P(Levels, DeepNesting,
                         ::testing::Values(NestingRow{"ChainOf10", 10, false}, NestingRow{"ChainOf64", kLimit, false},
                                           NestingRow{"ChainOf65", kLimit + 1, false},
                                           NestingRow{"ChainOf10000", 10000, false},
                                           NestingRow{"WideTreeOf10", 10, true},
                                           NestingRow{"WideTreeOf64", kLimit, true},
                                           NestingRow{"WideTreeOf65", kLimit + 1, true},
                                           NestingRow{"WideTreeOf10000", 10000, true}),
                         kelto::testing::CaseName());

} // namespace
