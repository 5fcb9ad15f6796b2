/*
 * Checks a table that shows its records one page at a time, above all the way back from a selected
 * row to the index of its record. The fixture builds a fresh view with two columns for each test,
 * and its helpers reach the inner table, the pager and the combo boxes by object name. Test
 * records are numbered so that code, name and index can be worked out from one another, which
 * tells a test what belongs in any cell. Pages count from one, while rows and record indexes count
 * from zero.
 */
#include "widgets/CMyMultiPageBottom2.h"
#include "widgets/ViewBaseMulPagTable.h"

#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <memory>

#include "SkinFolder.h"

namespace widgets_tests {
namespace {

using Record = QMap<QString, CBasePropertyUnit>;

// Describes one column: itemName is the key under which a record holds the value, caption the text
// of the header.
JsonRes field(const char* itemName, const char* caption)
{
    JsonRes definition;
    definition.cItemName = QLatin1String(itemName);
    definition.cShowCaption = QLatin1String(caption);
    return definition;
}

// The order gives the column numbers used throughout: 0 is the code, 1 the name.
const QVector<JsonRes> kColumns{field("code", "Code"), field("name", "Name")};

// Record i has code "C<i>" (three digits) and a name that sorts the other
// way round, so that a sorted page differs from record order.
Record record(int i)
{
    // Padding keeps text order equal to number order. record(4) gives the code "C004", the id
    // "id-004" and the name "N995"; the name is not padded but keeps three digits for i up to 899.
    const QString number = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
    CBasePropertyUnit code(QStringLiteral("C") + number);
    code.setSubValue(QStringLiteral("id"), QStringLiteral("id-") + number);
    return {{QStringLiteral("code"), code},
            {QStringLiteral("name"), CBasePropertyUnit(QStringLiteral("N%1").arg(999 - i))}};
}

class PagedTable : public SkinFolder {
protected:
    // Adds the records one call at a time, so record i ends up at index i.
    void fill(int rows)
    {
        for (int i = 0; i < rows; ++i)
            view().setTableData(record(i));
    }

    // These helpers dereference the search result directly, so the object names must match those
    // the widgets set.
    QTableWidget& table() { return *view().findChild<QTableWidget*>(QStringLiteral("m_table")); }
    CMyMultiPageBottom2& pager() { return *view().findChild<CMyMultiPageBottom2*>(QStringLiteral("CMyMultiPageBottom2")); }
    QComboBox& pagerBox(const char* name) { return *pager().findChild<QComboBox*>(QLatin1String(name)); }

    // Takes a page number from one, while the box counts its entries from zero. Choosing the page
    // already shown changes nothing and sends no signal.
    void choosePage(int page) { pagerBox("mPageIndex").setCurrentIndex(page - 1); }
    void chooseRowsPerPage(int rows)
    {
        // The number must be one of the sizes the box offers; for another one findText() gives -1,
        // which clears the box.
        pagerBox("mPageCount").setCurrentIndex(pagerBox("mPageCount").findText(QString::number(rows) + "row/page"));
    }

    void clickRow(int row)
    {
        QTableWidgetItem* cell = table().item(row, 0);
        ASSERT_NE(cell, nullptr);
        // visualItemRect() gives viewport coordinates, so the click has to go to the viewport and
        // not to the table around it.
        QTest::mouseClick(table().viewport(), Qt::LeftButton, {}, table().visualItemRect(cell).center());
    }

    // The marker tells a missing item from one that exists with an empty text.
    QString cellText(int row, int column) { return table().item(row, column) ? table().item(row, column)->text() : "<none>"; }

    // Goes the way an owner of the view would: asks for the current index, then fetches the record
    // for it. A wrong index therefore shows up as a wrong code.
    QString selectedCode()
    {
        Record chosen;
        return view().getRowData(view().getCurrentIndex(), chosen) ? chosen.value("code").getValue() : "<none>";
    }

    int pagerTotal()
    {
        int current = 0, total = 0, rows = 0;
        pager().getPageInfo(current, total, rows);
        return total;
    }

    void SetUp() override
    {
        // This override hides the base fixture's set-up, so it has to be called here.
        SkinFolder::SetUp();
        m_view = std::make_unique<ViewBaseMulPagTable>();
        view().setHeaders(kColumns);
        view().resize(600, 500);
        view().show();
    }

    ViewBaseMulPagTable& view() { return *m_view; }

private:
    // Held by pointer so that the view is built in SetUp(), after the base fixture's part, and not
    // together with the fixture object.
    std::unique_ptr<ViewBaseMulPagTable> m_view;
};

TEST_F(PagedTable, WithoutRecordsShowsNothingAndAnEmptyPager)
{
    EXPECT_EQ(table().rowCount(), 0);
    EXPECT_EQ(pagerBox("mPageIndex").count(), 0);
    EXPECT_TRUE(pager().findChildren<QPushButton*>("mBut").isEmpty());
    Record out;
    EXPECT_FALSE(view().getRowData(view().getCurrentIndex(), out));
}

TEST_F(PagedTable, HeadersAndCellsCarryTheirDefinitionsAndValues)
{
    Record partial = record(0);
    // A record lacking a column's key must still get an item there, with empty text and an empty
    // value, and not a gap in the table.
    partial.remove("name");
    view().setTableData(partial);

    ASSERT_EQ(table().columnCount(), 2);
    const QTableWidgetItem* header = table().horizontalHeaderItem(1);
    EXPECT_EQ(header->text(), "Name");
    EXPECT_EQ(header->data(Qt::UserRole).value<JsonRes>().cItemName, "name");
    EXPECT_EQ(header->textAlignment(), int(Qt::AlignCenter));

    const QTableWidgetItem* code = table().item(0, 0);
    EXPECT_EQ(code->text(), "C000");
    EXPECT_EQ(code->data(Qt::UserRole).value<CBasePropertyUnit>().subValue("id"), "id-000");
    EXPECT_EQ(code->textAlignment(), int(Qt::AlignCenter));
    EXPECT_EQ(cellText(0, 1), "");
    EXPECT_TRUE(table().item(0, 1)->data(Qt::UserRole).value<CBasePropertyUnit>().isEmpty());
}

TEST_F(PagedTable, HeadersGivenAfterTheRecordsFillTheCells)
{
    // A separate view, because the fixture's own already has its headers.
    ViewBaseMulPagTable late;
    late.setTableData(record(4));
    late.setHeaders(kColumns);
    const auto* lateTable = late.findChild<QTableWidget*>(QStringLiteral("m_table"));
    ASSERT_NE(lateTable->item(0, 1), nullptr);
    EXPECT_EQ(lateTable->item(0, 1)->text(), "N995");
}

// One selection on one page; the expected index is (page - 1) * rowsPerPage + clickedRow.
struct SelectionCase {
    const char* name;
    int rowsPerPage;
    int page;
    int clickedRow;   // -1: nothing selected
    int visibleRows;
    int expectedIndex;
};

class PagedTableSelection : public PagedTable, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(PagedTableSelection, SelectedRowGivesItsRecordIndex)
{
    const SelectionCase& c = GetParam();
    fill(120);
    // The size is chosen before the page, because a new size goes back to page one.
    chooseRowsPerPage(c.rowsPerPage);
    choosePage(c.page);
    if (c.clickedRow >= 0)
        clickRow(c.clickedRow);

    EXPECT_EQ(table().rowCount(), c.visibleRows);
    EXPECT_EQ(view().getCurrentIndex(), c.expectedIndex);
    // Division rounded up: with 50 rows (120 + 49) / 50 is 3, with 10 rows (120 + 9) / 10 is 12.
    EXPECT_EQ(pagerTotal(), (120 + c.rowsPerPage - 1) / c.rowsPerPage);
}

// Page three of 50 holds the remaining 120 - 100 = 20 records, and its first row is index 100.
// With nothing selected the first record of the page counts, so page two gives 50. The last row of
// page twelve is 11 * 10 + 9 = 119, the final record.
INSTANTIATE_TEST_SUITE_P(ViewBaseMulPagTable, PagedTableSelection,
    ::testing::Values(SelectionCase{"firstRowOfShortLastPage", 50, 3, 0, 20, 100},
                      SelectionCase{"nothingSelectedOnPageTwo", 50, 2, -1, 50, 50},
                      SelectionCase{"middleRowOfPageTwo", 50, 2, 7, 50, 57},
                      SelectionCase{"tenPerPageLastRow", 10, 12, 9, 10, 119}),
    CaseName());

TEST_F(PagedTable, AppendingBeyondThePageKeepsItAndAddsAPage)
{
    fill(50);
    EXPECT_EQ(pagerTotal(), 1);
    // Record 50 is the fifty-first and no longer fits on a page of 50: the rows shown must stay as
    // they are and only the pager may grow.
    view().setTableData(record(50));

    EXPECT_EQ(table().rowCount(), 50);
    EXPECT_EQ(cellText(0, 0), "C000");
    EXPECT_EQ(cellText(49, 0), "C049");
    EXPECT_EQ(pagerTotal(), 2);
    EXPECT_EQ(pagerBox("mPageIndex").count(), 2);
}

TEST_F(PagedTable, NewRowsPerPageStartsAgainOnPageOne)
{
    fill(120);
    choosePage(3);
    chooseRowsPerPage(10);

    EXPECT_EQ(table().rowCount(), 10);
    EXPECT_EQ(cellText(0, 0), "C000");
    EXPECT_EQ(cellText(9, 0), "C009");
    int current = 0, total = 0, rows = 0;
    pager().getPageInfo(current, total, rows);
    EXPECT_EQ(current, 1);
    EXPECT_EQ(total, 12);
    EXPECT_EQ(pagerBox("mPageIndex").currentText(), "1");
}

TEST_F(PagedTable, UnchangedRowsPerPageKeepsThePageShown)
{
    fill(120);
    choosePage(2);
    // Called directly, because the box sends no signal when the size already in use is chosen
    // again.
    view().slot_PerPageCountChange(50);
    EXPECT_EQ(cellText(0, 0), "C050");
    EXPECT_EQ(view().getCurrentIndex(), 50);
}

TEST_F(PagedTable, SortedPageKeepsEachRowWithItsRecord)
{
    fill(120);
    // Twice on the first column: descending by code.
    QHeaderView* header = table().horizontalHeader();
    // The first click sorts by this column and the second reverses the order; the assertions below
    // make sure that this is where it ended.
    for (int click = 0; click < 2; ++click)
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(0) + 5, 5));
    ASSERT_EQ(header->sortIndicatorSection(), 0);
    ASSERT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    choosePage(2);

    // Every row pairs a code with its own name, whatever the order.
    for (int row = 0; row < table().rowCount(); ++row) {
        // Drops the leading "C" and reads the rest as a decimal number: "C099" gives 99, which
        // belongs with "N900".
        const int number = cellText(row, 0).mid(1).toInt();
        EXPECT_EQ(cellText(row, 1), QStringLiteral("N%1").arg(999 - number)) << row;
    }
    // Sorting works within the page: page two holds records 50 to 99, so C099 comes first. Sorting
    // all 120 records before paging would put C069 here.
    EXPECT_EQ(cellText(0, 0), "C099");

    clickRow(0);
    EXPECT_EQ(selectedCode(), "C099");
    // The last row of the reversed page is record 50. An index worked out from the row position
    // alone would give 99.
    clickRow(49);
    EXPECT_EQ(selectedCode(), "C050");
}

struct RowDataCase {
    const char* name;
    int index;
    bool found;
    const char* code;
};

class PagedTableRowData : public PagedTable, public ::testing::WithParamInterface<RowDataCase> {};

TEST_P(PagedTableRowData, CopiesOnlyRecordsThatExist)
{
    fill(3);
    // Filled beforehand so that a failed call can be seen to leave the caller's record alone.
    Record out{{"code", CBasePropertyUnit("untouched")}};
    EXPECT_EQ(view().getRowData(GetParam().index, out), GetParam().found);
    EXPECT_EQ(out.value("code").getValue(), GetParam().code);
}

// With three records the valid indexes are 0 to 2, so -1 and 3 are the nearest values outside on
// either side.
INSTANTIATE_TEST_SUITE_P(ViewBaseMulPagTable, PagedTableRowData,
    ::testing::Values(RowDataCase{"minusOne", -1, false, "untouched"}, RowDataCase{"pastTheEnd", 3, false, "untouched"},
                      RowDataCase{"first", 0, true, "C000"}, RowDataCase{"last", 2, true, "C002"}),
    CaseName());

} // namespace
} // namespace widgets_tests
