/*
 * Feeds broken drawings and unusable ids to the drawing database and checks that it refuses with a
 * reason or carries on without leaving a trace. The first suite damages a copy of one good DXF
 * fixture at the level of group pairs, then expects either the stated refusal or a full pass
 * through reading, cloning into a new markup drawing, writing and rereading. The remaining tests
 * start from sound drawings and pass bad clone targets, erased or unknown source ids and wrong
 * parents. Where nothing may change, the text of the whole drawing is taken before and after the
 * call and compared.
 */
#include "DrawkitFixtures.h"
#include "DxfPairs.h"
#include "EzdxfCheck.h"

#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/db/EntityCloner.h"
#include "platform/drawkit/db/EntityFactory.h"
#include "testing/TableRow.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kelto::drawkit;
using namespace kelto::drawkit::test;

namespace {

using kelto::testing::CaseName;
using kelto::testing::operator<<;

// Removes a block definition from its BLOCK to its ENDBLK.
void removeBlock(DxfPairs& dxf, const std::string& name)
{
    const std::size_t begin = dxf.findObject("BLOCK", name, dxf.findSection("BLOCKS"));
    const std::size_t end = dxf.find(0, "ENDBLK", begin);
    // The range ends at the object after ENDBLK, so the pairs of ENDBLK go as well as the entities
    // between. The block record in the tables stays behind, which is the mismatch the cases need.
    dxf.erase(begin, dxf.nextObject(end));
}

// A damaged drawing either is refused with a reason, or reads, clones into a
// new markup file and is written.
struct DamagedDrawing {
    const char* name;
    std::function<void(DxfPairs& dxf)> damage;
    // Looked for inside the error message, so a case may give just a part of it. It must not be
    // null, because the test reads its first character.
    const char* refusal;  // empty when the drawing reads
};

const DamagedDrawing kDamagedDrawings[] = {
    {"BlockRecordWithoutItsBlock", [](DxfPairs& dxf) { removeBlock(dxf, "LOGO"); },
     "the block record \"LOGO\" has no block definition (BLOCK ... ENDBLK)"},
    {"ModelSpaceRecordWithoutItsBlock", [](DxfPairs& dxf) { removeBlock(dxf, "*Model_Space"); },
     "the block record \"*Model_Space\" has no block definition"},
    {"NoModelSpace", [](DxfPairs& dxf) { dxf.replaceValues("*Model_Space", "*Model_Gone"); },
     "the drawing has no model space (block record *Model_Space)"},
    {"EntitiesOnly",
     [](DxfPairs& dxf) {
         const std::size_t section = dxf.findSection("ENTITIES");
         // The kept range includes ENDSEC, so the section is still closed and the refusal is about
         // the absent header.
         dxf.keepOnly(section, dxf.nextObject(dxf.find(0, "ENDSEC", section)));
     },
     "the drawing has no HEADER section, so it names no drawing version ($ACADVER)"},
    {"HeaderWithoutAcadver",
     [](DxfPairs& dxf) {
         const std::size_t version = dxf.find(9, "$ACADVER");
         // A header variable takes two pairs, its name under code 9 and then its value. Both go,
         // or the value would be left without a name.
         dxf.erase(version, version + 2);
     },
     "the header names no drawing version ($ACADVER)"},
    {"EmptyHeader",
     [](DxfPairs& dxf) {
         const std::size_t section = dxf.findSection("HEADER");
         // Keeps the SECTION pair and the name pair behind it and erases up to ENDSEC. The section
         // exists but is empty, so the message differs from that of a drawing without a header.
         dxf.erase(section + 2, dxf.nextObject(section));
     },
     "the header names no drawing version ($ACADVER)"},
    {"VersionThatIsNoAutoCadVersion", [](DxfPairs& dxf) { dxf.setValue(dxf.find(1, "AC1032"), "R2018"); },
     "the drawing version \"R2018\" ($ACADVER) is not an AutoCAD version"},
    {"ReferenceToAnUndefinedBlock",
     [](DxfPairs& dxf) {
         const std::size_t insert = dxf.findObject("INSERT", "FRAME_A3", dxf.findSection("ENTITIES"));
         // Searching from the insert leaves the names in the block's own definition and record as
         // they are.
         dxf.setValue(dxf.find(2, "FRAME_A3", insert), "NO_SUCH_FRAME");
     },
     ""},
    {"BlockWithoutItsRecord",
     [](DxfPairs& dxf) {
         // The reverse of removeBlock: the record goes and the definition stays. This way round
         // the drawing must still read.
         const std::size_t record = dxf.findObject("BLOCK_RECORD", "LOGO");
         dxf.erase(record, dxf.nextObject(record));
     },
     ""},
};

class DrawkitDamagedDrawing : public ::testing::TestWithParam<DamagedDrawing> {};

} // namespace

TEST_P(DrawkitDamagedDrawing, IsRefusedWithItsReasonOrClonedIntoAMarkupFile)
{
    DxfPairs dxf(readBytes(fixturePath("title_blocks_r2018.dxf")));
    GetParam().damage(dxf);
    kelto::testing::TempDir folder;
    // The content is DXF text under a .dwg name, so the test also needs readFile to go by content
    // and not by extension.
    const std::string path = folder.write("damaged.dwg", dxf.text());

    DrawingError error;
    const auto drawing = Database::readFile(path, &error);
    if (*GetParam().refusal) {
        EXPECT_FALSE(drawing);
        EXPECT_NE(error.message.find(GetParam().refusal), std::string::npos) << error.message;
        return;
    }
    ASSERT_TRUE(drawing) << error.message;
    // The markup drawing is AC1018 and the fixture AC1032, so the entities also cross from one
    // drawing version to another.
    auto markup = Database::createNew("AC1018");
    const auto entities = drawing->entities(drawing->modelSpace());
    const auto clones = EntityCloner(*drawing, *markup, DuplicateRecords::ReplaceExisting)
                            .clone(entities, markup->modelSpace(), &error);
    // An insert whose block is undefined must be cloned without complaint too, so the message is
    // checked as well as the ids.
    EXPECT_EQ(error.message, "");
    ASSERT_EQ(clones.size(), entities.size());
    for (ObjectId clone : clones)
        EXPECT_FALSE(clone.isNull());

    const std::string markupPath = folder.file("review.mkp");
    ASSERT_TRUE(markup->writeFile(markupPath, &error)) << error.message;
    const auto reread = Database::readFile(markupPath, &error);
    ASSERT_TRUE(reread) << error.message;
    // Equal counts also rely on a new drawing starting with an empty model space.
    EXPECT_EQ(reread->entities(reread->modelSpace()).size(), entities.size());
    // ezdxf is a separate DXF library, so a mistake shared by the writer and the reader here can
    // still show.
    EXPECT_EQ(ezdxfCheck({"inserts", markupPath}).find("unreadable"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Cases, DrawkitDamagedDrawing, ::testing::ValuesIn(kDamagedDrawings), CaseName());

namespace {

// A block record that cannot take entities: cloning into it changes nothing
// and says so.
struct CloneTarget {
    const char* name;
    // May change the drawing it is given, as erasing and appending do, so the reference text has
    // to be taken after this call.
    std::function<ObjectId(Database& target)> record;
};

// Each entry is unusable for another reason: a record already erased, a null id, an id past the
// last object (with 40 objects, id 49), a record of the layer table, and an entity in place of a
// record.
const CloneTarget kCloneTargets[] = {
    {"ErasedModelSpace",
     [](Database& target) {
         const ObjectId model = target.modelSpace();
         target.erase(model);
         return model;
     }},
    {"NoRecord", [](Database&) { return ObjectId(); }},
    {"IdBeyondTheDrawing", [](Database& target) { return ObjectId(static_cast<std::uint32_t>(target.objectCount() + 9)); }},
    {"RecordOfAnotherTable", [](Database& target) { return target.findRecord("LAYER", "0"); }},
    {"AnEntity",
     [](Database& target) { return target.appendEntity(target.modelSpace(), EntityFactory::point({}, {1, 2, 0})); }},
};

class DrawkitCloneTarget : public ::testing::TestWithParam<CloneTarget> {};

} // namespace

TEST_P(DrawkitCloneTarget, TakesNothingAndSaysWhy)
{
    DrawingError error;
    const auto source = Database::readFile(fixturePath("title_blocks_r2000_gbk.dxf"), &error);
    ASSERT_TRUE(source) << error.message;
    auto markup = Database::createNew("AC1018");
    const ObjectId record = GetParam().record(*markup);
    const std::string before = markup->writeText();

    const ObjectId title = firstReference(*source, source->modelSpace(), "MW_TITLE");
    const auto clones = EntityCloner(*source, *markup, DuplicateRecords::KeepExisting).clone({title}, record, &error);
    // One id in gives one id out even on failure, so the result is a single null id and not an
    // empty vector.
    EXPECT_EQ(clones, std::vector<ObjectId>{ObjectId()});
    EXPECT_NE(error.message.find("cannot clone"), std::string::npos) << error.message;
    // Compared inside EXPECT_TRUE, so a failure does not print two whole drawings.
    EXPECT_TRUE(markup->writeText() == before);
}

INSTANTIATE_TEST_SUITE_P(Cases, DrawkitCloneTarget, ::testing::ValuesIn(kCloneTargets), CaseName());

TEST(DrawkitCloneSource, EntitiesThatAreGoneGiveNullIdsAndTheRestIsCloned)
{
    DrawingError error;
    const auto source = Database::readFile(fixturePath("title_blocks_r2018.dxf"), &error);
    ASSERT_TRUE(source) << error.message;
    const ObjectId title = firstReference(*source, source->modelSpace(), "MW_TITLE");
    const ObjectId row = firstReference(*source, source->modelSpace(), "MW_BOM");
    source->erase(row);
    auto markup = Database::createNew("AC1018");

    // Results keep the order of the input. The erased row, the null id and the unknown id each
    // leave a null in their own place, so the clone of title stays at index 1.
    const auto clones = EntityCloner(*source, *markup, DuplicateRecords::KeepExisting)
                            .clone({row, title, ObjectId(), ObjectId(999999)}, markup->modelSpace(), &error);
    ASSERT_EQ(clones.size(), 4u);
    EXPECT_TRUE(clones[0].isNull());
    EXPECT_FALSE(clones[1].isNull());
    EXPECT_TRUE(clones[2].isNull());
    EXPECT_TRUE(clones[3].isNull());
    EXPECT_NE(error.message.find("not a live object of the source drawing"), std::string::npos) << error.message;
    EXPECT_EQ(markup->entities(markup->modelSpace()), std::vector<ObjectId>{clones[1]});
}

TEST(DrawkitAppend, SubEntitiesGoOnlyUnderLiveInsertsAndPolylines)
{
    auto drawing = Database::createNew("AC1032");
    const ObjectId line = drawing->appendEntity(drawing->modelSpace(), EntityFactory::line({}, {0, 0, 0}, {1, 1, 0}));
    // The attribute is a proper sub-entity, so what is wrong in the two calls below is the parent:
    // first a line, then a null id.
    const auto attribute = EntityFactory::attribute({}, "TAG", "value", {0, 0, 0}, 2.5, 1.0, 0.0, "Standard", 0);
    const std::string before = drawing->writeText();
    EXPECT_TRUE(drawing->appendSubEntity(line, attribute).isNull());
    EXPECT_TRUE(drawing->appendSubEntity(ObjectId(), attribute).isNull());
    EXPECT_TRUE(drawing->writeText() == before);
}
