/*
 * Checks how the title-block editor finds attributes by key or by node, fits text to its cell,
 * chooses a text style and reports the result of signing, together with the text parsing used for
 * cells and braces. Each editor test opens a fresh drawing, edits it, then reads the values from
 * memory; several also save it and compare the exact set of changed tags, which catches writes to
 * attributes that should have been left alone. The parsing tests at the end need no drawing.
 */
#include "TitleBlockDrawing.h"

#include "testing/TableRow.h"
#include "viewer/titleblock/TitleBlockText.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace kelto::drawkit;

namespace {

using kelto::viewer::test::TitleBlockDrawing;
using Tags = std::set<std::string>;

// One write reaches both spellings of the tag, while DWG_NO1, which merely begins with the key,
// keeps its value. The lookups are case-sensitive, so the first two checks read two different
// attributes.
TEST(TitleBlockWrite, KeyMatchesTagsWithoutCaseAndNothingElse)
{
    TitleBlockDrawing drawing;
    ASSERT_TRUE(drawing.editor().writeTitleBlockText(QStringLiteral("DWG_NO"), QStringLiteral("A-100")));
    EXPECT_EQ(drawing.text("DWG_NO"), "A-100");
    EXPECT_EQ(drawing.text("dwg_no"), "A-100");
    EXPECT_EQ(drawing.text("DWG_NO1"), "C-000");
    const auto changes = drawing.saveAndCompare();
    EXPECT_EQ(changes.attributeTags, (Tags{"DWG_NO", "dwg_no"}));
    EXPECT_TRUE(changes.other.empty()) << changes.other.front();
    const std::string inserts = drawing.savedInserts();
    for (const char* shown : {"DWG_NO=A-100", "dwg_no=A-100", "DWG_NO1=C-000"})
        EXPECT_NE(inserts.find(shown), std::string::npos) << shown << " not in " << inserts;
}

// A positive factor selects the exact check and leaves the width unused; zero selects the check of
// the measured width.
struct FitRow {
    const char* name;
    const char* tag;
    const char* value;
    double factor;      // expected width factor; 0: the text fills 95 % of `width`
    double width;
    std::set<std::string> changed;  // tags ezdxf sees changed (the key matches without case)
};
using kelto::testing::operator<<;

class TitleBlockFit : public ::testing::TestWithParam<FitRow> {};

// The factor itself is not predicted for shrunk text, since it depends on the font's glyph widths;
// the test measures the fitted text instead and compares that with the cell.
TEST_P(TitleBlockFit, FitsTheTextIntoItsCell)
{
    const FitRow& row = GetParam();
    TitleBlockDrawing drawing;
    drawing.editor().writeTitleBlockText(QString::fromUtf8(row.tag), QString::fromUtf8(row.value));
    EXPECT_EQ(drawing.text(row.tag), row.value);
    if (row.factor > 0)
        EXPECT_DOUBLE_EQ(drawing.widthFactor(row.tag), row.factor);
    else
        EXPECT_NEAR(drawing.shownWidth(row.tag), 0.95 * row.width, 1e-6);
    EXPECT_EQ(drawing.saveAndCompare().attributeTags, row.changed);
}

// The expected shown widths are 0.95 * 40 = 38, 0.95 * 14 = 13.3 and 0.95 * 7 = 6.65. The last two
// rows also show that a key must match the tag with its braces: writing 名称 leaves 名称{4} unchanged,
// and the other way round.
INSTANTIATE_TEST_SUITE_P(
    Cells, TitleBlockFit,
    ::testing::Values(FitRow{"NarrowTextKeepsItsFactor", "DWG_NO", "A-1", 1.0, 0, {"DWG_NO", "dwg_no"}},
                      FitRow{"FieldLengthShrinksTo95Percent", "DWG_NO", "KP-100-001-轴承座装配图总图", 0, 40,
                             {"DWG_NO", "dwg_no"}},
                      FitRow{"BracesGiveFourHeights", "名称{4}", "轴承座轴承座轴承座", 0, 4 * 3.5, {"名称{4}"}},
                      FitRow{"NoBracesGiveTwoHeights", "名称", "轴承座轴承座", 0, 2 * 3.5, {"名称"}}),
    kelto::testing::CaseName());

// The same key also writes DWG_NO, which keeps a factor of 1.0 for a short value in the table
// above; the factor is therefore settled for each attribute by itself, not once per write.
TEST(TitleBlockWrite, WidthFactorBelowAFifthIsRaisedFirst)
{
    TitleBlockDrawing drawing;
    drawing.editor().writeTitleBlockText(QStringLiteral("dwg_no"), QStringLiteral("B-1"));
    EXPECT_DOUBLE_EQ(drawing.widthFactor("dwg_no"), 0.8);
}

TEST(TitleBlockStyle, BomFontWinsOverStandard)
{
    TitleBlockDrawing drawing;
    drawing.editor().writeTitleBlockText(QStringLiteral("none"), QString());
    EXPECT_EQ(drawing.database().recordName(drawing.editor().titleTextStyle()), "BomFont");
}

// The signing is a second use of the style: it must find the one made by the first write, so the
// id stays the same and the STYLE table grows by exactly one record.
TEST(TitleBlockStyle, OwnStyleIsCreatedOnceWhenNeitherExists)
{
    TitleBlockDrawing drawing("plain_styles.dxf");
    const auto before = drawing.database().tableRecords("STYLE").size();
    drawing.editor().writeTitleBlockText(QStringLiteral("none"), QString());
    const ObjectId created = drawing.editor().titleTextStyle();
    drawing.editor().signTitleBlock(QStringLiteral("设计"), QStringLiteral("张三"), QStringLiteral("2026.12.17"));
    EXPECT_EQ(drawing.editor().titleTextStyle(), created);
    EXPECT_EQ(drawing.database().recordName(created), "OSTRELTXT");
    EXPECT_EQ(drawing.database().tableRecords("STYLE").size(), before + 1);
}

// The name goes into four differently formed tags and the date only into the date field. Comparing
// the whole set of changed tags also proves that no other node's field was signed.
TEST(TitleBlockSign, NodeNamesItsSignatureAndDateFields)
{
    TitleBlockDrawing drawing;
    EXPECT_TRUE(drawing.editor().signTitleBlock(QStringLiteral("设计"), QStringLiteral("张三"),
                                                QStringLiteral("2026.12.17")));
    for (const char* tag : {"设计{3}", "设计签名", "设计员", "设计者"})
        EXPECT_EQ(drawing.text(tag), "张三") << tag;
    EXPECT_EQ(drawing.text("设计日期"), "2026.12.17");
    EXPECT_EQ(drawing.editor().reviewer(), QStringLiteral("设计"));
    EXPECT_EQ(drawing.editor().resultStatus(), 0);
    const auto changes = drawing.saveAndCompare();
    EXPECT_EQ(changes.attributeTags, (Tags{"设计{3}", "设计签名", "设计员", "设计者", "设计日期"}));
    EXPECT_TRUE(changes.other.empty()) << changes.other.front();
}

// The first signing ends with status 0, as the test above shows, so the status read here belongs
// to the second call, which found the same values already in place.
TEST(TitleBlockSign, SigningTwiceWritesNothingTheSecondTime)
{
    TitleBlockDrawing drawing;
    drawing.editor().signTitleBlock(QStringLiteral("设计"), QStringLiteral("张三"), QStringLiteral("2026.12.17"));
    EXPECT_FALSE(drawing.editor().signTitleBlock(QStringLiteral("设计"), QStringLiteral("张三"),
                                                 QStringLiteral("2026.12.17")));
    EXPECT_EQ(drawing.editor().resultStatus(), TitleBlockEditor::NothingWritten);
}

// NodeNotFound is kept apart from NothingWritten: here no field belongs to the node, whereas
// signing twice finds the fields but has nothing to change.
TEST(TitleBlockSign, NodeWithoutFieldsIsReported)
{
    TitleBlockDrawing drawing;
    EXPECT_FALSE(drawing.editor().signTitleBlock(QStringLiteral("会签"), QStringLiteral("王五"), QStringLiteral("d")));
    EXPECT_EQ(drawing.editor().resultStatus(), TitleBlockEditor::NodeNotFound);
    EXPECT_TRUE(drawing.saveAndCompare().attributeTags.empty());
}

// The field starts as 李四, which contains the new name 李. An already-signed test that looked for
// the name inside the text would skip this write, so the whole text has to be compared. The empty
// date does not make the signing fail.
TEST(TitleBlockSign, APartOfTheSignatureIsNotTheSignature)
{
    TitleBlockDrawing drawing;
    EXPECT_TRUE(drawing.editor().signTitleBlock(QStringLiteral("批准"), QStringLiteral("李"), QString()));
    EXPECT_EQ(drawing.text("批准"), "李");
}

// AUDIT has nothing in common with the node's name, so the link can't come from matching the text
// of the tag; it depends on the dwgui.xml the drawing is opened with by default.
TEST(TitleBlockSign, UiSettingsNameTheTags)
{
    TitleBlockDrawing drawing;
    EXPECT_TRUE(drawing.editor().signTitleBlock(QStringLiteral("审核"), QStringLiteral("赵六"),
                                                QStringLiteral("2026.12.18")));
    EXPECT_EQ(drawing.text("AUDIT"), "赵六");
    EXPECT_EQ(drawing.text("AUDITDATE"), "2026.12.18");
    EXPECT_EQ(drawing.saveAndCompare().attributeTags, (Tags{"AUDIT", "AUDITDATE"}));
}

// 审核 can be signed through its attributes, yet has no cell here, so a false result says nothing
// about whether the node has fields. The title block still counts as present after the failed
// reads.
TEST(TitleBlockInfo, BaseInfoGivesTheCellAndTheStart)
{
    TitleBlockDrawing drawing;
    TitleBlockRect cell;
    TitleBlockRect start;
    ASSERT_TRUE(drawing.editor().readTitleBlockInfo(QStringLiteral("设计"), cell, start));
    EXPECT_EQ((std::vector<double>{cell.x, cell.y, cell.w, cell.h}), (std::vector<double>{10, 18, 40, 10}));
    EXPECT_EQ((std::vector<double>{start.x, start.y}), (std::vector<double>{240, 0}));
    EXPECT_FALSE(drawing.editor().readTitleBlockInfo(QStringLiteral("审核"), cell, start));
    EXPECT_FALSE(drawing.editor().readTitleBlockInfo(QString(), cell, start));
    EXPECT_TRUE(drawing.editor().hasTitleBlock());
}

// The numbers stay empty for text that must be rejected, and the rectangle's contents are then not
// checked.
struct RectRow {
    const char* name;
    const char* text;
    bool valid;
    std::vector<double> xyzwh;
};

class TitleBlockRectText : public ::testing::TestWithParam<RectRow> {};

TEST_P(TitleBlockRectText, Parses)
{
    const RectRow& row = GetParam();
    TitleBlockRect rect;
    EXPECT_EQ(TitleBlockText::parseTitleBlockRect(QString::fromUtf8(row.text), rect), row.valid);
    if (row.valid) {
        EXPECT_EQ((std::vector<double>{rect.x, rect.y, rect.z, rect.w, rect.h}), row.xyzwh);
    }
}

// Five comma-separated pieces are needed, and empty ones count: " y:-1.5e1mm,x: 2abc,,,h:4" splits
// into five and passes, while four well-formed pieces fail. Values go by their marker, not their
// position, so that row gives y = -15 and x = 2, with the missing z and w left at 0.
INSTANTIATE_TEST_SUITE_P(
    Texts, TitleBlockRectText,
    ::testing::Values(RectRow{"FivePieces", "x:12.5,y:3,z:0,w:20,h:8", true, {12.5, 3, 0, 20, 8}},
                      RectRow{"FourPiecesAreTooFew", "x:1,y:2,w:3,h:4", false, {}},
                      RectRow{"BareMarkerIsZero", "x:,y:2,z:0,w:3,h:4", true, {0, 2, 0, 3, 4}},
                      RectRow{"LeadingNumberOnly", " y:-1.5e1mm,x: 2abc,,,h:4", true, {2, -15, 0, 0, 4}},
                      RectRow{"Empty", "", false, {}}),
    kelto::testing::CaseName());

// A number counts only when text stands before the opening brace and the closing brace follows it;
// otherwise the result is 0.
TEST(TitleBlockText, BraceNumbersAndSplitting)
{
    EXPECT_EQ(TitleBlockText::readBraceNumber(QStringLiteral("设计{3}")), 3.0);
    EXPECT_EQ(TitleBlockText::readBraceNumber(QStringLiteral("{3}")), 0.0);
    EXPECT_EQ(TitleBlockText::readBraceNumber(QStringLiteral("a}3{")), 0.0);
    // Starts with an entry so that the split of an empty string has something to clear. The return
    // value is the number of pieces, empty ones included: "a,,b," gives a, an empty piece, b and a
    // final empty piece, so 4.
    QStringList pieces{QStringLiteral("old")};
    EXPECT_EQ(TitleBlockText::splitString(QString(), ',', pieces), 0);
    EXPECT_TRUE(pieces.isEmpty());
    EXPECT_EQ(TitleBlockText::splitString(QStringLiteral("a,,b,"), ',', pieces), 4);
    EXPECT_EQ(TitleBlockText::splitString(QStringLiteral("ab"), ',', pieces), 1);
}

} // namespace
