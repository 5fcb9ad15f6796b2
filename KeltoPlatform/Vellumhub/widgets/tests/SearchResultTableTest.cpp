/*
 * Drives the search result table the way a user would, by filling it, clicking cells and headers
 * and using the pager below it, and checks row numbers, records and reported pages. The fixture
 * builds a fresh, shown widget for each test and reaches its inner table and pager by object name.
 * Records come from material(), whose code, name and source follow from one number, so expected
 * rows can be worked out by hand. A fill takes the records together with the server's page map,
 * and PageReports collects the maps the table sends out when the user picks another page.
 */
#include "testing/LogLines.h"
#include "widgets/CMyMultiPageBottom2.h"
#include "widgets/View_TableView_SearchList.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <memory>

#include "SkinFolder.h"

namespace widgets_tests {
namespace {

using PagerValues = QMap<QString, QString>;

// Property sets as the table's calls take them. The records here are written under kMaterials, so
// asking for kDocuments has to find nothing.
constexpr int kMaterials = 4;
constexpr int kDocuments = 2;

// For table tests at namespace level; inside the fixture the member column(int) hides this
// function.
JsonRes column(const char* itemName, const char* caption)
{
    JsonRes field;
    field.cItemName = QLatin1String(itemName);
    field.cShowCaption = QLatin1String(caption);
    return field;
}

// The cell shows the caption for the stored key, so "1" appears as "Buy". material() also produces
// "2", which has no caption.
JsonRes sourceColumn()
{
    JsonRes field = column("source", "Source");
    field.bEnum = true;
    field.enumMap = {{"0", "Make"}, {"1", "Buy"}};
    return field;
}

// The table puts its own index column in front, so these appear as columns 1, 2 and 3.
const QVector<JsonRes> kResultColumns{column("code", "Code"), column("name", "Name"), sourceColumn()};

// Material i: code "M<i>" (three digits), a name that sorts the other way
// round, source "0", "1" or a key outside the enumeration in turn.
BOMInfo material(int i)
{
    BOMInfo record;
    // Padding to three digits keeps text order equal to number order. For i = 2 the record has
    // code "M002", name "N997" and source "2", so sorting by name turns the rows round.
    const QString number = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
    record.setProperty(kMaterials, QStringLiteral("code"), CBasePropertyUnit(QStringLiteral("M") + number));
    record.setProperty(kMaterials, QStringLiteral("name"), CBasePropertyUnit(QStringLiteral("N%1").arg(999 - i)));
    record.setProperty(kMaterials, QStringLiteral("source"), CBasePropertyUnit(QString::number(i % 3)));
    return record;
}

QVector<BOMInfo> materials(int count)
{
    QVector<BOMInfo> records;
    for (int i = 0; i < count; ++i)
        records.append(material(i));
    return records;
}

// Numbers travel as text in these maps, which lets a test pass a page count such as "abc".
PagerValues page(const char* current, const char* rows, const char* total)
{
    return {{"curPageNum", current}, {"pageRecordNum", rows}, {"totalPageNum", total}};
}

// Identifies a record returned by the table; the code is unique within a fill.
QString codeOf(const BOMInfo& record)
{
    CBasePropertyUnit code;
    record.getProperty(kMaterials, QStringLiteral("code"), code);
    return code.getValue();
}

// The page maps a table reports, in order.
class PageReports {
public:
    // The receiver is m_context, so the connection ends when this object goes, and the lambda
    // cannot run on a dead one. Reports sent before construction are not seen, which makes the
    // place of the declaration in a test matter.
    explicit PageReports(View_TableView_SearchList& view)
    {
        QObject::connect(&view, &View_TableView_SearchList::sig_PageInfoChanged, &m_context,
                         [this](QMap<QString, QString>& pageInfo) { m_maps.append(pageInfo); });
    }
    const QVector<PagerValues>& maps() const { return m_maps; }

private:
    QObject m_context;
    QVector<PagerValues> m_maps;
};

class SearchResultTable : public SkinFolder {
protected:
    void SetUp() override
    {
        // The base fixture is set up before the widget is created, and TearDown() undoes this in
        // reverse.
        SkinFolder::SetUp();
        m_view = std::make_unique<View_TableView_SearchList>();
        m_view->resize(700, 500);
        m_view->setHeaders(kResultColumns, {{"cFilterId", "flt-mat-001"}}, kMaterials);
        PagerValues owner;
        m_view->resetPageInfo(owner);
        // The widget is shown at a fixed size because the tests click at real positions inside the
        // table and its header.
        m_view->show();
    }
    void TearDown() override
    {
        // Destroys the widget while the base fixture's setup is still in place.
        m_view.reset();
        SkinFolder::TearDown();
    }

    // The children are looked up by object name, so these names have to match those the widget
    // gives them.
    QTableWidget& table() { return *m_view->findChild<QTableWidget*>(QStringLiteral("m_table")); }
    CMyMultiPageBottom2& pager() { return *m_view->findChild<CMyMultiPageBottom2*>(QStringLiteral("CMyMultiPageBottom2")); }
    QComboBox& pagerBox(const char* name) { return *pager().findChild<QComboBox*>(QLatin1String(name)); }

    QStringList column(int index)
    {
        QStringList texts;
        for (int row = 0; row < table().rowCount(); ++row)
            texts.append(table().item(row, index) ? table().item(row, index)->text() : QStringLiteral("<none>"));
        return texts;
    }

    // visualItemRect() gives viewport coordinates, so the click has to go to the viewport. A
    // failed ASSERT_NE leaves this helper but not the calling test.
    void clickCell(int row, int column)
    {
        QTableWidgetItem* cell = table().item(row, column);
        ASSERT_NE(cell, nullptr);
        QTest::mouseClick(table().viewport(), Qt::LeftButton, {}, table().visualItemRect(cell).center());
    }

    // Aims at the middle of the section, since a press near its edge would start a resize and not
    // a sort.
    void clickHeader(int column)
    {
        QHeaderView* header = table().horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                                 header->height() / 2));
    }

    // getPageInfo() fills current page, page count and rows per page in this order.
    int pagerTotal()
    {
        int current = 0, total = 0, rows = 0;
        pager().getPageInfo(current, total, rows);
        return total;
    }

    int pagerCurrent()
    {
        int current = 0, total = 0, rows = 0;
        pager().getPageInfo(current, total, rows);
        return current;
    }

    // Numbers from `first` on, one per row.
    static QStringList numbersFrom(int first, int count)
    {
        QStringList numbers;
        for (int i = 0; i < count; ++i)
            numbers.append(QString::number(first + i));
        return numbers;
    }

    std::unique_ptr<View_TableView_SearchList> m_view;
};

// One fill and its outcome. pages is what the pager should offer, which may differ from the count
// in pageInfo when that is missing, unreadable or too large.
struct FillCase {
    std::string name;
    int records;
    PagerValues pageInfo;
    bool keepRowIndex;
    int pages;
    // The number of the first row.
    int firstNumber;
    // Warnings logged.
    int warnings;
};

class FillTest : public SearchResultTable, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillTest, NumbersTheRowsAndGivesThePagerTheServersPages)
{
    const FillCase& row = GetParam();
    // The flag is set before the fill, so it applies to the first numbering too.
    m_view->setKeepRowIndex(row.keepRowIndex);
    // Created just before the fill, so warnings from building the widget are not counted.
    kelto::testing::LogLines log;

    m_view->setTableData(materials(row.records), row.pageInfo, kMaterials);

    EXPECT_EQ(table().rowCount(), row.records);
    EXPECT_EQ(column(0), numbersFrom(row.firstNumber, row.records));
    EXPECT_EQ(pagerTotal(), row.pages);
    // The page box is counted as well as the pager's total: a cap that held for the number but not
    // for the box would still fill it with millions of entries.
    EXPECT_EQ(pagerBox("mPageIndex").count(), row.pages);
    int warnings = 0;
    for (const auto& line : log.lines())
        warnings += line.first == google::GLOG_WARNING ? 1 : 0;
    EXPECT_EQ(warnings, row.warnings);
}

// The first number is (page - 1) * rows: page 3 with 50 rows starts at 100, page 2 at 50. Page 6
// of 5 lies past the end and starts at 0. A count of 0 or "abc" becomes one page if there are
// records and none otherwise. Ten million pages are cut to kMaxPages with one warning, and the
// numbering still starts at 50.
INSTANTIATE_TEST_SUITE_P(
    SearchResultTable, FillTest,
    ::testing::Values(FillCase{"NoRecordsNoPages", 0, page("1", "50", "0"), true, 0, 0, 0},
                      FillCase{"RecordsWithoutAPageCountMakeOnePage", 30, page("1", "50", "0"), true, 1, 0, 0},
                      FillCase{"MiddlePageCountsOnFromTheEarlierPages", 20, page("3", "50", "5"), true, 5, 100, 0},
                      FillCase{"PagePastTheLastCountsFromZero", 20, page("6", "50", "5"), true, 5, 0, 0},
                      FillCase{"RenumberedFromThePager", 20, page("3", "50", "5"), false, 5, 100, 0},
                      FillCase{"PageCountThatIsNoNumberMeansNoPages", 0, page("1", "50", "abc"), true, 0, 0, 0},
                      FillCase{"PageCountThatIsNoNumberWithRecordsMeansOnePage", 5, page("1", "50", "abc"), true,
                               1, 0, 0},
                      FillCase{"NegativePageCountMeansNoPages", 0, page("1", "50", "-3"), true, 0, 0, 0},
                      FillCase{"HugePageCountIsCappedWithOneWarning", 50, page("2", "50", "10000000"), true,
                               View_TableView_SearchList::kMaxPages, 50, 1}),
    CaseName());

TEST_F(SearchResultTable, CellsShowTheRecordsValuesAndEnumerationCaptions)
{
    m_view->setTableData(materials(3), page("1", "50", "1"), kMaterials);

    QStringList headers;
    for (int i = 0; i < table().columnCount(); ++i)
        headers.append(table().horizontalHeaderItem(i)->text());
    EXPECT_EQ(headers, QStringList({"Index", "Code", "Name", "Source"}));
    EXPECT_EQ(column(1), QStringList({"M000", "M001", "M002"}));
    // A key outside the enumeration shows as it is.
    EXPECT_EQ(column(3), QStringList({"Make", "Buy", "2"}));
    // Row 0, column 1 is the first code cell; the index column is not looked at here.
    const QTableWidgetItem* cell = table().item(0, 1);
    EXPECT_FALSE(cell->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(cell->textAlignment(), int(Qt::AlignCenter));
}

// The rows are still created, but their cells are empty because the values lie under another kind.
TEST_F(SearchResultTable, CellsReadOnlyTheKindsAsked)
{
    m_view->setTableData(materials(2), page("1", "50", "1"), kDocuments);
    EXPECT_EQ(column(1), QStringList({"", ""}));
}

// A click is tied to the fill it was made in. The second fill has two rows, so row 3 is gone; the
// third has a row 3 again, and the old click must not come back to life with it.
TEST_F(SearchResultTable, TheClickedRowGivesItsRecordUntilTheNextFill)
{
    m_view->setTableData(materials(5), page("1", "50", "1"), kMaterials);
    BOMInfo record;
    EXPECT_FALSE(m_view->getCurrentInfo(record)) << "before any click";

    clickCell(3, 2);
    ASSERT_TRUE(m_view->getCurrentInfo(record));
    EXPECT_EQ(codeOf(record), QStringLiteral("M003"));

    m_view->setTableData(materials(2), page("2", "50", "2"), kMaterials);
    EXPECT_FALSE(m_view->getCurrentInfo(record)) << "a row of the replaced page";
    m_view->setTableData(materials(5), page("1", "50", "2"), kMaterials);
    EXPECT_FALSE(m_view->getCurrentInfo(record)) << "the same row of another fill";

    // Clicking the index column selects the record just as a click on a value does.
    clickCell(1, 0);
    ASSERT_TRUE(m_view->getCurrentInfo(record));
    EXPECT_EQ(codeOf(record), QStringLiteral("M001"));
}

struct SortCase {
    std::string name;
    bool keepRowIndex;
    // The index column after sorting page 2 (50 rows per page) by name.
    QStringList numbers;
};

class SortTest : public SearchResultTable, public ::testing::WithParamInterface<SortCase> {};

// Page 2 starts at 50, so the rows are numbered 50, 51 and 52 before the sort. By name the last
// record comes first: its number 52 moves along when the flag is set, otherwise the rows are
// counted from 50 again.
TEST_P(SortTest, RowsKeepTheirRecordsAndNumbersFollowTheFlag)
{
    const SortCase& row = GetParam();
    m_view->setKeepRowIndex(row.keepRowIndex);
    m_view->setTableData(materials(3), page("2", "50", "2"), kMaterials);

    clickHeader(2);

    EXPECT_EQ(column(2), QStringList({"N997", "N998", "N999"}));
    EXPECT_EQ(column(0), row.numbers);
    // Row 0 now holds the record loaded third, so the lookup has to follow the sorted rows and not
    // the load order.
    clickCell(0, 1);
    BOMInfo record;
    ASSERT_TRUE(m_view->getCurrentInfo(record));
    EXPECT_EQ(codeOf(record), QStringLiteral("M002"));
}

INSTANTIATE_TEST_SUITE_P(SearchResultTable, SortTest,
                         ::testing::Values(SortCase{"NumbersMoveWithTheirRows", true, {"52", "51", "50"}},
                                           SortCase{"NumbersFollowTheNewOrder", false, {"50", "51", "52"}}),
                         CaseName());

// The second click sorts the index column downwards, which puts M002 on top, and the rows are then
// renumbered from 0. If the new numbers were sorted in turn, the rows would flip back.
TEST_F(SearchResultTable, RenumberingATableSortedByItsNumbersMovesNoRow)
{
    m_view->setKeepRowIndex(false);
    m_view->setTableData(materials(3), page("1", "50", "1"), kMaterials);
    clickHeader(0);
    clickHeader(0);
    EXPECT_EQ(column(0), QStringList({"0", "1", "2"}));
    EXPECT_EQ(column(1), QStringList({"M002", "M001", "M000"}));
}

TEST_F(SearchResultTable, ResetPageInfoTellsBothMapsPageOneOfFiftyRows)
{
    // Listens from before the fill, so the empty list checked below covers both the fill and the
    // reset.
    PageReports changed(*m_view);
    m_view->setTableData(materials(20), page("3", "20", "4"), kMaterials);
    PagerValues owner{{"curPageNum", "3"}, {"pageRecordNum", "20"}, {"totalPageNum", "4"}};

    m_view->resetPageInfo(owner);

    // The reset sets the page to 1 and the rows to 50 but leaves the caller's page count at 4.
    EXPECT_EQ(owner, (PagerValues{{"curPageNum", "1"}, {"pageRecordNum", "50"}, {"totalPageNum", "4"}}));
    EXPECT_EQ(pagerCurrent(), 1);
    EXPECT_TRUE(changed.maps().isEmpty());
    // Index 1 is page 2. The report must carry 50 rows, although the last fill came with 20, which
    // shows that the table's own map was reset too.
    pagerBox("mPageIndex").setCurrentIndex(1);
    EXPECT_EQ(changed.maps(), QVector<PagerValues>({{{"curPageNum", "2"}, {"pageRecordNum", "50"}}}));
}

// An action on the pager and the one map it should report. The reported map holds the page and the
// rows per page, without a page count.
struct PagerCase {
    std::string name;
    std::function<void(SearchResultTable&, CMyMultiPageBottom2&)> choose;
    PagerValues reported;
};

class PagerTest : public SearchResultTable, public ::testing::WithParamInterface<PagerCase> {};

TEST_P(PagerTest, OneChoiceInThePagerIsReportedOnceWithTheTablesMap)
{
    const PagerCase& row = GetParam();
    // Four pages are needed so that page 3 has a button and index 3 exists in the page box.
    m_view->setTableData(materials(50), page("1", "50", "4"), kMaterials);
    // Created after the fill, so the list holds the reports of the choice alone.
    PageReports changed(*m_view);

    row.choose(*this, pager());

    // Comparing the whole list also catches a second report, as one choice can change several
    // controls of the pager.
    EXPECT_EQ(changed.maps(), QVector<PagerValues>({row.reported}));
}

INSTANTIATE_TEST_SUITE_P(
    SearchResultTable, PagerTest,
    ::testing::Values(
        PagerCase{"StripButton",
                  [](SearchResultTable&, CMyMultiPageBottom2& bar) {
                      for (QPushButton* button : bar.findChildren<QPushButton*>(QStringLiteral("mBut"))) {
                          if (button->text() == QLatin1String("3"))
                              QTest::mouseClick(button, Qt::LeftButton);
                      }
                  },
                  {{"curPageNum", "3"}, {"pageRecordNum", "50"}}},
        PagerCase{"PageBox",
                  [](SearchResultTable&, CMyMultiPageBottom2& bar) {
                      // The box counts from 0, so index 3 is page 4.
                      bar.findChild<QComboBox*>(QStringLiteral("mPageIndex"))->setCurrentIndex(3);
                  },
                  {{"curPageNum", "4"}, {"pageRecordNum", "50"}}},
        PagerCase{"RowsPerPage",
                  [](SearchResultTable&, CMyMultiPageBottom2& bar) {
                      auto* rows = bar.findChild<QComboBox*>(QStringLiteral("mPageCount"));
                      // The entry is looked up by its text, so the case does not depend on the
                      // order of the row choices.
                      rows->setCurrentIndex(rows->findText(QStringLiteral("20row/page")));
                  },
                  {{"curPageNum", "1"}, {"pageRecordNum", "20"}}}),
    CaseName());

// The title has a default text until setTitle() replaces it in the same label.
TEST_F(SearchResultTable, TitleAndSearchButton)
{
    EXPECT_EQ(m_view->findChild<QLabel*>(QStringLiteral("m_labTittle"))->text(), QStringLiteral("Dev Material Manage"));
    m_view->setTitle(QStringLiteral("Documents"));
    EXPECT_EQ(m_view->findChild<QLabel*>(QStringLiteral("m_labTittle"))->text(), QStringLiteral("Documents"));
    EXPECT_EQ(m_view->findChild<QPushButton*>(QStringLiteral("m_btnSearch"))->text(), QStringLiteral("Search"));
}

} // namespace
} // namespace widgets_tests
