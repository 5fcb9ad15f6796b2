/*
 * Drives the search condition dialog against the simulated server, alone and behind the result
 * table's "Search" button. The dialog asks for the solutions of a filter, then for the conditions
 * of the solution selected, and shows one input field per condition. What the user enters goes at
 * once into a condition map owned by the caller, so tests can read it while the dialog is still
 * open. The fixture opens the dialog and waits for a known number of fields; the tables then vary
 * the service, the user's actions and the reference picked.
 */
#include "editing/DlgRefChoose.h"
#include "editing/DlgReferenceBase.h"
#include "editing/DlgSearchConditionList.h"
#include "foundation/CfunLanguageManager.h"
#include "testing/TableRow.h"
#include "testing/WaitUntil.h"
#include "widgets/CMyAdaptiveWidget.h"
#include "widgets/View_TableView_SearchList.h"

#include "Gallery.h"

#include <QComboBox>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "EditingServerTest.h"

namespace search_tests {
using editing_tests::kLimit;
using editing_tests::pickWith;
using editing_tests::treeNode;
using kelto::testing::operator<<;

// The record kind selects the service: 4 asks under /psdm-be, 2 under /gds-be, and ServiceTest
// checks that kind 1 asks neither.
constexpr int kMaterialKind = 4;
constexpr int kDocumentKind = 2;

const QString kMaterialSolutions = QStringLiteral("/psdm-be/filterDesign/getSolutionList");
const QString kMaterialFilters = QStringLiteral("/psdm-be/inter/solutionFilters");
const QString kDocumentSolutions = QStringLiteral("/gds-be/filterDesign/getSolutionList");
const QString kDocumentFilters = QStringLiteral("/gds-be/inter/solutionFilters");
const QString kMaterialRefMeta = QStringLiteral("/psdm-be/pub/ref/getRefMeta");
const QString kDocumentRefMeta = QStringLiteral("/gds-be/pub/ref/getRefMeta");

using Conditions = QMap<QString, CBasePropertyUnit>;
// Item name -> {"Condition", "Value"}, as the tests compare condition maps.
using ConditionTexts = QMap<QString, QStringList>;

// Reduces each unit to its comparison word and its value, in this order, so that whole maps can be
// compared with ==. An entry too many then fails a test just like a wrong one.
ConditionTexts texts(const Conditions& conditions)
{
    ConditionTexts shown;
    for (auto entry = conditions.cbegin(); entry != conditions.cend(); ++entry)
        shown.insert(entry.key(), {entry->subValue(QStringLiteral("Condition")), entry->subValue(QStringLiteral("Value"))});
    return shown;
}

// The condition fields a dialog shows, in row order.
QVector<CMyAdaptiveWidget*> conditionFields(const QDialog& dialog)
{
    // Without the list the loop does not start and the result is empty. A row whose widget holds
    // no field adds a nullptr, so it still counts as a row; callers have to check the entries for
    // null.
    QVector<CMyAdaptiveWidget*> fields;
    const auto* list = dialog.findChild<QListWidget*>(QStringLiteral("QueryConditions"));
    for (int row = 0; list && row < list->count(); ++row) {
        if (QWidget* rowWidget = list->itemWidget(list->item(row)))
            fields.append(rowWidget->findChild<CMyAdaptiveWidget*>());
    }
    return fields;
}

QStringList itemNames(const QDialog& dialog)
{
    QStringList names;
    for (const CMyAdaptiveWidget* field : conditionFields(dialog))
        names.append(field ? field->objectName() : QStringLiteral("<none>"));
    return names;
}

// Fields are found by objectName(), which carries the condition's item name. Returns nullptr if no
// row has it.
CMyAdaptiveWidget* conditionField(const QDialog& dialog, const QString& itemName)
{
    for (CMyAdaptiveWidget* field : conditionFields(dialog)) {
        if (field && field->objectName() == itemName)
            return field;
    }
    return nullptr;
}

// The edit lies inside the field widget. Null if either of them is missing, which the typing
// helpers turn into a test failure.
QLineEdit* conditionEdit(const QDialog& dialog, const QString& itemName)
{
    CMyAdaptiveWidget* field = conditionField(dialog, itemName);
    return field ? field->findChild<QLineEdit*>() : nullptr;
}

// Waits until the dialog shows the conditions of a solution (`rows` of them)
// and no longer waits for the server.
bool waitForConditions(const QDialog& dialog, int rows)
{
    // The count tells new rows from old ones just when the two differ. That holds for
    // "flt-mat-001", whose first solution has 3 conditions and whose second has 4. The overlay
    // check adds that no request is pending.
    return kelto::testing::waitUntil(
        [&] { return conditionFields(dialog).size() == rows && !editing_tests::EditingServerTest::overlayRunning(); },
        kLimit);
}

class SearchConditionTest : public editing_tests::EditingServerTest {
protected:
    void SetUp() override
    {
        EditingServerTest::SetUp();
        // Makes the map type known to Qt's meta-object system, so that a QSignalSpy can store it
        // as a signal argument, as the "Search" button tests need.
        qRegisterMetaType<Conditions>();
        // The locale suffix is not empty, so that requests show where it goes.
        CfunLanguageManager::instance()->updateLocaleSuffix(QStringLiteral("en_US"));
    }

    DlgSearchConditionList& open(const QString& filterId, int kind)
    {
        // The dialog receives the address of m_conditions and writes to it while it runs, so the
        // map is filled before the dialog is closed.
        m_dialog = std::make_unique<DlgSearchConditionList>(filterId, QVector<JsonRes>(), kind, &m_conditions);
        // Attached before show(), so that no end of the run is missed.
        m_finished = std::make_unique<QSignalSpy>(m_dialog.get(), &QDialog::finished);
        m_dialog->show();
        return *m_dialog;
    }

    // Opens the material search of the recorded filter "flt-mat-001", whose
    // first solution offers "name", "code" and the class reference.
    DlgSearchConditionList& openMaterialSearch()
    {
        open(QStringLiteral("flt-mat-001"), kMaterialKind);
        // EXPECT instead of ASSERT, because an ASSERT returns without a value and so cannot stand
        // in a function that returns a reference.
        EXPECT_TRUE(waitForConditions(*m_dialog, 3));
        return *m_dialog;
    }

    // Sends key events as a user would, so the edit's own reactions to typing run and update the
    // map. Text is added at the cursor; use erase() first to replace what is there.
    void type(const QString& itemName, const QString& text)
    {
        QLineEdit* edit = conditionEdit(*m_dialog, itemName);
        ASSERT_NE(edit, nullptr) << itemName.toStdString();
        QTest::keyClicks(edit, text);
    }

    void erase(const QString& itemName)
    {
        QLineEdit* edit = conditionEdit(*m_dialog, itemName);
        ASSERT_NE(edit, nullptr) << itemName.toStdString();
        // With the whole text selected, one Backspace empties the field in a single change.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
    }

    void chooseSolution(int index)
    {
        auto* solutions = m_dialog->findChild<QComboBox*>(QStringLiteral("solutionName"));
        ASSERT_NE(solutions, nullptr);
        // A combo box reports a change just when the index differs from the current one, so
        // choosing the solution already shown would start no request.
        solutions->setCurrentIndex(index);
    }

    bool waitForEnd() { return kelto::testing::waitUntil([&] { return m_finished->count() > 0; }, kLimit); }

    // Declared before the dialog that holds its address, and so destroyed after it.
    Conditions m_conditions;
    std::unique_ptr<DlgSearchConditionList> m_dialog;
    std::unique_ptr<QSignalSpy> m_finished;
};

struct ServiceCase {
    std::string name;
    int kind;
    QString filterId;
    // Where the solutions and their filters are asked for; empty: nowhere.
    QString solutionsPath;
    QString filtersPath;
    QString firstSolutionId;
    // The item names in row order. Their number is also what the test waits for.
    QStringList conditions;
};

class ServiceTest : public SearchConditionTest, public ::testing::WithParamInterface<ServiceCase> {};

TEST_P(ServiceTest, AsksTheServiceOfTheRecordKindAndShowsTheFirstSolutionsConditions)
{
    const ServiceCase& row = GetParam();
    open(row.filterId, row.kind);

    if (row.solutionsPath.isEmpty()) {
        // With no request to wait for, the test can wait just for the dialog to appear, and then
        // lets pending events run twice, so that a request started late would still be seen.
        ASSERT_TRUE(kelto::testing::waitUntil([&] { return m_dialog->isVisible(); }, kLimit));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        // Checks the paths of both services, since a wrong kind could as well end up at the other
        // one.
        for (const QString& path : {kMaterialSolutions, kMaterialFilters, kDocumentSolutions, kDocumentFilters})
            EXPECT_TRUE(requestsTo(path).isEmpty()) << path.toStdString();
        EXPECT_TRUE(itemNames(*m_dialog).isEmpty());
        EXPECT_EQ(m_dialog->findChild<QComboBox*>(QStringLiteral("solutionName"))->count(), 0);
        return;
    }
    ASSERT_TRUE(waitForConditions(*m_dialog, row.conditions.size()));
    EXPECT_EQ(itemNames(*m_dialog), row.conditions);
    const QJsonArray solutions = requestsTo(row.solutionsPath);
    ASSERT_EQ(solutions.size(), 1);
    // Compares the whole body and, below, the whole query, so that an additional or misspelled
    // member fails too.
    EXPECT_EQ(json(solutions.at(0).toObject().value("body").toString()), (QJsonObject{{"filterId", row.filterId}}));
    const QJsonArray filters = requestsTo(row.filtersPath);
    ASSERT_EQ(filters.size(), 1);
    // One filter request, for the first solution: the dialog loads it without the user having
    // chosen anything. The locale set in SetUp() must arrive as a member of its own.
    EXPECT_EQ(filters.at(0).toObject().value("query").toObject(),
              (QJsonObject{{"solutionId", row.firstSolutionId}, {"locale", "en_US"}}));
    EXPECT_EQ(m_dialog->findChild<QComboBox*>(QStringLiteral("solutionName"))->currentText(), QStringLiteral("Default"));
}

// The last row uses the same filter id as the first and differs in the kind, so it is the kind
// that keeps the dialog from asking.
INSTANTIATE_TEST_SUITE_P(
    SearchConditions, ServiceTest,
    ::testing::Values(
        // The recorded "Revision" filter is not among the common ones: no row.
        ServiceCase{"MaterialsAskTheMaterialService", kMaterialKind, "flt-mat-001", kMaterialSolutions,
                    kMaterialFilters, "s-mat-1", {"name", "code", "partclassid"}},
        ServiceCase{"DocumentsAskTheDocumentService", kDocumentKind, "flt-doc-001", kDocumentSolutions,
                    kDocumentFilters, "s-doc-1", {"code", "name", "doc_classfiy_id"}},
        ServiceCase{"OtherRecordsAskNothing", 1, "flt-mat-001", {}, {}, {}, {}}),
    kelto::testing::CaseName());

struct Placeholder {
    const char* itemName;
    const char* placeholder;
};

// The placeholder joins the caption and a readable name for the comparison, while the map keeps
// the server's own word. Entering text in two of the fields shows both sides.
TEST_F(SearchConditionTest, EachComparisonShowsItsPlaceholderAndTheMapKeepsTheWordAsSent)
{
    const Placeholder table[] = {
        {"code", "Code(Equal)"},           {"name", "Name(NotEqual)"},
        {"revision", "Revision(Less)"},    {"version", "Version(Greater)"},
        {"length", "Length(EqualLess)"},   {"width", "Width(EqualGreater)"},
        {"weight", "Weight(Between)"},     {"partclassid_name", "Class(Include)"},
        {"ownedorg_name", "Owner(NotInclude)"}, {"spec", "Specification(Like)"},
        {"drawingno", "Drawing(LeftLike)"}, {"material", "Material(RightLike)"},
        {"remark", "Remark(Null)"},        {"creator", "Creator(NotNull)"},
        // Compared without regard to case.
        {"surface", "Surface(Like)"},
        // No spelling, or no comparison at all.
        {"project", ""},                   {"batch", ""},
    };
    open(QStringLiteral("flt-compare"), kMaterialKind);
    // The table has 17 entries and the solution must show as many rows, so a condition added to
    // the recorded filter needs an entry here as well.
    ASSERT_TRUE(waitForConditions(*m_dialog, int(std::size(table))));
    for (const Placeholder& row : table) {
        SCOPED_TRACE(row.itemName);
        const QLineEdit* edit = conditionEdit(*m_dialog, QLatin1String(row.itemName));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->placeholderText(), QLatin1String(row.placeholder));
    }

    type(QStringLiteral("surface"), QStringLiteral("zinc"));
    type(QStringLiteral("batch"), QStringLiteral("B7"));
    // "surface" shows "Like" but must record "LIKE" unchanged. "batch" has no comparison, yet its
    // value is recorded with an empty word. The other fields were not touched and must not appear
    // in the map.
    EXPECT_EQ(texts(m_conditions), (ConditionTexts{{"surface", {"LIKE", "zinc"}}, {"batch", {"", "B7"}}}));
}

// Declared ahead because the two types need each other: MapCase takes a reference to the test
// class, whose base class in turn needs MapCase.
class ConditionMapTest;

struct MapCase {
    std::string name;
    // What the user does once the first solution's conditions are shown.
    std::function<void(ConditionMapTest&)> act;
    // The complete map expected after the actions; {} means that it must hold no entry at all.
    ConditionTexts expected;
    // The result of the dialog's run; -1: still running.
    int result;
};

class ConditionMapTest : public SearchConditionTest, public ::testing::WithParamInterface<MapCase> {
public:
    // Public wrappers, because the table's lambdas are no members and cannot call the protected
    // type(), erase() and chooseSolution() of the fixture.
    void typeCode() { type(QStringLiteral("code"), QStringLiteral("WL-20")); }
    void typeName() { type(QStringLiteral("name"), QStringLiteral("Bracket")); }
    void eraseCode() { erase(QStringLiteral("code")); }
    void press(const char* button) { click(*m_dialog, button); }
    void chooseSecondSolution()
    {
        chooseSolution(1);
        // The second solution has 4 conditions against 3 in the first, so the 3 old rows cannot
        // satisfy this wait.
        EXPECT_TRUE(waitForConditions(*m_dialog, 4));
        EXPECT_EQ(itemNames(*m_dialog), QStringList({"partclassid", "unit", "ownedorg", "lifecyclestate_name"}));
    }
    void expectEmptyFields()
    {
        for (const char* itemName : {"name", "code"})
            EXPECT_TRUE(conditionEdit(*m_dialog, QLatin1String(itemName))->text().isEmpty()) << itemName;
    }
};

TEST_P(ConditionMapTest, HoldsTheFilledConditionsOfTheSolutionShown)
{
    const MapCase& row = GetParam();
    openMaterialSearch();
    row.act(*this);
    // Read right after the actions, without waiting, because the map has to follow each keystroke.
    EXPECT_EQ(texts(m_conditions), row.expected);
    // A row without an end must also prove that nothing closed the dialog; the others wait for the
    // end and compare its result.
    if (row.result < 0) {
        EXPECT_TRUE(m_dialog->isVisible());
        EXPECT_EQ(m_finished->count(), 0);
        return;
    }
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(m_dialog->result(), row.result);
}

// Some rows look alike but check different rules. "TypedThenErased" wants the entry gone, not kept
// with an empty value. "AnotherSolutionStartsEmpty" drops the code typed for the first solution.
// "ConditionsAfterAResetCount" shows that a reset clears "code" but leaves the fields connected,
// so "name" is recorded afterwards.
INSTANTIATE_TEST_SUITE_P(
    SearchConditions, ConditionMapTest,
    ::testing::Values(
        MapCase{"TypedTexts",
                [](ConditionMapTest& t) {
                    t.typeCode();
                    t.typeName();
                },
                {{"code", {"like", "WL-20"}}, {"name", {"like", "Bracket"}}},
                -1},
        MapCase{"TypedThenErased",
                [](ConditionMapTest& t) {
                    t.typeCode();
                    t.eraseCode();
                },
                {},
                -1},
        MapCase{"AnotherSolutionStartsEmpty",
                [](ConditionMapTest& t) {
                    t.typeCode();
                    t.chooseSecondSolution();
                },
                {},
                -1},
        MapCase{"ResetEmptiesFieldsAndMap",
                [](ConditionMapTest& t) {
                    t.typeCode();
                    t.typeName();
                    t.press("Bottom_buttonReset");
                    t.expectEmptyFields();
                },
                {},
                -1},
        MapCase{"ConditionsAfterAResetCount",
                [](ConditionMapTest& t) {
                    t.typeCode();
                    t.press("Bottom_buttonReset");
                    t.typeName();
                },
                {{"name", {"like", "Bracket"}}},
                -1},
        MapCase{"OkAccepts",
                [](ConditionMapTest& t) {
                    t.typeCode();
                    t.press("pushButton_ok");
                },
                {{"code", {"like", "WL-20"}}},
                QDialog::Accepted},
        // The caller ignores the map after Cancel.
        MapCase{"CancelRejects",
                [](ConditionMapTest& t) {
                    t.typeCode();
                    t.press("pushButton_cancel");
                },
                {{"code", {"like", "WL-20"}}},
                QDialog::Rejected},
        MapCase{"TitleBarCloseRejects", [](ConditionMapTest& t) { t.press("mBut"); }, {}, QDialog::Rejected}),
    kelto::testing::CaseName());

TEST_F(SearchConditionTest, ASolutionWithoutIdAsksForNoIdDirectlyFollowedByTheLocale)
{
    m_answers->push(closeNotice());
    open(QStringLiteral("flt-unsaved"), kMaterialKind);
    // Waits for both signs: the notice has been answered and no request is pending any more.
    ASSERT_TRUE(kelto::testing::waitUntil([&] { return m_answers->pending() == 0 && !overlayRunning(); }, kLimit));

    const QJsonArray filters = requestsTo(kMaterialFilters);
    ASSERT_EQ(filters.size(), 1);
    // Even without an id both members must be there, each with its own value: an empty solutionId
    // and the locale "en_US". If the two ran together, the locale would end up inside the id.
    EXPECT_EQ(filters.at(0).toObject().value("query").toObject(),
              (QJsonObject{{"solutionId", ""}, {"locale", "en_US"}}));
    expectNotices({QStringLiteral("Result Error :no such search solution")});
    EXPECT_TRUE(itemNames(*m_dialog).isEmpty());
}

TEST_F(SearchConditionTest, AFailedSolutionListIsReportedAndTheDialogStaysUsable)
{
    // Fails the first request of the chain. With no solution there is no id to ask filters for,
    // which the empty filter path below confirms.
    replyNext(kMaterialSolutions, 500, QStringLiteral("down"));
    m_answers->push(closeNotice());
    open(QStringLiteral("flt-mat-001"), kMaterialKind);
    ASSERT_TRUE(kelto::testing::waitUntil([&] { return m_answers->pending() == 0 && !overlayRunning(); }, kLimit));

    expectNotices({QStringLiteral("Request Error :401")});
    EXPECT_TRUE(requestsTo(kMaterialFilters).isEmpty());
    EXPECT_EQ(m_dialog->findChild<QComboBox*>(QStringLiteral("solutionName"))->count(), 0);
    // Reset and OK are pressed with no field and no solution present. They must cope with that,
    // and OK still accepts, with an empty map.
    click(*m_dialog, "Bottom_buttonReset");
    EXPECT_TRUE(m_conditions.isEmpty());
    click(*m_dialog, "pushButton_ok");
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
}

TEST_F(SearchConditionTest, FailedFiltersKeepTheConditionsShownAndTheirMap)
{
    openMaterialSearch();
    type(QStringLiteral("code"), QStringLiteral("WL-20"));
    // Scripted after the first solution has loaded; set earlier, this reply would have been used
    // up by that solution's own filter request.
    replyNext(kMaterialFilters, 200, R"({"code":500,"message":"solution locked","data":null})");
    m_answers->push(closeNotice());
    chooseSolution(1);
    ASSERT_TRUE(kelto::testing::waitUntil([&] { return m_answers->pending() == 0 && !overlayRunning(); }, kLimit));

    expectNotices({QStringLiteral("Result Error :solution locked")});
    EXPECT_EQ(itemNames(*m_dialog), QStringList({"name", "code", "partclassid"}));
    // A failed load must not clear anything: the rows shown and the code typed into them still
    // belong together.
    EXPECT_EQ(texts(m_conditions), (ConditionTexts{{"code", {"like", "WL-20"}}}));
}

// Sorts the grid by its "Name" column once the picker shows the recorded
// units, then picks the first row shown.
void firstRowByName(QWidget& picker)
{
    auto* table = picker.findChild<QTableWidget*>(QStringLiteral("m_table"));
    ASSERT_NE(table, nullptr);
    // The picker is visible before its rows arrive, so the click has to wait for the three
    // recorded units; sorting an empty table would prove nothing.
    ASSERT_TRUE(kelto::testing::waitUntil([&] { return table->rowCount() == 3; }, kLimit));
    const int nameColumn = 1;
    QHeaderView* header = table->horizontalHeader();
    // Aims at the middle of the section, as a click near its edge would grab the column's resize
    // handle.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(nameColumn) + header->sectionSize(nameColumn) / 2,
                             header->height() / 2));
    // After the sort the first row is "Kilogram", which "GridSortedBeforeThePick" expects together
    // with its id "u-kg".
    editing_tests::EditingServerTest::clickRow(*table, table->model()->index(0, 0));
}

struct ReferenceCase {
    std::string name;
    QString filterId;
    int kind;
    // The solution's position in the list and its number of conditions.
    int solution;
    // Used just when `solution` is not 0; the first solution of both filters has 3 conditions,
    // which the test waits for in any case.
    int conditions;
    QString itemName;
    // Plays the user inside the picker once it is open, by clicking a tree node or a grid row.
    std::function<void(QWidget&)> choose;
    // What the field shows and the condition's value afterwards.
    QString shown;
    QString id;
};

class ReferenceConditionTest : public SearchConditionTest, public ::testing::WithParamInterface<ReferenceCase> {};

TEST_P(ReferenceConditionTest, PicksFromTheMaterialReferencesAndRecordsTheRowsId)
{
    const ReferenceCase& row = GetParam();
    open(row.filterId, row.kind);
    ASSERT_TRUE(waitForConditions(*m_dialog, 3));
    // Selecting index 0 again would trigger nothing, so the step is left out for the solution
    // already loaded.
    if (row.solution != 0) {
        chooseSolution(row.solution);
        ASSERT_TRUE(waitForConditions(*m_dialog, row.conditions));
    }
    CMyAdaptiveWidget* field = conditionField(*m_dialog, row.itemName);
    ASSERT_NE(field, nullptr);
    // Must be queued before the click: the field's button runs the picker, and the click does not
    // return until the picker has been answered.
    m_answers->push(pickWith(row.choose));

    click(*field, "mSubBut");

    ASSERT_EQ(m_answers->pending(), 0);
    EXPECT_EQ(m_answers->records().at(0).dialogClass, QStringLiteral("DlgRefChoose"));
    EXPECT_EQ(requestsTo(kMaterialRefMeta).size(), 1);
    // Holds for the document search as well, whose own service must not be asked for the
    // reference.
    EXPECT_TRUE(requestsTo(kDocumentRefMeta).isEmpty());
    EXPECT_EQ(conditionEdit(*m_dialog, row.itemName)->text(), row.shown);
    // The field shows the name while the map records the id. For the node "Housings" the edit
    // reads "Housings" and the condition is "eq" with "mc-120"; searching by the name would not
    // match the reference.
    EXPECT_EQ(texts(m_conditions), (ConditionTexts{{row.itemName, {"eq", row.id}}}));
}

INSTANTIATE_TEST_SUITE_P(
    SearchConditions, ReferenceConditionTest,
    ::testing::Values(
        ReferenceCase{"TreeInAMaterialSearch", "flt-mat-001", kMaterialKind, 0, 3, "partclassid",
                      treeNode(QStringLiteral("Housings")), "Housings", "mc-120"},
        // Reference conditions pick from the material service's references
        // in every search.
        ReferenceCase{"TreeInADocumentSearch", "flt-doc-001", kDocumentKind, 0, 3, "doc_classfiy_id",
                      treeNode(QStringLiteral("Assemblies")), "Assemblies", "mc-200"},
        ReferenceCase{"GridSortedBeforeThePick", "flt-mat-001", kMaterialKind, 1, 4, "unit", firstRowByName,
                      "Kilogram", "u-kg"}),
    kelto::testing::CaseName());

// Checks that the picture could be taken; its content is not compared here. KELTO_GALLERY_OUT_DIR
// has to be defined by the build as a string literal.
TEST_F(SearchConditionTest, PictureWithASolutionLoaded)
{
    openMaterialSearch();
    type(QStringLiteral("code"), QStringLiteral("WL-2024"));
    Gallery gallery(QStringLiteral(KELTO_GALLERY_OUT_DIR));
    EXPECT_TRUE(gallery.shoot(*m_dialog, QStringLiteral("search_conditions_loaded")));
}

// The result table's "Search" runs the dialog modally; the answer plays the user.
class SearchButtonTest : public SearchConditionTest {
protected:
    void SetUp() override
    {
        SearchConditionTest::SetUp();
        // Hands the table the filter and kind that openMaterialSearch() uses, so the dialog it
        // opens shows the same 3 conditions.
        m_table.setHeaders({}, {{"cFilterId", "flt-mat-001"}}, kMaterialKind);
        // The table creates its dialog through this factory. The fixture's m_dialog therefore
        // stays empty here, and helpers that rely on it, such as type(), cannot be used.
        m_table.setConditionDialog(&DlgSearchConditionList::make);
        m_table.show();
    }

    // Waits for the conditions, types a code and presses `button`.
    static ScriptedAnswerer::Answer typeCodeThenPress(const QString& button)
    {
        // Captures the button by value, because the answer runs later, when the table opens the
        // dialog, and the argument may be gone by then.
        return [button](QDialog& dialog) {
            // Shown first, since the conditions have to load before there is a field to type into.
            dialog.show();
            if (!waitForConditions(dialog, 3)) {
                ADD_FAILURE() << "no conditions";
                // Ends the run on a timeout, so that the missing conditions are reported as a
                // failure instead of leaving the dialog open.
                dialog.reject();
                // Converted to int so that both returns of the lambda have the same type, which
                // the deduced return type requires.
                return int(QDialog::Rejected);
            }
            QTest::keyClicks(conditionEdit(dialog, QStringLiteral("code")), QStringLiteral("WL-7"));
            return ScriptedAnswerer::click(button)(dialog);
        };
    }

    View_TableView_SearchList m_table;
};

TEST_F(SearchButtonTest, AcceptedConditionsAreReportedOnce)
{
    QSignalSpy reported(&m_table, &View_TableView_SearchList::sig_SearchCondition);
    m_answers->push(typeCodeThenPress(QStringLiteral("pushButton_ok")));

    click(m_table, "m_btnSearch");

    // Counted right after the click: the table runs the dialog inside it, so the report has
    // already been made.
    ASSERT_EQ(reported.count(), 1);
    EXPECT_EQ(texts(reported.at(0).at(0).value<Conditions>()), (ConditionTexts{{"code", {"like", "WL-7"}}}));
    EXPECT_EQ(m_answers->records().at(0).dialogClass, QStringLiteral("DlgSearchConditionList"));
}

TEST_F(SearchButtonTest, CancelledConditionsAreNotReported)
{
    QSignalSpy reported(&m_table, &View_TableView_SearchList::sig_SearchCondition);
    m_answers->push(typeCodeThenPress(QStringLiteral("pushButton_cancel")));

    click(m_table, "m_btnSearch");

    // Proves that the dialog was opened and answered. Without this check a button that does
    // nothing would also give the 0 reports expected below.
    EXPECT_EQ(m_answers->pending(), 0);
    // A code was typed before Cancel, so the map is not empty at that point; the table has to go
    // by the dialog's result, not by the map.
    EXPECT_EQ(reported.count(), 0);
}

} // namespace search_tests
