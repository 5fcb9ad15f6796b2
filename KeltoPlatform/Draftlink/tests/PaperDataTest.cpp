// The paper and frame data of drawings open in the AutoCAD stand-in, in this
// process: candidate searches, the map-sheet space, text fitting, and the
// per-document data.
#include "KeltoPlatform/Draftlink/BlockLookup.h"
#include "KeltoPlatform/Draftlink/MapSheetSpace.h"
#include "KeltoPlatform/Draftlink/PaperData.h"
#include "KeltoPlatform/Draftlink/PaperFieldNames.h"
#include "KeltoPlatform/Draftlink/tests/DraftlinkFixtures.h"
#include "platform/acad/Application.h"
#include "platform/acad/Attribute.h"
#include "platform/acad/BlockReference.h"
#include "platform/acad/Database.h"
#include "platform/acad/DocumentManager.h"
#include "testing/TableRow.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

namespace {

using kelto::testing::CaseName;
using kelto::testing::operator<<;
using namespace kelto::acad;
using draftlink::test::copyFixture;

// Opens copies of fixture drawings through the document manager and checks what the paper data
// finds in them and does to their texts. The fixture attaches the paper data manager before each
// test and closes the documents afterwards, so per-document data does not pass from test to test.
// MapSheetSpace is different: it is one object for the process and the fixture does not reset it.
// The tests that switch it to paper space therefore read the model-space drawing last, which
// leaves "*Model_Space" for those that follow.
class PaperDataTest : public ::testing::Test {
protected:
    void SetUp() override { paperDataManager().attach(); }
    // Documents are closed while the manager is still attached, so that it can drop their data;
    // detaching first would leave it out of the closing.
    void TearDown() override
    {
        for (Document* document : Application::instance().documentManager().documents())
            Application::instance().documentManager().close(document);
        paperDataManager().detach();
    }

    // The drawing is a copy in the test's own folder, so a test may change it without touching the
    // fixture. A function that returns a value cannot use ASSERT, so a failed open is recorded
    // here and null returned; callers assert on the result before using it.
    Document* open(const std::string& fixture, const std::string& name)
    {
        const std::string path = m_dir.file(name);
        copyFixture(fixture, path);
        std::string error;
        Document* document = Application::instance().documentManager().open(path, error);
        EXPECT_NE(document, nullptr) << error;
        return document;
    }

    // The attribute of that tag on the first title-block reference.
    std::unique_ptr<Attribute> titleAttribute(Document& document, const std::string& tag)
    {
        // The search looks in the current map-sheet space, so this finds the title only while that
        // is the space the drawing has it in.
        const auto found = BlockLookup::findBlockReference("MW_TITLE", document.database());
        if (!found)
            return nullptr;
        const auto reference = BlockReference::open(found->id, OpenMode::ForRead);
        for (const ObjectId id : reference->attributes()) {
            // Opened for writing because the callers change the text and width factor. Attributes
            // with another tag are released at the end of their turn. The comparison is exact:
            // "NAME" does not find "NAME{8}".
            auto attribute = Attribute::open(id, OpenMode::ForWrite);
            if (attribute && attribute->tag() == tag)
                return attribute;
        }
        return nullptr;
    }

    // Destroyed after TearDown, so the drawings are closed before their files go.
    kelto::testing::TempDir m_dir;
};

// What a list of (title, detail) candidates should find in titled.dxf. "both" asks for a single
// pair whose two blocks are defined, which is stricter than finding a title and a detail
// separately.
struct CandidateRow {
    const char* name;
    MerrowACADPaper::Candidates candidates;
    std::optional<std::string> title;
    std::optional<std::string> detail;
    bool both;
};

// WithParamInterface adds the parameter to the fixture; TestWithParam would bring in a second
// ::testing::Test base.
class CandidateSearch : public PaperDataTest, public ::testing::WithParamInterface<CandidateRow> {};

TEST_P(CandidateSearch, FindsTheFirstDefinedBlocks)
{
    const CandidateRow& row = GetParam();
    Document* document = open("titled.dxf", "A.dwg");
    ASSERT_NE(document, nullptr);
    MerrowACADPaper& paper = paperDataManager().docData(document);
    paper.setCandidates(row.candidates);
    EXPECT_EQ(paper.findTitle(document->database()), row.title);
    EXPECT_EQ(paper.findDetail(document->database()), row.detail);
    EXPECT_EQ(paper.findTitleAndDetail(document->database()).has_value(), row.both);
}

// In the first row the title comes from the second pair and the detail from the first, so both
// searches succeed while no one pair has both. Block names are compared with case, unlike the
// stored tags below.
INSTANTIATE_TEST_SUITE_P(Candidates, CandidateSearch, ::testing::Values(
    CandidateRow{"TitleAndDetailOfDifferentPairs", {{"A", "MW_BOM"}, {"MW_TITLE", "Y"}}, "MW_TITLE", "MW_BOM", false},
    CandidateRow{"OnePairWithBoth", {{"A", "X"}, {"MW_TITLE", "MW_BOM"}}, "MW_TITLE", "MW_BOM", true},
    CandidateRow{"BlockNamesAreExact", {{"mw_title", "mw_bom"}}, std::nullopt, std::nullopt, false},
    CandidateRow{"NoCandidates", {}, std::nullopt, std::nullopt, false}), CaseName());

// The first argument is a lookup name, the second a tag as stored in a drawing, and the two may be
// spelled differently: "Lowword" stands for "LOWORD".
TEST_F(PaperDataTest, StoredTagsMatchWithoutRegardToCase)
{
    const PaperFieldNames& names = PaperFieldNames::instance();
    EXPECT_TRUE(names.storedNameMatches("MapSheetSpace", "mapsheet_space"));
    EXPECT_TRUE(names.storedNameMatches("MapSheetSpaceHandleLowword", "MAPSHEET_SPACE_HANDLE_LOWORD"));
    EXPECT_FALSE(names.storedNameMatches("MapSheetSpaceHandleLowword", "MAPSHEET_SPACE_HANDLE_HIWORD"));
    // An unknown lookup name must not match an empty tag, as it would if a failed lookup counted
    // as an empty name.
    EXPECT_FALSE(names.storedNameMatches("NoSuchName", ""));
    EXPECT_EQ(names.titleBlockDefaultName(), "MW_TITLE");
}

// The space is not kept per drawing: after each read it applies to whichever database is asked
// about, until the next read replaces it.
TEST_F(PaperDataTest, AMapSheetSpaceReadFromOneDrawingHoldsForEveryDrawing)
{
    Document* model = open("titled.dxf", "A.dwg");
    Document* paper = open("paper_space.dxf", "P.dwg");
    ASSERT_TRUE(model && paper);
    MapSheetSpace& space = MapSheetSpace::instance();
    // Before any read the answer is model space, even for a drawing whose title is in paper space.
    EXPECT_EQ(space.mapSheetSpaceName(paper->database()), "*Model_Space");

    space.readFrameBlockDefinitions(paper->database());
    EXPECT_EQ(space.mapSheetSpaceName(paper->database()), "*Paper_Space");
    EXPECT_TRUE(BlockLookup::findBlockReference("MW_TITLE", paper->database()));
    // The model drawing does have the title, but the search now looks in its paper space and
    // misses it.
    EXPECT_FALSE(BlockLookup::findBlockReference("MW_TITLE", model->database())) << "the title is in model space";

    space.readFrameBlockDefinitions(model->database());
    EXPECT_EQ(space.mapSheetSpaceName(model->database()), "*Model_Space");
    EXPECT_TRUE(BlockLookup::findBlockReference("MW_TITLE", model->database()));
}

// Here the drawing identifies the space by a layout handle, and the result must be the same
// "*Paper_Space", with the title found in it.
TEST_F(PaperDataTest, TheLayoutHandleNamesTheMapSheetSpace)
{
    Document* model = open("titled.dxf", "A.dwg");
    Document* layout = open("layout_handle.dxf", "L.dwg");
    ASSERT_TRUE(model && layout);
    MapSheetSpace& space = MapSheetSpace::instance();
    space.readFrameBlockDefinitions(layout->database());
    EXPECT_EQ(space.mapSheetSpaceName(layout->database()), "*Paper_Space");
    EXPECT_TRUE(BlockLookup::findBlockReference("MW_TITLE", layout->database()));

    // The next base-information block read names the space again.
    space.readFrameBlockDefinitions(model->database());
    EXPECT_EQ(space.mapSheetSpaceName(model->database()), "*Model_Space");
}

TEST_F(PaperDataTest, TitleBlockLocatedByTheDefaultNameWithoutCandidates)
{
    Document* document = open("titled.dxf", "A.dwg");
    ASSERT_NE(document, nullptr);
    MerrowACADPaper& paper = paperDataManager().docData(document);
    EXPECT_TRUE(paper.locateTitleBlock(document->database()));
    EXPECT_EQ(paper.titleBlockScale().x, 1.0);
    // This list does not name MW_TITLE, yet locating the title block must still succeed.
    paper.setCandidates({{"QOX-TITLE", ""}});
    EXPECT_TRUE(paper.locateTitleBlock(document->database()));
}

struct LimitRow {
    const char* name;
    std::string tag;
    double height;
    int fieldLength;
    double limit;
};

class WidthLimit : public ::testing::TestWithParam<LimitRow> {};

TEST_P(WidthLimit, FromCellsOrFieldLength)
{
    const LimitRow& row = GetParam();
    EXPECT_DOUBLE_EQ(MerrowACADPaper::widthLimit(row.tag, row.height, row.fieldLength), row.limit);
}

// A number in the last pair of braces counts cells, each as wide as the text is high: 8 x 2.5 =
// 20, and "A{2}B{3}" at height 2 gives 3 x 2 = 6. Without a proper pair the field length applies,
// as for "A}3{". Braces without a number do not fall back to it: "{x}" gives 0, not 30.
INSTANTIATE_TEST_SUITE_P(Tags, WidthLimit, ::testing::Values(
    LimitRow{"Cells", "NAME{8}", 2.5, 0, 20.0},
    LimitRow{"FieldLength", "NAME", 2.5, 30, 30.0},
    LimitRow{"LastBraces", "A{2}B{3}", 2.0, 30, 6.0},
    LimitRow{"BracesTheWrongWayRound", "A}3{", 2.0, 30, 30.0},
    LimitRow{"NoNumber", "A{x}", 2.0, 30, 0.0}), CaseName());

TEST_F(PaperDataTest, TextsWiderThanTheirLimitAreNarrowed)
{
    Document* document = open("titled.dxf", "A.dwg");
    ASSERT_NE(document, nullptr);
    const MerrowACADPaper& paper = paperDataManager().docData(document);

    auto cells = titleAttribute(*document, "NAME{8}");
    ASSERT_NE(cells, nullptr);
    paper.fitAttributeText(*cells, "a text far wider than its cell of eight heights", "NAME{8}");
    // Both checks are needed: the factor must have gone below the standard one, and the text drawn
    // with it must fill its 20 units instead of being squeezed further than necessary.
    EXPECT_LT(cells->widthFactor(), MerrowACADPaper::kTitleWidthFactor);
    const Box box = cells->geomExtents();
    EXPECT_NEAR(box.maximum.x - box.minimum.x, 20.0, 0.5);

    auto narrow = titleAttribute(*document, "NAME");
    ASSERT_NE(narrow, nullptr);
    paper.fitAttributeText(*narrow, "narrow", "NAME");
    EXPECT_EQ(narrow->textString(), "narrow");
    // A text that fits gets the standard title factor, not one stretched to its limit.
    EXPECT_DOUBLE_EQ(narrow->widthFactor(), MerrowACADPaper::kTitleWidthFactor);
}

TEST_F(PaperDataTest, RowTextsKeepTheirMargin)
{
    Document* document = open("titled.dxf", "A.dwg");
    ASSERT_NE(document, nullptr);
    MerrowACADPaper& paper = paperDataManager().docData(document);
    auto wide = titleAttribute(*document, "WIDE");
    ASSERT_NE(wide, nullptr);
    paper.fitRowText(*wide, "a text far wider than thirty units of its cell", 30, MerrowACADPaper::kRowWidthFactor);
    const Box box = wide->geomExtents();
    // One unit of margin is taken off the cell and 97 percent of the rest is used: 29 x 0.97 =
    // 28.13. The tolerance of 0.5 still rules out a text that fills the whole 30, or 29.
    EXPECT_NEAR(box.maximum.x - box.minimum.x, (30.0 - 1.0) * 0.97, 0.5);

    auto unlimited = titleAttribute(*document, "NAME");
    ASSERT_NE(unlimited, nullptr);
    const double before = unlimited->widthFactor();
    // A cell width of 0 means no limit: the text is set and the width factor stays as it was.
    paper.fitRowText(*unlimited, "no cell", 0, 0.0);
    EXPECT_EQ(unlimited->textString(), "no cell");
    EXPECT_DOUBLE_EQ(unlimited->widthFactor(), before);
}

// Reopening the same path must start with an empty candidate list; otherwise the blocks of an
// earlier request would be applied to a newly opened drawing.
TEST_F(PaperDataTest, ClosingADrawingDropsItsCandidates)
{
    Document* document = open("titled.dxf", "A.dwg");
    ASSERT_NE(document, nullptr);
    paperDataManager().docData(document).setCandidates({{"MW_TITLE", "MW_BOM"}});
    ASSERT_TRUE(Application::instance().documentManager().close(document));
    document = open("titled.dxf", "A.dwg");
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(paperDataManager().docData(document).candidates().empty());
}

} // namespace
