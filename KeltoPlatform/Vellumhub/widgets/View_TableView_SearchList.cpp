/*
 * Shows one page of search results that the caller supplies, with a title, a Search button and a
 * pager. Column 0 holds the row number and, as hidden data, the whole record; the other columns
 * follow the fields given to `setHeaders`, which must run before `setTableData` for rows to be
 * filled. Page changes and accepted search conditions only go out as signals, and the rows on
 * screen stay until the caller passes new ones to `setTableData`. A click remembers the row, from
 * which `getCurrentInfo` reads the record.
 */
#include "widgets/View_TableView_SearchList.h"

#include "foundation/SessionStore.h"
#include "foundation/SkinQssPath.h"
#include "widgets/CMyMultiPageBottom2.h"
#include "widgets/PagedTableSetup.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <glog/logging.h>

#include <algorithm>

namespace {

constexpr int kViewTableViewSearchListSkinId = 10;
constexpr int kIndexColumn = 0;
const char* const kCurrentPage = "curPageNum";
const char* const kRowsPerPage = "pageRecordNum";
const char* const kTotalPages = "totalPageNum";

QString pageKey(const char* key)
{
    return QLatin1String(key);
}

// The number of the first row of `page`; rows of a page that is no page
// (below 1) count from 0.
int firstRowNumber(int page, int rowsPerPage)
{
    // Numbers count from 0: page 1 starts at 0, and page 3 at 20 rows a page starts at 40.
    return page < 1 ? 0 : (page - 1) * rowsPerPage;
}

QTableWidgetItem* newCell()
{
    auto* cell = new QTableWidgetItem;
    // Leaving out the editable flag keeps the user from typing into results.
    cell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    cell->setTextAlignment(Qt::AlignCenter);
    return cell;
}

QTableWidgetItem* newHeader(const QString& text)
{
    auto* header = new QTableWidgetItem(text);
    header->setTextAlignment(Qt::AlignCenter);
    return header;
}

} // namespace

View_TableView_SearchList::View_TableView_SearchList(QWidget* parent)
    : QWidget(parent)
    , m_table(new QTableWidget(this))
    , m_pager(new CMyMultiPageBottom2(this))
{
    m_table->setObjectName(QStringLiteral("m_table"));
    m_pager->setObjectName(QStringLiteral("CMyMultiPageBottom2"));
    // Lets the skin paint the list's background inside any parent.
    setAttribute(Qt::WA_StyledBackground);
    SessionStore::loadQss(this, getSkinQssPath(kViewTableViewSearchListSkinId));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildTitle());
    layout->addWidget(m_table, 1);
    layout->addWidget(m_pager);
    setUpPagedTable(*m_table);

    connect(m_table->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &View_TableView_SearchList::slot_sortByColumn);
    connect(m_pager, &CMyMultiPageBottom2::sig_CurrentPageChange, this, &View_TableView_SearchList::slot_CurPageChange);
    connect(m_pager, &CMyMultiPageBottom2::sig_PerPageChange, this,
            &View_TableView_SearchList::slot_PerPageCountChange);
    connect(m_table, &QTableWidget::cellClicked, this, &View_TableView_SearchList::slot_cellClicked);
}

QWidget* View_TableView_SearchList::buildTitle()
{
    auto* title = new QWidget(this);
    title->setObjectName(QStringLiteral("pWidgetTittle"));
    title->setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QHBoxLayout(title);
    layout->setContentsMargins(0, 0, 0, 0);
    m_title = new QLabel(tr("Dev Material Manage"), title);
    m_title->setObjectName(QStringLiteral("m_labTittle"));
    // Markup in a title is shown as it is written instead of being rendered.
    m_title->setTextFormat(Qt::PlainText);
    auto* search = new QPushButton(tr("Search"), title);
    search->setObjectName(QStringLiteral("m_btnSearch"));
    layout->addWidget(m_title);
    layout->addStretch(1);
    layout->addWidget(search);
    connect(search, &QPushButton::clicked, this, &View_TableView_SearchList::slot_SearchClicked);
    return title;
}

void View_TableView_SearchList::setTitle(const QString& title)
{
    m_title->setText(title);
}

void View_TableView_SearchList::setKeepRowIndex(bool keep)
{
    m_keepRowIndex = keep;
}

void View_TableView_SearchList::setHeaders(const QVector<JsonRes>& fields, const QMap<QString, QString>& condition,
                                           int kindMask)
{
    // The mask, the filter id and the fields are kept for the condition dialog, which
    // `slot_SearchClicked` opens later.
    m_kindMask = kindMask;
    m_filterId = condition.value(QStringLiteral("cFilterId"));
    m_fields = fields;
    // One column more than there are fields: field 0 goes into column 1, after the row number.
    m_table->setColumnCount(fields.size() + 1);
    m_table->setHorizontalHeaderItem(kIndexColumn, newHeader(tr("Index")));
    for (int i = 0; i < fields.size(); ++i) {
        QTableWidgetItem* header = newHeader(fields.at(i).cShowCaption);
        header->setData(Qt::UserRole, QVariant::fromValue(fields.at(i)));
        m_table->setHorizontalHeaderItem(i + 1, header);
    }
}

void View_TableView_SearchList::resetPageInfo(QMap<QString, QString>& pageInfo)
{
    m_pager->resetPager();
    int currentPage = 0;
    int totalPages = 0;
    int rowsPerPage = 0;
    m_pager->getPageInfo(currentPage, totalPages, rowsPerPage);
    // The caller's map and the list's own get the same values, so a later page signal starts from
    // what the caller was told here. Other entries of the caller's map stay as they are.
    for (QMap<QString, QString>* info : {&pageInfo, &m_pageInfo}) {
        info->insert(pageKey(kCurrentPage), QString::number(currentPage));
        info->insert(pageKey(kRowsPerPage), QString::number(rowsPerPage));
    }
}

int View_TableView_SearchList::pageCount(const QMap<QString, QString>& pageInfo, bool hasRecords)
{
    // Anything but a whole number reads as no page.
    qlonglong total = std::max(pageInfo.value(pageKey(kTotalPages)).toLongLong(), 0LL);
    if (total > kMaxPages) {
        LOG(WARNING) << "The server counts " << total << " pages of results; the pager offers the first " << kMaxPages;
        total = kMaxPages;
    }
    // Records that arrive with a page count of 0 still need a page to stand on, so they count as
    // 1.
    return total == 0 && hasRecords ? 1 : int(total);
}

void View_TableView_SearchList::setTableData(const QVector<BOMInfo>& records, const QMap<QString, QString>& pageInfo,
                                             int kindMask)
{
    // The remembered row stands for a record of the page being replaced.
    m_currentRow = QPersistentModelIndex();
    const int totalPages = pageCount(pageInfo, !records.isEmpty());
    const int currentPage = pageInfo.value(pageKey(kCurrentPage)).toInt();
    m_pager->setTotalPages(totalPages);
    m_pager->setCurrentPage(currentPage);

    // A sorted table would move a row while its cells are being set.
    m_table->setSortingEnabled(false);
    m_table->clearContents();
    m_table->setRowCount(records.size());
    // A current page beyond the last one numbers its rows from 0. Otherwise page 2 at 20 rows a
    // page gives 20, 21 and so on.
    const int base =
        totalPages < currentPage ? 0 : firstRowNumber(currentPage, pageInfo.value(pageKey(kRowsPerPage)).toInt());
    for (int row = 0; row < records.size(); ++row) {
        // A missing header would stop every later row as well, so the fill ends here.
        if (!fillRow(row, base + row, records.at(row), kindMask))
            break;
    }
    // Turning sorting on sorts at once by the header's current sort column, so the numbers just
    // set may be out of order until `renumberRows` runs.
    m_table->setSortingEnabled(true);
    if (!m_keepRowIndex)
        renumberRows();
}

bool View_TableView_SearchList::fillRow(int row, int number, const BOMInfo& record, int kindMask)
{
    if (!m_table->horizontalHeaderItem(kIndexColumn))
        return false;
    QTableWidgetItem* index = newCell();
    // A number, so that the column sorts by value.
    index->setData(Qt::DisplayRole, number);
    // The record travels with its cell when rows are sorted, so `getCurrentInfo` needs no lookup
    // by row number.
    index->setData(Qt::UserRole, QVariant::fromValue(record));
    m_table->setItem(row, kIndexColumn, index);
    for (int column = kIndexColumn + 1; column < m_table->columnCount(); ++column) {
        const QTableWidgetItem* header = m_table->horizontalHeaderItem(column);
        if (!header)
            return false;
        QTableWidgetItem* cell = newCell();
        // The header carries the field definition that `setHeaders` stored, which decides what the
        // cell shows.
        cell->setText(cellText(header->data(Qt::UserRole).value<JsonRes>(), record, kindMask));
        m_table->setItem(row, column, cell);
    }
    return true;
}

QString View_TableView_SearchList::cellText(const JsonRes& field, const BOMInfo& record, int kindMask) const
{
    CBasePropertyUnit unit;
    record.getProperty(kindMask, field.cItemName, unit);
    const QString value = unit.getValue();
    // An enum value is shown by its caption; a value that has none in the map is shown as it is.
    if (field.bEnum) {
        const auto caption = field.enumMap.constFind(value);
        if (caption != field.enumMap.cend())
            return *caption;
    }
    return value;
}

// Numbers the rows from top to bottom in their present order, starting from the page and page size
// that the pager reports. On page 2 at 10 rows a page the top row becomes 10, whichever record it
// shows.
void View_TableView_SearchList::renumberRows()
{
    int currentPage = 0;
    int totalPages = 0;
    int rowsPerPage = 0;
    m_pager->getPageInfo(currentPage, totalPages, rowsPerPage);
    const int base = firstRowNumber(currentPage, rowsPerPage);
    {
        // The new numbers follow the rows as they stand; told to the model,
        // they would sort a table sorted by them all over again.
        const QSignalBlocker quiet(m_table->model());
        for (int row = 0; row < m_table->rowCount(); ++row) {
            // Rows that the fill did not reach have no index cell and are passed over.
            if (QTableWidgetItem* index = m_table->item(row, kIndexColumn))
                index->setData(Qt::DisplayRole, base + row);
        }
    }
    // With the model's signals blocked the view has not heard of the new numbers, so it is told to
    // repaint.
    m_table->viewport()->update();
}

bool View_TableView_SearchList::getCurrentInfo(BOMInfo& record) const
{
    // Invalid until a cell is clicked, and again after `setTableData`; `record` is then left
    // alone. A persistent index follows its row through sorting, so the record stays the one the
    // user clicked.
    if (!m_currentRow.isValid())
        return false;
    record = m_currentRow.data(Qt::UserRole).value<BOMInfo>();
    return true;
}

void View_TableView_SearchList::setConditionDialog(ConditionDialogMaker make)
{
    m_makeConditionDialog = std::move(make);
}

void View_TableView_SearchList::slot_SearchClicked()
{
    // Search does nothing until a maker has been set.
    if (!m_makeConditionDialog)
        return;
    // The dialog gets a pointer to this map, so the map is declared first and outlives it.
    QMap<QString, CBasePropertyUnit> chosen;
    const std::unique_ptr<QDialog> dialog = m_makeConditionDialog(m_filterId, m_fields, m_kindMask, &chosen, this);
    // A dialog that is dismissed sends no signal, so the present results stay.
    if (dialog->exec() == QDialog::Accepted)
        emit sig_SearchCondition(chosen);
}

void View_TableView_SearchList::slot_cellClicked(int row, int)
{
    // Whichever column was clicked, column 0 is remembered, because that cell holds the record.
    m_currentRow = QPersistentModelIndex(m_table->model()->index(row, kIndexColumn));
}

void View_TableView_SearchList::slot_CurPageChange(int nPage)
{
    // Only the page number changes; the page size goes out with it as last stored.
    m_pageInfo.insert(pageKey(kCurrentPage), QString::number(nPage));
    emit sig_PageInfoChanged(m_pageInfo);
}

void View_TableView_SearchList::slot_PerPageCountChange(int iCount)
{
    m_pageInfo.insert(pageKey(kRowsPerPage), QString::number(iCount));
    // The old page number would point at other records under the new size, so the request goes
    // back to page 1.
    m_pageInfo.insert(pageKey(kCurrentPage), QStringLiteral("1"));
    emit sig_PageInfoChanged(m_pageInfo);
}

void View_TableView_SearchList::slot_sortByColumn(int)
{
    // After a sort by header click the numbers are made to run downwards again, unless each record
    // is to keep the number it was given.
    if (!m_keepRowIndex)
        renumberRows();
}
