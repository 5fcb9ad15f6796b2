// Writing node values into the blocks of a drawing open in the AutoCAD
// stand-in, in this process, and the ini the viewer gets.
#include "KeltoPlatform/Draftlink/AttributeWriter.h"
#include "KeltoPlatform/Draftlink/DrawingReader.h"
#include "KeltoPlatform/Draftlink/PaperData.h"
#include "KeltoPlatform/Draftlink/SheetglassWriteBack.h"
#include "KeltoPlatform/Draftlink/tests/DraftlinkFixtures.h"
#include "platform/acad/Application.h"
#include "platform/acad/DocumentManager.h"
#include "platform/win/IniProfile.h"
#include "testing/TableRow.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

namespace {

using kelto::testing::CaseName;
using kelto::testing::operator<<;
using namespace kelto::acad;

// The keys carry the block name before the colon, as in "MW_TITLE:图号", so one node can hold values
// for several blocks.
CadNode nodeWith(const CadNode::TextMap& properties)
{
    CadNode node;
    node.properties = properties;
    return node;
}

// Each test works on its own copy of titled.dxf in a temporary folder, so whatever the writer
// changes never reaches the committed drawing.
class AttributeWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Attached before the drawing is opened and detached after it is closed, so the paper data
        // manager is attached for as long as the document is open.
        paperDataManager().attach();
        const std::string path = m_dir.file("A.dwg");
        draftlink::test::copyFixture("titled.dxf", path);
        std::string error;
        m_document = Application::instance().documentManager().open(path, error);
        ASSERT_NE(m_document, nullptr) << error;
    }
    void TearDown() override
    {
        Application::instance().documentManager().close(m_document);
        paperDataManager().detach();
    }

    MerrowACADPaper& paper() { return paperDataManager().docData(m_document); }
    const Database& database() const { return m_document->database(); }
    // Reads the rows back through DrawingReader, so the tests compare what a later reading of the
    // drawing yields and not what the writer reports.
    std::vector<CadNode> rows() const
    {
        std::vector<CadNode> rows;
        DrawingReader::collectBomRows(rows, "MW_BOM", database());
        return rows;
    }
    CadNode::TextMap title() const
    {
        CadNode::TextMap properties;
        DrawingReader::readTitleBlockAttributes(properties, "MW_TITLE", database());
        return properties;
    }

    kelto::testing::TempDir m_dir;
    Document* m_document = nullptr;
};

// The node names one title attribute and one row attribute. Only the MW_TITLE key counts for this
// block: 图号 becomes KP-200, while 名称 keeps 支架 although the node holds a value for a 名称 under
// MW_BOM.
TEST_F(AttributeWriterTest, TitleAttributesWithoutAKeyKeepTheirText)
{
    AttributeWriter writer(paper());
    ASSERT_TRUE(writer.setBlockAttributeValues(nodeWith({{"MW_TITLE:图号", "KP-200"}, {"MW_BOM:名称", "not a title"}}),
                                               "MW_TITLE", database()));
    const CadNode::TextMap values = title();
    EXPECT_EQ(values.at("MW_TITLE:图号"), "KP-200");
    EXPECT_EQ(values.at("MW_TITLE:名称"), "支架");
    EXPECT_EQ(values.at("MW_TITLE:NAME"), "narrow");
}

// Children without an item number go by their position: the first fills item 1, the second item 2.
// The third stands at item 3 and brings its own number, so that row ends up numbered 9. Unlike a
// title block, a matched row loses the text of attributes the child has no key for.
TEST_F(AttributeWriterTest, RowsAreMatchedByTheirItemNumberAndKeylessRowAttributesCleared)
{
    CadNode node;
    node.appendChild(nodeWith({{"MW_BOM:名称", "一"}}));
    node.appendChild(nodeWith({{"MW_BOM:名称", "二"}, {"MW_BOM:数量", "20"}}));
    node.appendChild(nodeWith({{"MW_BOM:名称", "三"}, {"MW_BOM:序号", "9"}}));
    AttributeWriter writer(paper());
    ASSERT_TRUE(writer.writeBomRows(node, "MW_BOM", database()));

    const std::vector<CadNode> written = rows();
    // The checks below index up to row 5, so a wrong count has to end the test here.
    ASSERT_EQ(written.size(), 6u);
    // at() throws for a tag the row doesn't have, so the empty 数量 expected of row 0 means an
    // attribute that is present and cleared, not one that is missing.
    const auto row = [&](std::size_t index, const char* tag) { return written[index].properties.at(std::string("MW_BOM:") + tag); };
    EXPECT_EQ(row(0, "名称"), "一");
    EXPECT_EQ(row(0, "数量"), "") << "no key: cleared";
    EXPECT_EQ(row(0, "序号"), "1") << "the item number stays";
    EXPECT_EQ(row(1, "名称"), "二");
    EXPECT_EQ(row(1, "数量"), "20");
    EXPECT_EQ(row(2, "序号"), "9") << "the row's own item number is written";
    // Item numbers 4 to 6 have no row among three children: left alone.
    EXPECT_EQ(row(3, "名称"), "零件4");
    EXPECT_EQ(row(5, "数量"), "12");
}

// An empty node makes writeBomRows return false, and the first row still reads 零件1. No children
// therefore does not mean clearing the table.
TEST_F(AttributeWriterTest, ANodeWithoutRowsWritesNone)
{
    AttributeWriter writer(paper());
    EXPECT_FALSE(writer.writeBomRows(CadNode(), "MW_BOM", database()));
    EXPECT_EQ(rows()[0].properties.at("MW_BOM:名称"), "零件1");
}

// Collecting records only reads the drawing. The title block also has a 图号, but without a key it
// gives no record, so two keys give two records. Their tags come without the "MW_TITLE:" prefix.
TEST_F(AttributeWriterTest, TheViewerGetsTheTitleValuesWithKeys)
{
    AttributeWriter writer(paper());
    std::vector<WriteBackRecord> records;
    ASSERT_TRUE(writer.collectWriteBackRecords(nodeWith({{"MW_TITLE:名称", "新"}, {"MW_TITLE:NAME", "n"}}), "MW_TITLE",
                                               database(), records));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].tag, "名称");
    EXPECT_EQ(records[0].value, "新");
    EXPECT_EQ(records[1].tag, "NAME");
    EXPECT_EQ(title().at("MW_TITLE:名称"), "支架") << "nothing written into the drawing";
}

struct IniValueRow {
    const char* name;
    std::string value;
    std::string line;
};

class IniValue : public ::testing::TestWithParam<IniValueRow> {};

TEST_P(IniValue, StaysOneValueOfOneLine)
{
    EXPECT_EQ(SheetglassWriteBack::iniValue(GetParam().value), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Values, IniValue, ::testing::Values(
    IniValueRow{"Plain", "KP-100 支架", "KP-100 支架"},
    IniValueRow{"Equals", "a=b", "a\\u003db"},
    IniValueRow{"LineBreaks", "one\r\ntwo\nthree", "one  two three"}), CaseName());

// Five records become three lines: the one without a tag is dropped, and the second 图号 replaces
// the value of the first but keeps its place at the front. The old section is gone, so the ini is
// written anew and not merged.
TEST(WriteBackIni, HoldsTheValuesOnceEachAndTheTitleBlock)
{
    kelto::testing::TempDir dir;
    const std::string ini = dir.write("A.dwg.ini", "[Old]\nstale=1\n");
    ASSERT_EQ(SheetglassWriteBack::writeWriteBackIni(
                  {{"图号", "first"}, {"", "no tag"}, {"名称", "a=b"}, {"图号", "last"}, {"说明", "two\nlines"}},
                  "MW_TITLE", ini),
              SheetglassWriteBack::IniOutcome::Written);
    const kelto::win::IniProfile profile(ini);
    EXPECT_EQ(profile.sectionNames(), (std::vector<std::string>{"CADWriteDwgData", "CADWriteDwgBlock"}));
    EXPECT_EQ(profile.readSection("CADWriteDwgData"),
              (std::vector<std::string>{"图号=last", "名称=a\\u003db", "说明=two lines"}));
    EXPECT_EQ(profile.readString("CADWriteDwgBlock", "Title"), "MW_TITLE");
}

// An equals sign can be escaped in a value but not in a tag, where it would end the key too early.
// One such tag refuses the whole ini, though the records around it are fine, and the reason names
// the tag.
TEST(WriteBackIni, ARecordTheIniRefusesFailsTheWholeIniWithItsReason)
{
    kelto::testing::TempDir dir;
    const std::string ini = dir.file("A.dwg.ini");
    std::string error;
    EXPECT_EQ(SheetglassWriteBack::writeWriteBackIni({{"图号", "first"}, {"A=B", "refused"}, {"名称", "last"}},
                                                     "MW_TITLE", ini, &error),
              SheetglassWriteBack::IniOutcome::Refused);
    EXPECT_NE(error.find("A=B"), std::string::npos) << error;
}

} // namespace
