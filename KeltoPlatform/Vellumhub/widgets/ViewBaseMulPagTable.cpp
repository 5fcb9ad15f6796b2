/*
 * Keeps all records in `m_rows` and fills the table with just the slice that belongs to the
 * current page. The pager's signals change `m_currentPage` or `m_rowsPerPage`, and `refreshPage`
 * then rebuilds the slice from those two values. Header items carry the field definitions that
 * pick each cell's value, and cells carry their record's index, which `getCurrentIndex` returns
 * for use with `getRowData`.
 */
#include "widgets/ViewBaseMulPagTable.h"

#include "foundation/SessionStore.h"
#include "foundation/SkinQssPath.h"
#include "widgets/CMyMultiPageBottom2.h"
#include "widgets/PagedTableSetup.h"

#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int kViewBaseMulPagTableSkinId = 11;
// Each cell knows its record, since sorting moves rows within a page.
constexpr int kDataIndexRole = Qt::UserRole + 1;
} // namespace

ViewBaseMulPagTable::ViewBaseMulPagTable(QWidget* parent)
    : QWidget(parent)
    , m_table(new QTableWidget(this))
    , m_pager(new CMyMultiPageBottom2(this))
{
    SessionStore::loadQss(this, getSkinQssPath(kViewBaseMulPagTableSkinId));

    m_table->setObjectName(QStringLiteral("m_table"));
    setUpPagedTable(*m_table);

    m_pager->setObjectName(QStringLiteral("CMyMultiPageBottom2"));
    int totalPages = 0;
    // The page number and page size start out as the pager has them, so that table and bar agree
    // before any signal arrives.
    m_pager->getPageInfo(m_currentPage, totalPages, m_rowsPerPage);
    connect(m_pager, &CMyMultiPageBottom2::sig_CurrentPageChange, this, &ViewBaseMulPagTable::slot_CurPageChange);
    connect(m_pager, &CMyMultiPageBottom2::sig_PerPageChange, this, &ViewBaseMulPagTable::slot_PerPageCountChange);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table);
    layout->addWidget(m_pager);
}

void ViewBaseMulPagTable::setHeaders(const QVector<JsonRes>& fields)
{
    m_table->setColumnCount(fields.size());
    for (int column = 0; column < fields.size(); ++column) {
        auto* header = new QTableWidgetItem(fields.at(column).cShowCaption);
        header->setTextAlignment(Qt::AlignCenter);
        // `fillCell` reads the item name back from this data to look up the column's value.
        header->setData(Qt::UserRole, QVariant::fromValue(fields.at(column)));
        m_table->setHorizontalHeaderItem(column, header);
    }
    // Records added before the headers get their cells now.
    refreshPage();
}

void ViewBaseMulPagTable::setTableData(const QMap<QString, CBasePropertyUnit>& row)
{
    m_rows.append(row);
    refreshPage();
    m_pager->setTotalPages(pageCount());
}

int ViewBaseMulPagTable::pageCount() const
{
    // Rounds up: 23 records at 10 a page give 2 full pages and 1 more, so 3. No records give 0
    // pages. The page size must not be 0, which is why `slot_PerPageCountChange` turns away counts
    // below 1.
    return m_rows.size() / m_rowsPerPage + (m_rows.size() % m_rowsPerPage != 0 ? 1 : 0);
}

void ViewBaseMulPagTable::refreshPage()
{
    if (m_currentPage < 1)
        return;
    m_table->reset();
    const int start = (m_currentPage - 1) * m_rowsPerPage;
    // With 23 records at 10 a page, page 3 runs from 20 to 23 and gets 3 rows. Page 5 would start
    // at 40, past the end, and the negative difference becomes 0 rows.
    const int end = std::min(start + m_rowsPerPage, m_rows.size());
    m_table->setRowCount(std::max(end - start, 0));
    // A sorted table would move a row while its cells are being set.
    m_table->setSortingEnabled(false);
    // The first column without a header ends the whole fill, not just its row.
    bool headed = true;
    for (int index = start; headed && index < end; ++index) {
        for (int column = 0; headed && column < m_table->columnCount(); ++column)
            headed = fillCell(index - start, column, index);
    }
    // Turning sorting on sorts at once by the header's current sort column, so from here on a
    // table row no longer tells which record it shows.
    m_table->setSortingEnabled(true);
}

bool ViewBaseMulPagTable::fillCell(int tableRow, int column, int dataIndex)
{
    const QTableWidgetItem* header = m_table->horizontalHeaderItem(column);
    if (!header)
        return false;
    const QString key = header->data(Qt::UserRole).value<JsonRes>().cItemName;
    // The record keeps an empty value for a column it lacked.
    const CBasePropertyUnit& unit = m_rows[dataIndex][key];
    auto* cell = new QTableWidgetItem(unit.getValue());
    cell->setTextAlignment(Qt::AlignCenter);
    cell->setData(Qt::UserRole, QVariant::fromValue(unit));
    cell->setData(kDataIndexRole, dataIndex);
    m_table->setItem(tableRow, column, cell);
    return true;
}

int ViewBaseMulPagTable::getCurrentIndex() const
{
    const QList<QTableWidgetItem*> selected = m_table->selectedItems();
    // With no records this gives 0 on page 1, an index that `getRowData` refuses.
    if (selected.isEmpty())
        return (m_currentPage - 1) * m_rowsPerPage;
    return selected.first()->data(kDataIndexRole).toInt();
}

bool ViewBaseMulPagTable::getRowData(int index, QMap<QString, CBasePropertyUnit>& row) const
{
    if (index < 0 || index >= m_rows.size())
        return false;
    row = m_rows.at(index);
    return true;
}

void ViewBaseMulPagTable::slot_CurPageChange(int index)
{
    m_currentPage = index;
    refreshPage();
}

void ViewBaseMulPagTable::slot_PerPageCountChange(int count)
{
    // An unchanged count returns early and so keeps the user on the current page.
    if (count < 1 || count == m_rowsPerPage)
        return;
    // The old page number would stand for other records under the new size, so the view starts
    // over at page 1.
    m_currentPage = 1;
    m_rowsPerPage = count;
    refreshPage();
    m_pager->setTotalPages(pageCount());
    m_pager->setCurrentPage(1);
}
