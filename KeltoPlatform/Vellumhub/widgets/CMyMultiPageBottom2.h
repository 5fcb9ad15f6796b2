#pragma once
#include <QVector>
#include <QWidget>

class QComboBox;
class CMyNumGroupSlider;

// The pager under a record table: a strip of page buttons, a rows-per-page
// box and a page-number box. It shows and reports the page state only; the
// owning table computes the page count and moves the bar with the setters,
// which never emit.
class CMyMultiPageBottom2 : public QWidget {
    Q_OBJECT

public:
    explicit CMyMultiPageBottom2(QWidget* parent = nullptr);

    void getPageInfo(int& currentPage, int& totalPages, int& rowsPerPage) const;
    // Back to page 1 of 1 with 50 rows per page; the strip and the page box
    // keep what they show until the next page count.
    void resetPager();
    void setCurrentPage(int page);
    void setTotalPages(int count);

signals:
    // The new current page, 1-based.
    void sig_CurrentPageChange(int index);
    // The new number of rows per page.
    void sig_PerPageChange(int index);

public slots:
    // A page from the strip, or an entry position from the page box.
    void slot_CurrentPageChange(int index);
    // An entry position of the rows-per-page box.
    void slot_PerPageChange(int index);

private:
    QString perPageText(int rows) const;
    void selectPerPageEntry(int rows);

    const QVector<int> m_perPageOptions{5, 10, 20, 50, 100};
    int m_totalPages = 1;
    int m_currentPage = 1;
    int m_rowsPerPage = 50;
    CMyNumGroupSlider* m_slider;
    QComboBox* m_pageCount;
    QComboBox* m_pageIndex;
};
