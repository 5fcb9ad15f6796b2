#pragma once
#include <QList>
#include <QWidget>

class QBoxLayout;
class QPushButton;
class CMyScrollArea;

// A strip of numbered page buttons between a back ("L") and a forward ("R")
// button; the strip has no scroll bars and scrolls by mouse drag. The page
// shown as current carries the dynamic property "Current", which the skin
// draws. It reports pages chosen by the user and never decides the count.
class CMyNumGroupSlider : public QWidget {
    Q_OBJECT

public:
    // 1 lays the strip out horizontally, any other value vertically.
    CMyNumGroupSlider(int orientation, QWidget* parent = nullptr);

    // Adds or removes numbered buttons; the current page stays.
    void setPageCount(int count);
    // Marks the button of `page`; a page without a button changes nothing.
    void setCurrentPage(int page);

signals:
    void sig_IndexButClicked(int page);

public slots:
    void slot_ForwardClicked();
    void slot_BackClicked();
    void siot_IndexButClicked();

private:
    // The numbered buttons in page order. Removed buttons leave the layout at
    // once, so buttons still waiting for deletion are never counted.
    QList<QPushButton*> numberedButtons() const;
    QBoxLayout* stripLayout() const;
    // Sets "Current" on the button of `page` only; false when there is none.
    bool markButton(int page);
    void choosePage(int page);

    bool m_horizontal;
    int m_currentPage = 1;
    CMyScrollArea* m_scrollArea;
};
