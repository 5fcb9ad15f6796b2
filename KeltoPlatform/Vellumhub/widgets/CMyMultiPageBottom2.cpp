/*
 * Keeps the current page, page count and rows per page, and holds the button strip and the page
 * box in step with them. User choices arrive in the two slots, which update the state and then
 * emit; the setters update the same widgets without emitting. Because a combo box also signals
 * changes made by code, those changes are either blocked or recognised by comparing with
 * m_currentPage.
 */
#include "widgets/CMyMultiPageBottom2.h"

#include "foundation/SessionStore.h"
#include "foundation/SkinQssPath.h"
#include "widgets/CMyNumGroupSlider.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QSignalBlocker>

namespace {
constexpr int kCMyMultiPageBottom2SkinId = 1;
constexpr int kDefaultRowsPerPage = 50;
} // namespace

CMyMultiPageBottom2::CMyMultiPageBottom2(QWidget* parent)
    : QWidget(parent)
    , m_slider(new CMyNumGroupSlider(1, this))
    , m_pageCount(new QComboBox(this))
    , m_pageIndex(new QComboBox(this))
{
    setAutoFillBackground(true);
    // Lets the skin paint the bar's background inside any parent.
    setAttribute(Qt::WA_StyledBackground);
    SessionStore::loadQss(this, getSkinQssPath(kCMyMultiPageBottom2SkinId));
    setObjectName(QStringLiteral("mBottom"));
    setFixedHeight(50);

    m_slider->setObjectName(QStringLiteral("mSlider"));
    m_pageCount->setObjectName(QStringLiteral("mPageCount"));
    m_pageIndex->setObjectName(QStringLiteral("mPageIndex"));
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(10);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->addWidget(m_slider, 1);
    layout->addWidget(m_pageCount);
    layout->addWidget(m_pageIndex);

    // Filled before the signal is connected: the first entry added becomes current, and the slot
    // would then set m_rowsPerPage to 5.
    for (int rows : m_perPageOptions)
        m_pageCount->addItem(perPageText(rows));
    connect(m_pageCount, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CMyMultiPageBottom2::slot_PerPageChange);
    selectPerPageEntry(m_rowsPerPage);

    connect(m_slider, &CMyNumGroupSlider::sig_IndexButClicked, this, &CMyMultiPageBottom2::slot_CurrentPageChange);
    connect(m_pageIndex, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CMyMultiPageBottom2::slot_CurrentPageChange);
}

// Used both to fill the box and to search it, so the two texts must stay identical.
QString CMyMultiPageBottom2::perPageText(int rows) const
{
    return QString::number(rows) + tr("row/page");
}

void CMyMultiPageBottom2::selectPerPageEntry(int rows)
{
    m_pageCount->setCurrentIndex(m_pageCount->findText(perPageText(rows), Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void CMyMultiPageBottom2::getPageInfo(int& currentPage, int& totalPages, int& rowsPerPage) const
{
    currentPage = m_currentPage;
    totalPages = m_totalPages;
    rowsPerPage = m_rowsPerPage;
}

void CMyMultiPageBottom2::resetPager()
{
    m_currentPage = 1;
    m_totalPages = 1;
    m_rowsPerPage = kDefaultRowsPerPage;
    // Without the blocker, going from 20 back to 50 rows would be reported as a user's choice.
    const QSignalBlocker quiet(m_pageCount);
    selectPerPageEntry(m_rowsPerPage);
}

void CMyMultiPageBottom2::setCurrentPage(int page)
{
    if (page == m_currentPage)
        return;
    // Stored before the box moves: for page 3 the box signals index 2, which the slot turns back
    // into 3 and drops as unchanged.
    m_currentPage = page;
    m_slider->setCurrentPage(page);
    // The page box's own signal comes back to a page that is already current.
    m_pageIndex->setCurrentIndex(page - 1);
}

void CMyMultiPageBottom2::setTotalPages(int count)
{
    m_slider->setPageCount(count);
    // New buttons start unmarked; the strip shows the current page again.
    m_slider->setCurrentPage(m_currentPage);
    {
        // Refilling would otherwise signal index 0 for the first entry added, and a current page
        // of 4 would be taken as changed to 1.
        const QSignalBlocker quiet(m_pageIndex);
        m_pageIndex->clear();
        for (int page = 1; page <= count; ++page)
            m_pageIndex->addItem(QString::number(page));
        m_pageIndex->setCurrentIndex(m_currentPage - 1);
    }
    m_totalPages = count;
}

void CMyMultiPageBottom2::slot_CurrentPageChange(int index)
{
    if (index == -1)
        return;
    int page = 0;
    // The senders count differently: the strip sends page 3 as 3, the page box sends it as index
    // 2.
    if (sender() == m_slider) {
        page = index;
        if (page == m_currentPage)
            return;
        // m_currentPage still holds the old page here, so an unblocked box would re-enter this
        // slot and the change would be emitted twice.
        const QSignalBlocker quiet(m_pageIndex);
        m_pageIndex->setCurrentIndex(page - 1);
    } else {
        page = index + 1;
        if (page == m_currentPage)
            return;
        m_slider->setCurrentPage(page);
    }
    // Stored before emitting, so a receiver that calls getPageInfo() reads the new page.
    m_currentPage = page;
    emit sig_CurrentPageChange(page);
}

void CMyMultiPageBottom2::slot_PerPageChange(int index)
{
    if (index < 0 || index >= m_perPageOptions.size())
        return;
    // Entries were added in the order of m_perPageOptions, so index 3 means 50 rows. The -1 of an
    // empty selection is turned away above.
    m_rowsPerPage = m_perPageOptions.at(index);
    emit sig_PerPageChange(m_rowsPerPage);
}
