/*
 * Runs the reference picker dialog against the simulated server, from the request for a
 * reference's metadata to the unit the caller reads back. The dialog first asks for the metadata,
 * hosts a grid or a tree depending on the presentation it names, and then loads the rows or nodes.
 * Tests open it through RefChooseTest, wait until the picker has loaded, act on its widgets, and
 * read the outcome from the dialog's result, its selection signal and selectedRef(). Replies and
 * answers to message boxes are queued before the step that uses them up.
 */
#include "editing/DlgRefChoose.h"
#include "editing/DlgReferenceTable.h"
#include "editing/DlgReferenceTree.h"
#include "serverapi/CJsonParse.h"
#include "testing/TableRow.h"
#include "testing/WaitUntil.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QLabel>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>

#include "EditingServerTest.h"

namespace editing_tests {
using kelto::testing::operator<<;

// The module decides which service is asked: 1 leads to the /psdm-be paths below, 2 to the /gds-be
// paths.
constexpr int kMaterialModule = 1;
constexpr int kDocumentModule = 2;

// Builds the minimum a field needs to open a picker. The reference code picks the data, and the
// caption ends up as the title in the picker's "mLabel".
JsonRes referenceField(const QString& refCode, const QString& caption)
{
    JsonRes field;
    field.cItemName = QStringLiteral("ref_field");
    field.cShowCaption = caption;
    field.iControlType = 55;
    field.cRefType = refCode;
    return field;
}

// A caller window over which the picker dialog runs shown (as exec() shows it).
class RefChooseTest : public EditingServerTest {
protected:
    void SetUp() override
    {
        EditingServerTest::SetUp();
        m_caller.show();
    }

    DlgRefChoose& open(const QString& refCode, int module, const QString& caption = QStringLiteral("Unit"))
    {
        // Both spies are attached before show(), so a dialog that ends by itself while loading, as
        // in MetaFailureTest, is still recorded. show() returns at once, unlike exec(), which
        // leaves the test free to click and wait.
        m_dialog = std::make_unique<DlgRefChoose>(referenceField(refCode, caption), module, &m_caller);
        m_finished = std::make_unique<QSignalSpy>(m_dialog.get(), &QDialog::finished);
        m_chosen = std::make_unique<QSignalSpy>(m_dialog.get(), &DlgRefChoose::sig_SelectRef);
        m_dialog->show();
        return *m_dialog;
    }

    // Waits until the dialog hosts a picker of this kind whose first request
    // has been answered and handled.
    template <typename Picker>
    Picker* waitForPicker(const QString& dataPath)
    {
        const bool ready = kelto::testing::waitUntil(
            [&] {
                // The picker is looked up anew on each poll, because it does not exist until the
                // metadata has been answered. A recorded request alone does not prove that its
                // reply was handled, hence the additional wait for the overlay to go.
                auto* picker = m_dialog->findChild<Picker*>();
                return picker && picker->isVisible() && !requestsTo(dataPath).isEmpty() && !overlayRunning();
            },
            kLimit);
        // Reports the timeout but lets the test go on with nullptr, so callers have to ASSERT on
        // the result before using it.
        EXPECT_TRUE(ready) << "no loaded picker";
        return ready ? m_dialog->findChild<Picker*>() : nullptr;
    }

    // Chooses the picker type at run time for tables that cover both kinds. The casts give both
    // branches the common type QWidget*, which the conditional operator needs.
    QWidget* waitForPicker(bool tree, const QString& dataPath)
    {
        return tree ? static_cast<QWidget*>(waitForPicker<DlgReferenceTree>(dataPath))
                    : static_cast<QWidget*>(waitForPicker<DlgReferenceTable>(dataPath));
    }

    // The view that shows a picker's rows or nodes.
    static QAbstractItemView* rowsView(QWidget& picker, bool tree)
    {
        // The two pickers name their views differently. The common base type lets callers count
        // and read rows through model() without knowing the kind; the result is null if the named
        // view is not found.
        return tree ? static_cast<QAbstractItemView*>(picker.findChild<QTreeView*>(QStringLiteral("treeView")))
                    : static_cast<QAbstractItemView*>(picker.findChild<QTableWidget*>(QStringLiteral("m_table")));
    }

    bool waitForEnd() { return kelto::testing::waitUntil([&] { return m_finished->count() > 0; }, kLimit); }

    // The unit the caller reads after the run.
    CBasePropertyUnit selected() const
    {
        // selectedRef() fills the unit passed to it. After a rejected run it must come back empty,
        // which LeaveTest checks.
        CBasePropertyUnit unit;
        m_dialog->selectedRef(unit);
        return unit;
    }

    // Exactly one message box was shown, and it showed `text`.
    void expectOneNotice(const QString& text) const { expectNotices({text}); }

    // Declared before the dialog and therefore destroyed after it. In the opposite order the
    // parent would delete its child dialog first, and m_dialog would then delete it a second time.
    QWidget m_caller;
    std::unique_ptr<DlgRefChoose> m_dialog;
    std::unique_ptr<QSignalSpy> m_finished;
    std::unique_ptr<QSignalSpy> m_chosen;
};

const QString kMaterialMeta = QStringLiteral("/psdm-be/pub/ref/getRefMeta");
const QString kMaterialData = QStringLiteral("/psdm-be/inter/getRefData");
const QString kDocumentMeta = QStringLiteral("/gds-be/pub/ref/getRefMeta");
const QString kDocumentData = QStringLiteral("/gds-be/inter/getRefData");

struct PresentationCase {
    std::string name;
    QString refCode;
    int module;
    // Which picker is expected: DlgReferenceTree if true, DlgReferenceTable if false. The test
    // waits for exactly that class, so a wrong presentation ends in a timeout.
    bool tree;
    QString metaPath;
    QString dataPath;
    // Texts the picker's rows show.
    QStringList shownTexts;
};

class PresentationTest : public RefChooseTest, public ::testing::WithParamInterface<PresentationCase> {};

TEST_P(PresentationTest, HostsThePickerOfThePresentationTitledWithTheCaption)
{
    const PresentationCase& row = GetParam();
    open(row.refCode, row.module, QStringLiteral("Classification"));
    QWidget* picker = waitForPicker(row.tree, row.dataPath);
    ASSERT_NE(picker, nullptr);
    // One request each for metadata and data: opening the picker must not load anything twice.
    EXPECT_EQ(requestsTo(row.metaPath).size(), 1);
    EXPECT_EQ(requestsTo(row.dataPath).size(), 1);
    EXPECT_EQ(m_finished->count(), 0);
    EXPECT_EQ(picker->findChild<QLabel*>(QStringLiteral("mLabel"))->text(), QStringLiteral("Classification"));

    auto* view = rowsView(*picker, row.tree);
    ASSERT_NE(view, nullptr);
    // A tree shows its entries below one root node, so they are read as children of index (0, 0).
    // A grid has its rows at the top level, for which the invalid index is the parent.
    const QModelIndex parent = row.tree ? view->model()->index(0, 0) : QModelIndex();
    QStringList shown;
    for (int r = 0; r < view->model()->rowCount(parent); ++r) {
        for (int c = 0; c < view->model()->columnCount(parent); ++c)
            shown.append(view->model()->index(r, c, parent).data().toString());
    }
    // Checks for presence alone; the picker may show more texts, such as codes or other rows.
    for (const QString& text : row.shownTexts)
        EXPECT_TRUE(shown.contains(text)) << text.toStdString() << " not in " << shown.join(", ").toStdString();
}

// The plus sign in "ref_unit+si" matters: sent bare in a query it is commonly decoded as a space,
// and the server would then look for another reference. "Metre" and "Second" appear if the code
// arrives intact.
INSTANTIATE_TEST_SUITE_P(
    RefChoose, PresentationTest,
    ::testing::Values(
        PresentationCase{"GridOfTheMaterialService", "ref_unit", kMaterialModule, false, kMaterialMeta, kMaterialData,
                         {"Piece", "KG"}},
        PresentationCase{"TreeOfTheMaterialService", "ref_partclass", kMaterialModule, true, kMaterialMeta,
                         kMaterialData, {"Parts", "Assemblies"}},
        PresentationCase{"TreeOfTheDocumentService", "ref_docclassify_tree", kDocumentModule, true, kDocumentMeta,
                         kDocumentData, {"Drawings", "Models"}},
        PresentationCase{"CodeWithQueryCharactersGoesEncoded", "ref_unit+si", kMaterialModule, false, kMaterialMeta,
                         kMaterialData, {"Metre", "Second"}}),
    kelto::testing::CaseName());

struct GridChoiceCase {
    std::string name;
    // A reply in place of the recorded rows; none: the recorded ones.
    QString rows;
    // The table row clicked before OK.
    int clickedRow;
    // What getValue() returns, which is the row's name. A row without one gives an empty value,
    // yet its other columns still arrive as sub-values.
    QString value;
    QMap<QString, QString> subValues;
};

class GridChoiceTest : public RefChooseTest, public ::testing::WithParamInterface<GridChoiceCase> {};

TEST_P(GridChoiceTest, OkAcceptsWithTheRowAsUnit)
{
    const GridChoiceCase& row = GetParam();
    // Scripted before open(), because showing the dialog starts the requests and the rows could
    // otherwise be fetched without it.
    if (!row.rows.isEmpty())
        replyNext(kMaterialData, 200, row.rows);
    open(QStringLiteral("ref_unit"), kMaterialModule);
    auto* picker = waitForPicker<DlgReferenceTable>(kMaterialData);
    ASSERT_NE(picker, nullptr);
    auto* table = picker->findChild<QTableWidget*>(QStringLiteral("m_table"));
    // Rows count from 0, so clickedRow 2 is the third row shown, "Kilogram" among the recorded
    // units.
    clickRow(*table, table->model()->index(row.clickedRow, 0));

    click(*picker, "pushButton_ok");

    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    const CBasePropertyUnit unit = selected();
    EXPECT_EQ(unit.getValue(), row.value);
    EXPECT_EQ(unit.subValueMap(), row.subValues);
    ASSERT_EQ(m_chosen->count(), 1);
    // The choice leaves the dialog in two ways, through selectedRef() and through the signal's
    // argument. Callers may use either, so both must carry the same columns.
    EXPECT_EQ(m_chosen->at(0).at(0).value<CBasePropertyUnit>().subValueMap(), row.subValues);
}

INSTANTIATE_TEST_SUITE_P(
    RefChoose, GridChoiceTest,
    ::testing::Values(
        GridChoiceCase{"ClickedRow", {}, 2, "Kilogram",
                       {{"code", "KG"}, {"id", "u-kg"}, {"name", "Kilogram"}, {"precision", "3"}}},
        GridChoiceCase{"RowWithoutNameGivesAnEmptyValue",
                       R"({"code":200,"message":"success","data":{"recordList":[{"id":"u-x","code":"X"}]}})", 0, "",
                       // The table keeps an empty cell for each column a row lacks.
                       {{"code", "X"}, {"id", "u-x"}, {"name", ""}, {"precision", ""}}}),
    kelto::testing::CaseName());

TEST_F(RefChooseTest, GridOkWithoutASelectedRowAsksForOneThenAcceptsTheRowShownAfterASort)
{
    open(QStringLiteral("ref_unit"), kMaterialModule);
    auto* picker = waitForPicker<DlgReferenceTable>(kMaterialData);
    ASSERT_NE(picker, nullptr);
    // Queued before the click, since the message box opens while the click is being handled and
    // would otherwise find no answer.
    m_answers->push(closeNotice());
    click(*picker, "pushButton_ok");
    expectOneNotice(QStringLiteral("Please Choose Item!"));
    // Asking for a row must not end the run: the picker stays open so that the user can still
    // choose.
    EXPECT_EQ(m_finished->count(), 0);
    EXPECT_TRUE(picker->isVisible());

    auto* table = picker->findChild<QTableWidget*>(QStringLiteral("m_table"));
    const int nameColumn = 1;
    QHeaderView* header = table->horizontalHeader();
    // Clicks the middle of the header section. Near its edges a header takes the mouse for
    // resizing the column, and no sort would follow.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(nameColumn) + header->sectionSize(nameColumn) / 2,
                             header->height() / 2));
    const QString shownFirst = table->item(0, nameColumn)->text();
    // Guards the point of the test. "Piece" leads the unsorted rows, so if it still did, the
    // checks below would pass even for a picker that reads its rows in the order loaded.
    ASSERT_NE(shownFirst, QStringLiteral("Piece")) << "the rows did not move";
    clickRow(*table, table->model()->index(0, 0));
    click(*picker, "pushButton_ok");

    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    EXPECT_EQ(selected().getValue(), shownFirst);
    // Covers both sort directions: "Kilogram" leads in ascending order, "Set" in descending order.
    // The id must belong to the row shown first, not to the row that was first before the sort.
    const QMap<QString, QString> ids{{"Set", "u-set"}, {"Kilogram", "u-kg"}};
    EXPECT_EQ(selected().subValue(QStringLiteral("id")), ids.value(shownFirst));
}

TEST_F(RefChooseTest, TreeOkWithoutANodeAsksForOneThenAcceptsTheClickedNode)
{
    open(QStringLiteral("ref_partclass"), kMaterialModule);
    auto* picker = waitForPicker<DlgReferenceTree>(kMaterialData);
    ASSERT_NE(picker, nullptr);
    m_answers->push(closeNotice());
    click(*picker, "pushButton_ok");
    expectOneNotice(QStringLiteral("Please Choose Item!"));
    EXPECT_EQ(m_finished->count(), 0);

    auto* tree = picker->findChild<QTreeView*>(QStringLiteral("treeView"));
    // The first child of the root, where the search below starts. match() looks through the
    // siblings from there on and, without the recursive flag, does not descend, so "Assemblies"
    // has to lie directly below the root.
    const QModelIndex firstNode = tree->model()->index(0, 0, tree->model()->index(0, 0));
    const QModelIndexList found =
        tree->model()->match(firstNode, Qt::DisplayRole, QStringLiteral("Assemblies"), 1, Qt::MatchExactly);
    // Checked before first() is used, which must not be called on an empty list.
    ASSERT_EQ(found.size(), 1);
    clickRow(*tree, found.first());
    click(*picker, "pushButton_ok");

    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    const CBasePropertyUnit unit = selected();
    EXPECT_EQ(unit.getValue(), QStringLiteral("Assemblies"));
    // The node's text alone would not identify the class; the id and the code have to come along
    // as sub-values.
    EXPECT_EQ(unit.subValue(QStringLiteral("id")), QStringLiteral("mc-200"));
    EXPECT_EQ(unit.subValue(QStringLiteral("code")), QStringLiteral("ASSEMBLIES"));
    EXPECT_EQ(m_chosen->count(), 1);
}

struct LeaveCase {
    std::string name;
    bool tree;
    // The object name of the button to click, which both pickers share: "pushButton_cancel" in the
    // dialog or "mBut" in the title bar.
    const char* button;
};

class LeaveTest : public RefChooseTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeaveTest, RejectsWithoutAChoice)
{
    const LeaveCase& row = GetParam();
    open(row.tree ? QStringLiteral("ref_partclass") : QStringLiteral("ref_unit"), kMaterialModule);
    QWidget* picker = waitForPicker(row.tree, kMaterialData);
    ASSERT_NE(picker, nullptr);

    click(*picker, row.button);

    // The end is awaited first, because result() and the selection mean nothing while the dialog
    // is still running.
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(m_dialog->result(), QDialog::Rejected);
    EXPECT_EQ(m_chosen->count(), 0);
    EXPECT_TRUE(selected().isEmpty());
    // isEmpty() and the sub-values are checked separately, so that no leftover id or code can
    // reach a caller after a cancel.
    EXPECT_TRUE(selected().subValueMap().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(RefChoose, LeaveTest,
                         ::testing::Values(LeaveCase{"GridCancel", false, "pushButton_cancel"},
                                           LeaveCase{"GridTitleBarClose", false, "mBut"},
                                           LeaveCase{"TreeCancel", true, "pushButton_cancel"},
                                           LeaveCase{"TreeTitleBarClose", true, "mBut"}),
                         kelto::testing::CaseName());

struct MetaFailureCase {
    std::string name;
    QString refCode;
    // A scripted reply of the metadata request; status 0: none, plmsim answers.
    int status;
    QString body;
    QString notice;
};

class MetaFailureTest : public RefChooseTest, public ::testing::WithParamInterface<MetaFailureCase> {};

// Nobody clicks in the dialog here: closing the notice must be enough for it to reject itself,
// since without metadata there is no picker to show.
TEST_P(MetaFailureTest, TellsTheUserAndRejectsWithoutAskingForRows)
{
    const MetaFailureCase& row = GetParam();
    if (row.status != 0)
        replyNext(kMaterialMeta, row.status, row.body);
    // Has to come before open(), as the notice appears in the course of loading.
    m_answers->push(closeNotice());
    open(row.refCode, kMaterialModule);

    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(m_dialog->result(), QDialog::Rejected);
    expectOneNotice(row.notice);
    // No picker of either kind may have been created; both are found through their base class.
    EXPECT_EQ(m_dialog->findChild<DlgReferenceBase*>(), nullptr);
    EXPECT_TRUE(requestsTo(kMaterialData).isEmpty());
    EXPECT_EQ(m_chosen->count(), 0);
}

// The rows fail at successive stages: the HTTP status, the parsing, the code inside a readable
// reply, and finally a valid reply whose presentation "cards" has no picker. "UnknownReference"
// scripts nothing and relies on plmsim's own refusal.
INSTANTIATE_TEST_SUITE_P(
    RefChoose, MetaFailureTest,
    ::testing::Values(
        MetaFailureCase{"HttpFailure", "ref_unit", 500, "down", "Request Error :401"},
        MetaFailureCase{"UnreadableReply", "ref_unit", 200, "<html>maintenance</html>", "Analysis  Error !"},
        MetaFailureCase{"ServerRefusal", "ref_unit", 200, R"({"code":500,"message":"reference locked","data":null})",
                        "Result Error :reference locked"},
        MetaFailureCase{"UnknownReference", "ref_none", 0, {}, "Result Error :no such reference"},
        MetaFailureCase{"PresentationWithoutPicker", "ref_unit", 200,
                        R"({"code":200,"message":"success","data":{"refEntity":{"cTpltype":"cards"}}})",
                        "Unsupport UI type"}),
    kelto::testing::CaseName());

struct RowFailureCase {
    std::string name;
    bool tree;
    int status;
    QString body;
    QString notice;
};

// A reference tree reply whose nodes nest `levels` deep below the picker's root.
QString deepReferenceTree(int levels)
{
    // Builds the text from the inside out: the leaf counts as the first level and each pass wraps
    // one more parent around it. With levels = 3 the loop runs twice and gives n > n > leaf.
    QString node = QStringLiteral(R"({"id":"leaf","name":"leaf"})");
    for (int level = 1; level < levels; ++level)
        node = QStringLiteral(R"({"id":"n","name":"n","children":[%1]})").arg(node);
    return QStringLiteral(R"({"code":200,"message":"success","data":[%1]})").arg(node);
}

class RowFailureTest : public RefChooseTest, public ::testing::WithParamInterface<RowFailureCase> {};

// Here the metadata succeeds and the data request fails, so unlike in MetaFailureTest a picker
// already exists. It must stay open with no rows instead of rejecting.
TEST_P(RowFailureTest, TellsTheUserAndLeavesThePickerOpenAndEmpty)
{
    const RowFailureCase& row = GetParam();
    replyNext(kMaterialData, row.status, row.body);
    m_answers->push(closeNotice());
    open(row.tree ? QStringLiteral("ref_partclass") : QStringLiteral("ref_unit"), kMaterialModule);
    QWidget* picker = waitForPicker(row.tree, kMaterialData);
    ASSERT_NE(picker, nullptr);
    // An empty answer queue means that the notice was shown and closed. Checking earlier could
    // miss a box that is about to open.
    ASSERT_TRUE(kelto::testing::waitUntil([&] { return m_answers->pending() == 0; }, kLimit));

    expectOneNotice(row.notice);
    EXPECT_EQ(m_finished->count(), 0);
    EXPECT_TRUE(m_dialog->isVisible());
    auto* view = rowsView(*picker, row.tree);
    // Counts the top level, so a tree may not even show its root node after a failure.
    EXPECT_EQ(view->model()->rowCount(), 0);
}

// "TreeOfNestedBrackets" sends 1 << 20, that is 1,048,576, opening brackets and no closing one,
// which would exhaust the stack of a reader that recurses once per bracket. "TreeTooDeep" is
// well-formed, but kMaxTreeDepth levels below the picker's root are already refused.
INSTANTIATE_TEST_SUITE_P(
    RefChoose, RowFailureTest,
    ::testing::Values(
        RowFailureCase{"GridHttpFailure", false, 404, "gone", "Request Error :203"},
        RowFailureCase{"GridWithoutRows", false, 200, R"({"code":200,"message":"success","data":{"recordList":[]}})",
                       "Analysis  Error !"},
        RowFailureCase{"TreeWithoutNodes", true, 200, R"({"code":200,"message":"success","data":[]})",
                       "Analysis  Error !"},
        RowFailureCase{"TreeRefused", true, 200, R"({"code":403,"message":"no right to the reference","data":null})",
                       "Result Error :no right to the reference"},
        // Replies that no parser or reader may descend into level by level.
        RowFailureCase{"TreeOfNestedBrackets", true, 200, QString(1 << 20, '['), "Analysis  Error !"},
        RowFailureCase{"TreeTooDeep", true, 200, deepReferenceTree(CJsonParse::kMaxTreeDepth), "Analysis  Error !"}),
    kelto::testing::CaseName());

// No reply is scripted: plmsim knows "ref_supplier" but has no rows for it. Loading gives the
// first notice, and OK without a row the second.
TEST_F(RefChooseTest, GridOkOnAReferenceWithoutRowsAsksForARowAndStaysOpen)
{
    m_answers->push(closeNotice());
    open(QStringLiteral("ref_supplier"), kMaterialModule);
    auto* picker = waitForPicker<DlgReferenceTable>(kMaterialData);
    ASSERT_NE(picker, nullptr);
    // The first notice has to be gone before the next answer is queued, so that the second answer
    // is left for the box that OK opens.
    ASSERT_TRUE(kelto::testing::waitUntil([&] { return m_answers->pending() == 0; }, kLimit));

    m_answers->push(closeNotice());
    click(*picker, "pushButton_ok");

    expectNotices({QStringLiteral("Analysis  Error !"), QStringLiteral("Please Choose Item!")});
    EXPECT_EQ(m_finished->count(), 0);
    EXPECT_TRUE(picker->isVisible());
    // After both notices the picker must still react: Cancel ends the run as usual and chooses
    // nothing.
    click(*picker, "pushButton_cancel");
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(m_dialog->result(), QDialog::Rejected);
    EXPECT_EQ(m_chosen->count(), 0);
}

} // namespace editing_tests
