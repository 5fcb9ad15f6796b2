/*
 * Copies entities between two databases with EntityCloner and checks the outcome in memory and,
 * once written to disk, with the external audit. The first group of tests pairs a fixture drawing
 * with a new markup database and runs once per fixture; most of it copies into the markup, the
 * leader test copies back into the drawing. The second group merges a small markup into a drawing
 * and varies what happens to a layer and a text style whose names are already taken. Clones are
 * reached through the ids that clone returns or by searching the target again.
 */
#include "DrawkitFixtures.h"
#include "EzdxfCheck.h"

#include "platform/drawkit/db/BlockReference.h"
#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/db/Dictionary.h"
#include "platform/drawkit/db/EntityCloner.h"
#include "platform/drawkit/db/EntityFactory.h"
#include "platform/drawkit/db/Xrecord.h"
#include "testing/TableRow.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

using namespace kelto::drawkit;
using namespace kelto::drawkit::test;
using kelto::testing::CaseName;
using kelto::testing::operator<<;

namespace {

std::vector<ObjectId> entitiesOfType(const Database& database, ObjectId record, std::string_view type)
{
    std::vector<ObjectId> found;
    for (ObjectId entity : database.entities(record)) {
        if (database.object(entity)->isType(type))
            found.push_back(entity);
    }
    return found;
}

ObjectId referenceTo(Database& database, const std::string& blockName)
{
    return firstReference(database, database.modelSpace(), blockName);
}

// Gives each test its own source drawing and an empty markup database, so clones from one test
// can't take names in another.
class DrawkitMarkupClone : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        DrawingError error;
        source = Database::readFile(fixturePath(GetParam()), &error);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests may use both
        // pointers without checking them.
        ASSERT_TRUE(source) << error.message;
        markup = Database::createNew("AC1018");
        ASSERT_TRUE(markup);
    }

    std::string writeMarkup()
    {
        const std::string path = folder.file("review.mkp");
        DrawingError error;
        // The ASSERT macros need a function that returns void, so a failed write is recorded here
        // and the path is returned all the same.
        EXPECT_TRUE(markup->writeFile(path, &error)) << error.message;
        return path;
    }

    kelto::testing::TempDir folder;
    std::unique_ptr<Database> source;
    std::unique_ptr<Database> markup;
};

} // namespace

TEST_P(DrawkitMarkupClone, TitleBlockReferenceWithAttributesAndXrecordsReachesANewMarkupFile)
{
    const ObjectId title = referenceTo(*source, "MW_TITLE");
    // The cloner lives in a variable because its id map, from source id to clone id, is read after
    // the copy.
    EntityCloner cloner(*source, *markup, DuplicateRecords::ReplaceExisting);
    const auto clones = cloner.clone({title}, markup->modelSpace());
    ASSERT_EQ(clones.size(), 1u);
    EXPECT_EQ(cloner.idMap().at(title), clones.front());

    const std::string path = writeMarkup();
    EXPECT_EQ(ezdxfCheck({"audit", path}), "");
    // Both fixtures are held to this same line, so the attribute texts must come out alike
    // whichever drawing they were copied from.
    EXPECT_EQ(ezdxfCheck({"inserts", path}),
              "Model: MW_TITLE 图号=KP-100-001 名称=轴承座 设计{3}=张三 设计日期=2024.05.06 DWG_NO=A-100\n");

    DrawingError error;
    // Reading the file again shows that the extension dictionary, the Xrecord and the style and
    // layer records were written, not just present in memory.
    auto reread = Database::readFile(path, &error);
    ASSERT_TRUE(reread) << error.message;
    const ObjectId copied = referenceTo(*reread, "MW_TITLE");
    Dictionary extension(*reread, reread->extensionDictionary(copied));
    EXPECT_EQ(Xrecord(*reread, extension.find("MW_BASEINFO")).text(3), "标准图框");
    EXPECT_FALSE(reread->findRecord("STYLE", "BomFont").isNull());
    EXPECT_FALSE(reread->findRecord("LAYER", "TITLE").isNull());
}

TEST_P(DrawkitMarkupClone, NestedBlocksComeAlong)
{
    EntityCloner cloner(*source, *markup, DuplicateRecords::KeepExisting);
    // Only the FRAME_A3 reference is handed over. LOGO is not asked for by name and has to arrive
    // because the frame needs it.
    cloner.clone({referenceTo(*source, "FRAME_A3")}, markup->modelSpace());
    EXPECT_FALSE(markup->findBlock("FRAME_A3").isNull());
    EXPECT_FALSE(markup->findBlock("LOGO").isNull());
    EXPECT_EQ(ezdxfCheck({"audit", writeMarkup()}), "");
}

// Builds a note and a leader that points at it by handle, then copies both into the drawing. The
// copied leader has to point at the copied note, not carry the handle from the markup.
TEST_P(DrawkitMarkupClone, NoteWithItsLeaderKeepsTheirLink)
{
    markup->addLayer("MACKUPFROMQOX_张三", 1);
    // addLayer takes the plain name, but entity pairs hold text as the database stores it, so the
    // same name goes through encodeText here. Otherwise the entities might not match their layer.
    const EntityFactory::Look look{markup->encodeText("MACKUPFROMQOX_张三"), 256};
    const ObjectId note = markup->appendEntity(
        markup->modelSpace(), EntityFactory::multilineText(look, markup->encodeText("请修改"), {10, 10, 0}, 3.5, 40, "Standard"));
    // The 76 pair gives the number of vertices and must agree with the 10/20/30 triples that
    // follow: 2 here, for (0, 0, 0) and (10, 10, 0). The closing 340 pair holds the note's handle,
    // taken from the note's second pair, so the note has to be appended first.
    auto leader = EntityFactory::Pairs{GroupPair(0, "LEADER"), GroupPair(100, "AcDbEntity"), GroupPair(8, look.layer),
                                       GroupPair(100, "AcDbLeader"), GroupPair(3, "Standard"), GroupPair(71, "1"),
                                       GroupPair(73, "0"), GroupPair(76, "2"), GroupPair(10, "0.0"), GroupPair(20, "0.0"),
                                       GroupPair(30, "0.0"), GroupPair(10, "10.0"), GroupPair(20, "10.0"),
                                       GroupPair(30, "0.0"), GroupPair(340, markup->object(note)->pairs()[1].value)};
    const ObjectId arrow = markup->appendEntity(markup->modelSpace(), leader);

    EntityCloner cloner(*markup, *source, DuplicateRecords::ReplaceExisting);
    // The leader comes before the note it refers to, so its link can't be settled by copying in
    // list order alone. The checks below also rely on clones coming back in the order of the
    // request.
    const auto clones = cloner.clone({arrow, note}, source->modelSpace());
    ASSERT_EQ(clones.size(), 2u);
    const auto annotation = source->object(clones[0])->handleAt(340, "AcDbLeader");
    ASSERT_TRUE(annotation.has_value());
    // The handle is resolved in the target database, so a handle left over from the markup would
    // give another object or none.
    EXPECT_EQ(source->idOfHandle(*annotation), clones[1]);

    const std::string path = folder.file("merged.dwg");
    DrawingError error;
    ASSERT_TRUE(source->writeFile(path, &error)) << error.message;
    EXPECT_EQ(ezdxfCheck({"audit", path}), "");
}

TEST_P(DrawkitMarkupClone, DimensionBlocksGetFreeAnonymousNames)
{
    const auto dimensions = entitiesOfType(*source, source->modelSpace(), "DIMENSION");
    ASSERT_EQ(dimensions.size(), 1u);
    // Two separate cloners share no id map, so the second run can't know the first one's copies.
    // The dimension's block name is then already taken in the markup, and even with KeepExisting
    // the second copy needs a block of its own.
    EntityCloner(*source, *markup, DuplicateRecords::KeepExisting).clone(dimensions, markup->modelSpace());
    EntityCloner(*source, *markup, DuplicateRecords::KeepExisting).clone(dimensions, markup->modelSpace());
    const auto copies = entitiesOfType(*markup, markup->modelSpace(), "DIMENSION");
    ASSERT_EQ(copies.size(), 2u);
    // Pair 2 of a DIMENSION names the block with its drawn geometry. Equal names would make both
    // copies share one block.
    EXPECT_NE(markup->object(copies[0])->value(2), markup->object(copies[1])->value(2));
    EXPECT_EQ(ezdxfCheck({"audit", writeMarkup()}), "");
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DrawkitMarkupClone,
                         ::testing::Values("title_blocks_r2018.dxf", "title_blocks_r2000_gbk.dxf"));

// Merging a markup file into a drawing: records of the same name are replaced
// or kept, as asked for all records or record by record. The markup brings
// its layer and a text style that the drawing also has, with another font.
struct MergeCase {
    const char* name;
    // Called with the table and the record name for a record whose name is taken, and returns
    // which of the two stays.
    DuplicateRecordChoice choice;
    const char* layerColor;
    const char* styleFont;
};

// Decides record by record: a LAYER whose name contains the marker is replaced, anything else is
// kept. The merge below therefore ends with layer color 3 from the markup but still simsun.ttf for
// the style BomFont, which is in the STYLE table.
DuplicateRecords replaceMarkupLayers(std::string_view table, std::string_view name)
{
    const bool markupLayer = table == "LAYER" && name.find("MACKUPFROMQOX") != std::string_view::npos;
    return markupLayer ? DuplicateRecords::ReplaceExisting : DuplicateRecords::KeepExisting;
}

DuplicateRecordChoice always(DuplicateRecords mode)
{
    // The mode is captured by value, so the returned function stays valid after this call.
    return [mode](std::string_view, std::string_view) { return mode; };
}

class DrawkitMarkupMerge : public ::testing::TestWithParam<MergeCase> {};

TEST_P(DrawkitMarkupMerge, RecordsOfTheSameName)
{
    DrawingError error;
    auto drawing = Database::readFile(fixturePath("title_blocks_r2018.dxf"), &error);
    ASSERT_TRUE(drawing) << error.message;
    auto markup = Database::createNew("AC1018");
    // Color 3 and kaiu.ttf differ from the drawing's own 1 and simsun.ttf, so the values read
    // after the merge tell which record won.
    markup->addLayer("MACKUPFROMQOX_张三", 3);
    markup->addTextStyle("BomFont", "kaiu.ttf");
    const EntityFactory::Look look{markup->encodeText("MACKUPFROMQOX_张三"), 256};
    const ObjectId line = markup->appendEntity(markup->modelSpace(), EntityFactory::line(look, {0, 0, 0}, {10, 0, 0}));
    const ObjectId note = markup->appendEntity(
        markup->modelSpace(), EntityFactory::text(look, markup->encodeText("改"), {5, 5, 0}, 3.5, "BomFont"));

    const auto before = drawing->entities(drawing->modelSpace()).size();
    EntityCloner(*markup, *drawing, GetParam().choice).clone({line, note}, drawing->modelSpace());
    // The choice concerns named records alone: both entities are added in each case, and those
    // already in the drawing stay.
    EXPECT_EQ(drawing->entities(drawing->modelSpace()).size(), before + 2);
    EXPECT_EQ(drawing->object(drawing->findRecord("LAYER", "MACKUPFROMQOX_张三"))->value(62), GetParam().layerColor);
    EXPECT_EQ(drawing->object(drawing->findRecord("STYLE", "BomFont"))->value(3), GetParam().styleFont);

    kelto::testing::TempDir folder;
    const std::string path = folder.file("merged.dwg");
    ASSERT_TRUE(drawing->writeFile(path, &error)) << error.message;
    EXPECT_EQ(ezdxfCheck({"audit", path}), "");
}

INSTANTIATE_TEST_SUITE_P(
    Modes, DrawkitMarkupMerge,
    ::testing::Values(MergeCase{"Replace", always(DuplicateRecords::ReplaceExisting), "3", "kaiu.ttf"},
                      MergeCase{"Keep", always(DuplicateRecords::KeepExisting), "1", "simsun.ttf"},
                      MergeCase{"MarkupLayersReplacedOwnRecordsKept", replaceMarkupLayers, "3", "simsun.ttf"}),
    CaseName());
