/*
 * Tests the title block editor on fixture drawings, and the text helpers for rectangles, braces
 * and splitting on plain strings. A helper class opens a fixture, connects the editor to it and
 * reads attributes back from the database in memory. It can also save a copy and have ezdxf list
 * the differences from the fixture, which shows edits a test did not expect. A test edits first
 * and then saves, and the saved block references can be read only after that.
 */
#include "viewer/TitleBlockEditor.h"

#include "platform/drawkit/BlockReference.h"
#include "platform/drawkit/Database.h"
#include "platform/drawkit/DbObject.h"
#include "platform/drawkit/EntityExtents.h"
#include "platform/drawkit/TextEntity.h"
#include "platform/drawkit/TextMetrics.h"
#include "platform/drawkit/tests/EzdxfCheck.h"
#include "testing/TableRow.h"
#include "testing/TempDir.h"
#include "testing/TestPaths.h"
#include "viewer/ViewerUiConfig.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace kelto::drawkit;
using kelto::testing::TempDir;

namespace {

std::string fixture(const std::string& name)
{
    return kelto::testing::sourceDir() + "/viewer/tests/fixtures/" + name;
}

std::string hex(std::uint64_t handle)
{
    // Gives upper case without a prefix, 171 becoming "AB", because the result is looked up with
    // the handles that the comparison prints.
    std::ostringstream out;
    out << std::uppercase << std::hex << handle;
    return out.str();
}

// A fixture drawing opened for editing, with what ezdxf sees once it is saved.
class TitleBlockDrawing {
public:
    // Each object reads the fixture into a database of its own and saves to a temporary folder, so
    // tests do not see each other's edits. m_source is declared before m_database and so is ready
    // when the file is read.
    explicit TitleBlockDrawing(const std::string& name = "title_blocks.dxf")
        : m_source(fixture(name)), m_database(read(m_source))
    {
        m_config.setSignConfig(QString::fromStdString(fixture("dwgui.xml")));
    }

    Database& database() { return *m_database; }
    ViewerUiConfig& config() { return m_config; }
    TitleBlockEditor& editor() { return m_editor; }

    // Every attribute of the model space's block references tagged `tag`.
    std::vector<ObjectId> attributes(const std::string& tag)
    {
        // Tags are compared exactly here, though the editor ignores case. That lets a test look at
        // "DWG_NO" and "dwg_no" apart.
        std::vector<ObjectId> found;
        for (const ObjectId entity : m_database->entities(m_database->modelSpace())) {
            const BlockReference reference(*m_database, entity);
            if (!reference.isValid())
                continue;
            for (const ObjectId attribute : reference.attributes()) {
                if (TextEntity(*m_database, attribute).tag() == tag)
                    found.push_back(attribute);
            }
        }
        return found;
    }
    // at(0) throws when no attribute has the tag, which fails the test instead of reading past an
    // empty vector. Of several with one tag, the first is taken.
    ObjectId attribute(const std::string& tag) { return attributes(tag).at(0); }
    std::string text(const std::string& tag) { return TextEntity(*m_database, attribute(tag)).text(); }
    double widthFactor(const std::string& tag) { return TextEntity(*m_database, attribute(tag)).widthFactor(); }
    double shownWidth(const std::string& tag)
    {
        // Measures with the same TextMetrics object the editor was given, so the fitting and its
        // check agree on text widths.
        return EntityExtents(*m_database, &m_metrics).of(attribute(tag)).width();
    }

    // Saves the drawing and lists what ezdxf finds changed against the
    // fixture: the tags of changed attributes, and every other finding.
    struct Changes {
        std::set<std::string> attributeTags;
        std::vector<std::string> other;
    };
    Changes saveAndCompare()
    {
        const std::string saved = savedPath();
        DrawingError error;
        EXPECT_TRUE(m_database->writeFile(saved, &error));
        // The comparison names an attribute by handle, so the handles are mapped to tags from the
        // database in memory before its lines are read.
        std::map<std::string, std::string> tagOfHandle;
        for (const ObjectId entity : m_database->entities(m_database->modelSpace())) {
            const BlockReference reference(*m_database, entity);
            for (const ObjectId attribute : reference.isValid() ? reference.attributes() : std::vector<ObjectId>{})
                tagOfHandle[hex(m_database->object(attribute)->handle())] = TextEntity(*m_database, attribute).tag();
        }
        Changes changes;
        std::istringstream lines(kelto::drawkit::test::ezdxfCheck({"compare", m_source, saved}));
        for (std::string line; std::getline(lines, line);) {
            // A line such as "changed ATTRIB 2F" adds the tag of handle 2F. A line with another
            // verb, another type or an unknown handle is kept whole in other, so tests that check
            // other fail on it.
            std::istringstream words(line);
            std::string verb, type, handle;
            words >> verb >> type >> handle;
            if (verb == "changed" && type == "ATTRIB" && tagOfHandle.count(handle))
                changes.attributeTags.insert(tagOfHandle[handle]);
            else
                changes.other.push_back(line);
        }
        return changes;
    }

    // Nothing lies at this path until saveAndCompare() has written it.
    std::string savedPath() const { return m_dir.file("saved.dxf"); }
    // The block references of the saved drawing with their attributes, as ezdxf reads them.
    std::string savedInserts() const { return kelto::drawkit::test::ezdxfCheck({"inserts", savedPath()}); }

private:
    static std::unique_ptr<Database> read(const std::string& path)
    {
        DrawingError error;
        std::unique_ptr<Database> database = Database::readFile(path, &error);
        // A constructor cannot use the fatal gtest assertions, so an unreadable fixture is
        // reported by an exception, which fails the test.
        if (!database)
            throw std::runtime_error("fixture " + path + " unreadable");
        return database;
    }

    std::string m_source;
    TempDir m_dir;
    std::unique_ptr<Database> m_database;
    TextMetrics m_metrics{{"/usr/share/fonts/truetype/wqy"}, "wqy-zenhei.ttc"};
    ViewerUiConfig m_config{QString::fromStdString(kelto::testing::sourceDir() + "/viewer/tests/fixtures/none")};
    // Comes last because it is given the database, metrics and configuration; members are built in
    // order of declaration and destroyed in reverse.
    TitleBlockEditor m_editor{*m_database, m_metrics, m_config};
};

using Tags = std::set<std::string>;

TEST(TitleBlockWrite, KeyMatchesTagsWithoutCaseAndNothingElse)
{
    TitleBlockDrawing drawing;
    // One write reaches both spellings of the tag. "DWG_NO1" merely begins with the key and keeps
    // its C-000.
    ASSERT_TRUE(drawing.editor().writeTitleBlockText(QStringLiteral("DWG_NO"), QStringLiteral("A-100")));
    EXPECT_EQ(drawing.text("DWG_NO"), "A-100");
    EXPECT_EQ(drawing.text("dwg_no"), "A-100");
    EXPECT_EQ(drawing.text("DWG_NO1"), "C-000");
    const auto changes = drawing.saveAndCompare();
    EXPECT_EQ(changes.attributeTags, (Tags{"DWG_NO", "dwg_no"}));
    EXPECT_TRUE(changes.other.empty()) << changes.other.front();
    // Looks at the values in the saved file too, since the comparison tells which attributes
    // changed but not to what.
    const std::string inserts = drawing.savedInserts();
    for (const char* shown : {"DWG_NO=A-100", "dwg_no=A-100", "DWG_NO1=C-000"})
        EXPECT_NE(inserts.find(shown), std::string::npos) << shown << " not in " << inserts;
}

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

TEST_P(TitleBlockFit, FitsTheTextIntoItsCell)
{
    const FitRow& row = GetParam();
    TitleBlockDrawing drawing;
    drawing.editor().writeTitleBlockText(QString::fromUtf8(row.tag), QString::fromUtf8(row.value));
    EXPECT_EQ(drawing.text(row.tag), row.value);
    // A factor of 0 in the row is a switch and not an expected value: such rows check the width of
    // the text as shown.
    if (row.factor > 0)
        EXPECT_DOUBLE_EQ(drawing.widthFactor(row.tag), row.factor);
    else
        EXPECT_NEAR(drawing.shownWidth(row.tag), 0.95 * row.width, 1e-6);
    EXPECT_EQ(drawing.saveAndCompare().attributeTags, row.changed);
}

// The last three rows must fill 95 % of their width: 40 gives 38, four heights of 3.5 make 14 and
// give 13.3, two heights make 7 and give 6.65. The first row is short enough to fit, so its factor
// stays 1.
INSTANTIATE_TEST_SUITE_P(
    Cells, TitleBlockFit,
    ::testing::Values(FitRow{"NarrowTextKeepsItsFactor", "DWG_NO", "A-1", 1.0, 0, {"DWG_NO", "dwg_no"}},
                      FitRow{"FieldLengthShrinksTo95Percent", "DWG_NO", "KP-100-001-轴承座装配图总图", 0, 40,
                             {"DWG_NO", "dwg_no"}},
                      FitRow{"BracesGiveFourHeights", "名称{4}", "轴承座轴承座轴承座", 0, 4 * 3.5, {"名称{4}"}},
                      FitRow{"NoBracesGiveTwoHeights", "名称", "轴承座轴承座", 0, 2 * 3.5, {"名称"}}),
    kelto::testing::CaseName());

TEST(TitleBlockWrite, WidthFactorBelowAFifthIsRaisedFirst)
{
    TitleBlockDrawing drawing;
    drawing.editor().writeTitleBlockText(QStringLiteral("dwg_no"), QStringLiteral("B-1"));
    // The value is as short as "A-1" in the fit table, yet that one leaves DWG_NO at 1.0; the
    // result depends on the factor an attribute starts with.
    EXPECT_DOUBLE_EQ(drawing.widthFactor("dwg_no"), 0.8);
}

TEST(TitleBlockStyle, BomFontWinsOverStandard)
{
    TitleBlockDrawing drawing;
    // The write is made for its side effect: it brings the editor to settle on a text style, which
    // is then asked for.
    drawing.editor().writeTitleBlockText(QStringLiteral("none"), QString());
    EXPECT_EQ(drawing.database().recordName(drawing.editor().titleTextStyle()), "BomFont");
}

TEST(TitleBlockStyle, OwnStyleIsCreatedOnceWhenNeitherExists)
{
    TitleBlockDrawing drawing("plain_styles.dxf");
    // The count is taken before the first write, so one style more at the end shows that signing
    // afterwards reused the style and did not add a second.
    const auto before = drawing.database().tableRecords("STYLE").size();
    drawing.editor().writeTitleBlockText(QStringLiteral("none"), QString());
    const ObjectId created = drawing.editor().titleTextStyle();
    drawing.editor().signTitleBlock(QStringLiteral("设计"), QStringLiteral("张三"), QStringLiteral("2026.12.17"));
    EXPECT_EQ(drawing.editor().titleTextStyle(), created);
    EXPECT_EQ(drawing.database().recordName(created), "OSTRELTXT");
    EXPECT_EQ(drawing.database().tableRecords("STYLE").size(), before + 1);
}

TEST(TitleBlockSign, NodeNamesItsSignatureAndDateFields)
{
    TitleBlockDrawing drawing;
    // One node name fills four signature fields, with a brace number or a different ending, and
    // one date field. The comparison then shows that these five changed and nothing else did.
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

TEST(TitleBlockSign, SigningTwiceWritesNothingTheSecondTime)
{
    TitleBlockDrawing drawing;
    drawing.editor().signTitleBlock(QStringLiteral("设计"), QStringLiteral("张三"), QStringLiteral("2026.12.17"));
    // The fields already hold this name and date, so the call returns false. The status tells this
    // case from a node that has no fields.
    EXPECT_FALSE(drawing.editor().signTitleBlock(QStringLiteral("设计"), QStringLiteral("张三"),
                                                 QStringLiteral("2026.12.17")));
    EXPECT_EQ(drawing.editor().resultStatus(), TitleBlockEditor::NothingWritten);
}

TEST(TitleBlockSign, NodeWithoutFieldsIsReported)
{
    TitleBlockDrawing drawing;
    // A node without fields gives a status of its own, and the saved drawing shows that no
    // attribute was touched on the way.
    EXPECT_FALSE(drawing.editor().signTitleBlock(QStringLiteral("会签"), QStringLiteral("王五"), QStringLiteral("d")));
    EXPECT_EQ(drawing.editor().resultStatus(), TitleBlockEditor::NodeNotFound);
    EXPECT_TRUE(drawing.saveAndCompare().attributeTags.empty());
}

TEST(TitleBlockSign, APartOfTheSignatureIsNotTheSignature)
{
    TitleBlockDrawing drawing;
    // The field holds 李四 beforehand, as the picture test below shows. The new name is a part of
    // that text and must still be written, so a field counts as signed only when the whole text is
    // equal.
    EXPECT_TRUE(drawing.editor().signTitleBlock(QStringLiteral("批准"), QStringLiteral("李"), QString()));
    EXPECT_EQ(drawing.text("批准"), "李");
}

TEST(TitleBlockSign, UiSettingsNameTheTags)
{
    TitleBlockDrawing drawing;
    // The node's name does not occur in the tags AUDIT and AUDITDATE, so the link between them has
    // to come from the configuration loaded by the helper class.
    EXPECT_TRUE(drawing.editor().signTitleBlock(QStringLiteral("审核"), QStringLiteral("赵六"),
                                                QStringLiteral("2026.12.18")));
    EXPECT_EQ(drawing.text("AUDIT"), "赵六");
    EXPECT_EQ(drawing.text("AUDITDATE"), "2026.12.18");
    EXPECT_EQ(drawing.saveAndCompare().attributeTags, (Tags{"AUDIT", "AUDITDATE"}));
}

TEST(TitleBlockSign, PictureThatIsNotPlacedKeepsTheText)
{
    TitleBlockDrawing drawing;
    // The signature is the path of a picture that does not exist. The old name must stay, and the
    // path must not end up in the field as text.
    EXPECT_FALSE(drawing.editor().signTitleBlock(QStringLiteral("批准"), QStringLiteral("/no/such/sign.JPG"),
                                                 QString()));
    EXPECT_EQ(drawing.text("批准"), "李四");
    EXPECT_EQ(drawing.editor().resultStatus(), TitleBlockEditor::NothingWritten);
}

TEST(TitleBlockInfo, BaseInfoGivesTheCellAndTheStart)
{
    TitleBlockDrawing drawing;
    TitleBlockRect cell;
    TitleBlockRect start;
    // Both rectangles are filled by one call, and their values are checked before the later calls
    // get the same variables. A node without such information and an empty node name give false,
    // while the drawing still counts as having a title block.
    ASSERT_TRUE(drawing.editor().readTitleBlockInfo(QStringLiteral("设计"), cell, start));
    EXPECT_EQ((std::vector<double>{cell.x, cell.y, cell.w, cell.h}), (std::vector<double>{10, 18, 40, 10}));
    EXPECT_EQ((std::vector<double>{start.x, start.y}), (std::vector<double>{240, 0}));
    EXPECT_FALSE(drawing.editor().readTitleBlockInfo(QStringLiteral("审核"), cell, start));
    EXPECT_FALSE(drawing.editor().readTitleBlockInfo(QString(), cell, start));
    EXPECT_TRUE(drawing.editor().hasTitleBlock());
}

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
    // After a refused text the rectangle is not checked, so these tests fix no content for it.
    if (row.valid) {
        EXPECT_EQ((std::vector<double>{rect.x, rect.y, rect.z, rect.w, rect.h}), row.xyzwh);
    }
}

// The fourth row has five pieces because the two empty ones between the commas count. Its markers
// stand in any order, -1.5e1mm is read as -15 and 2abc as 2, and the absent z and w become 0.
INSTANTIATE_TEST_SUITE_P(
    Texts, TitleBlockRectText,
    ::testing::Values(RectRow{"FivePieces", "x:12.5,y:3,z:0,w:20,h:8", true, {12.5, 3, 0, 20, 8}},
                      RectRow{"FourPiecesAreTooFew", "x:1,y:2,w:3,h:4", false, {}},
                      RectRow{"BareMarkerIsZero", "x:,y:2,z:0,w:3,h:4", true, {0, 2, 0, 3, 4}},
                      RectRow{"LeadingNumberOnly", " y:-1.5e1mm,x: 2abc,,,h:4", true, {2, -15, 0, 0, 4}},
                      RectRow{"Empty", "", false, {}}),
    kelto::testing::CaseName());

TEST(TitleBlockText, BraceNumbersAndSplitting)
{
    // A number counts when text stands before the opening brace: "设计{3}" gives 3, while a bare
    // "{3}" and reversed braces give 0.
    EXPECT_EQ(TitleBlockText::readBraceNumber(QStringLiteral("设计{3}")), 3.0);
    EXPECT_EQ(TitleBlockText::readBraceNumber(QStringLiteral("{3}")), 0.0);
    EXPECT_EQ(TitleBlockText::readBraceNumber(QStringLiteral("a}3{")), 0.0);
    // The list starts with an old entry to show that splitting an empty text clears it and returns
    // 0.
    QStringList pieces{QStringLiteral("old")};
    EXPECT_EQ(TitleBlockText::splitString(QString(), ',', pieces), 0);
    EXPECT_TRUE(pieces.isEmpty());
    // Empty pieces are counted, the one after the last comma included: a, empty, b, empty make 4.
    // A text without a separator is one piece.
    EXPECT_EQ(TitleBlockText::splitString(QStringLiteral("a,,b,"), ',', pieces), 4);
    EXPECT_EQ(TitleBlockText::splitString(QStringLiteral("ab"), ',', pieces), 1);
}

} // namespace
