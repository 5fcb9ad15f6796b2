/*
 * Checks the pager bar, its strip of numbered buttons, and a scroll area that is moved by
 * dragging. Helpers turn the bar's state into plain lists and a small struct, so tests can compare
 * whole states at once. Signal spies separate choices made in the bar, which must be reported
 * once, from calls by its owner, which must stay silent. The drag tests send raw mouse events and
 * measure scrolling from a fixed start, so the expected values are distances the pointer has
 * moved.
 */
#include "widgets/CMyMultiPageBottom2.h"
#include "widgets/CMyNumGroupSlider.h"
#include "widgets/CMyScrollArea.h"

#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <vector>

#include "SkinFolder.h"

namespace widgets_tests {
namespace {

using PagerBar = SkinFolder;

QComboBox* box(QWidget& bar, const char* name)
{
    return bar.findChild<QComboBox*>(QLatin1String(name));
}

QStringList boxTexts(QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// The strip's numbered buttons once removed ones are really gone.
QList<QPushButton*> stripButtons(QWidget& bar)
{
    // Objects given to deleteLater() stay children of their parent until this event is delivered,
    // and findChildren() would still return them. Passing nullptr delivers it for all objects that
    // are waiting.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return bar.findChildren<QPushButton*>(QStringLiteral("mBut"));
}

// Gives null for a page without a button. Look the button up again after the page count changes,
// since the old one may have been deleted.
QPushButton* stripButton(QWidget& bar, int page)
{
    for (QPushButton* button : stripButtons(bar)) {
        if (button->text() == QString::number(page))
            return button;
    }
    return nullptr;
}

// Returns a list and not a single page, so that no mark or two marks at once also fail the
// comparison.
QStringList currentMarks(QWidget& bar)
{
    QStringList marked;
    for (QPushButton* button : stripButtons(bar)) {
        if (button->property("Current").toBool())
            marked << button->text();
    }
    return marked;
}

struct PageInfo {
    int current = 0;
    int total = 0;
    int rows = 0;
    bool operator==(const PageInfo& other) const
    {
        return current == other.current && total == other.total && rows == other.rows;
    }
};

// Lets GoogleTest print readable values when a comparison fails; it must stay in the namespace of
// PageInfo to be found.
std::ostream& operator<<(std::ostream& out, const PageInfo& info)
{
    return out << "page " << info.current << " of " << info.total << ", " << info.rows << " rows";
}

PageInfo pageInfo(const CMyMultiPageBottom2& bar)
{
    PageInfo info;
    bar.getPageInfo(info.current, info.total, info.rows);
    return info;
}

TEST_F(PagerBar, StartsOnPageOneOfOneWithFiftyRowsPerPage)
{
    CMyMultiPageBottom2 bar;
    // A new bar already reports one page in total, although its page box and strip stay empty
    // until setTotalPages() is called.
    EXPECT_EQ(pageInfo(bar), (PageInfo{1, 1, 50}));
    EXPECT_EQ(bar.objectName(), "mBottom");
    EXPECT_EQ(bar.height(), 50);
    EXPECT_EQ(boxTexts(box(bar, "mPageCount")),
              QStringList({"5row/page", "10row/page", "20row/page", "50row/page", "100row/page"}));
    EXPECT_EQ(box(bar, "mPageCount")->currentText(), "50row/page");
    EXPECT_EQ(box(bar, "mPageIndex")->count(), 0);
    EXPECT_TRUE(stripButtons(bar).isEmpty());
}

TEST_F(PagerBar, ClickOnStripButtonMovesPageBoxAndReportsOnce)
{
    CMyMultiPageBottom2 bar;
    bar.setTotalPages(3);
    bar.show();
    EXPECT_EQ(currentMarks(bar), QStringList({"1"}));
    QSignalSpy pages(&bar, &CMyMultiPageBottom2::sig_CurrentPageChange);

    QTest::mouseClick(stripButton(bar, 2), Qt::LeftButton);
    // The second click is on the page that is already current and must not be reported again,
    // hence the single emission expected below.
    QTest::mouseClick(stripButton(bar, 2), Qt::LeftButton);

    ASSERT_EQ(pages.count(), 1);
    EXPECT_EQ(pages.at(0).at(0).toInt(), 2);
    EXPECT_EQ(box(bar, "mPageIndex")->currentText(), "2");
    EXPECT_EQ(currentMarks(bar), QStringList({"2"}));
    EXPECT_EQ(pageInfo(bar), (PageInfo{2, 3, 50}));
}

TEST_F(PagerBar, ChoiceInPageBoxMarksStripAndReportsOnce)
{
    CMyMultiPageBottom2 bar;
    bar.setTotalPages(3);
    QSignalSpy pages(&bar, &CMyMultiPageBottom2::sig_CurrentPageChange);

    // Entries count from zero, so index 2 is page 3.
    box(bar, "mPageIndex")->setCurrentIndex(2);

    ASSERT_EQ(pages.count(), 1);
    EXPECT_EQ(pages.at(0).at(0).toInt(), 3);
    EXPECT_EQ(currentMarks(bar), QStringList({"3"}));
}

TEST_F(PagerBar, OwnerMovesThePageWithoutSignals)
{
    CMyMultiPageBottom2 bar;
    bar.setTotalPages(4);
    QSignalSpy pages(&bar, &CMyMultiPageBottom2::sig_CurrentPageChange);
    QSignalSpy rows(&bar, &CMyMultiPageBottom2::sig_PerPageChange);

    bar.setCurrentPage(3);
    EXPECT_EQ(currentMarks(bar), QStringList({"3"}));
    EXPECT_EQ(box(bar, "mPageIndex")->currentText(), "3");

    // Moves away from the default size so that resetPager() has something to undo.
    box(bar, "mPageCount")->setCurrentIndex(0);
    // The choice above may be reported as usual; clearing the spy leaves only what resetPager()
    // sends, which must be nothing.
    rows.clear();
    bar.resetPager();
    EXPECT_EQ(pageInfo(bar), (PageInfo{1, 1, 50}));
    EXPECT_EQ(box(bar, "mPageCount")->currentText(), "50row/page");

    EXPECT_EQ(pages.count(), 0);
    EXPECT_EQ(rows.count(), 0);
}

TEST_F(PagerBar, RowsPerPageChoiceReportsTheRowsAndKeepsThePage)
{
    CMyMultiPageBottom2 bar;
    bar.setTotalPages(3);
    bar.setCurrentPage(2);
    QSignalSpy rows(&bar, &CMyMultiPageBottom2::sig_PerPageChange);
    QSignalSpy pages(&bar, &CMyMultiPageBottom2::sig_CurrentPageChange);

    box(bar, "mPageCount")->setCurrentIndex(box(bar, "mPageCount")->findText("20row/page"));

    ASSERT_EQ(rows.count(), 1);
    EXPECT_EQ(rows.at(0).at(0).toInt(), 20);
    EXPECT_EQ(pages.count(), 0);
    // The bar does not work out a new page or total for the new size. Only the rows change, and
    // the rest is left to whoever receives the signal.
    EXPECT_EQ(pageInfo(bar), (PageInfo{2, 3, 20}));
}

struct StepCase {
    const char* name;
    int startPage;
    const char* button;
    // Equal to startPage where the step would leave the strip; then no signal may be sent.
    int expectedPage;
};

class PagerBarSteps : public SkinFolder, public ::testing::WithParamInterface<StepCase> {};

TEST_P(PagerBarSteps, MoveOnePageWithinTheStrip)
{
    const StepCase& step = GetParam();
    CMyMultiPageBottom2 bar;
    bar.setTotalPages(3);
    // Set before the spy is created, so that the spy sees nothing but the click.
    bar.setCurrentPage(step.startPage);
    bar.show();
    QSignalSpy pages(&bar, &CMyMultiPageBottom2::sig_CurrentPageChange);

    QTest::mouseClick(bar.findChild<QPushButton*>(QLatin1String(step.button)), Qt::LeftButton);

    EXPECT_EQ(pageInfo(bar).current, step.expectedPage);
    EXPECT_EQ(currentMarks(bar), QStringList({QString::number(step.expectedPage)}));
    // A step that goes nowhere must be silent, and one that moves must be reported exactly once.
    EXPECT_EQ(pages.count(), step.expectedPage == step.startPage ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(CMyNumGroupSlider, PagerBarSteps,
    ::testing::Values(StepCase{"forwardOnLastPageStays", 3, "R", 3}, StepCase{"backOnFirstPageStays", 1, "L", 1},
                      StepCase{"forwardAdvances", 1, "R", 2}, StepCase{"backReturns", 3, "L", 2}),
    CaseName());

struct CountCase {
    const char* name;
    std::vector<int> counts;   // page counts given in one turn of the event loop
    QStringList expected;
};

class PagerBarCounts : public SkinFolder, public ::testing::WithParamInterface<CountCase> {};

TEST_P(PagerBarCounts, StripAndPageBoxFollowThePageCount)
{
    CMyMultiPageBottom2 bar;
    // No event loop runs between the calls, so buttons dropped by one call may still exist when
    // the next one counts or adds.
    for (int count : GetParam().counts)
        bar.setTotalPages(count);

    QStringList strip;
    for (QPushButton* button : stripButtons(bar))
        strip << button->text();
    EXPECT_EQ(strip, GetParam().expected);
    EXPECT_EQ(boxTexts(box(bar, "mPageIndex")), GetParam().expected);
    // The last count is the one that holds, so a case needs at least one count.
    EXPECT_EQ(pageInfo(bar).total, GetParam().counts.back());
}

// In the last row 5 shrinks to 2 and grows to 4 at once: the strip must show 1 to 4, without
// reusing or counting the buttons that are only waiting to be deleted. A count of zero leaves both
// the strip and the page box empty.
INSTANTIATE_TEST_SUITE_P(CMyMultiPageBottom2, PagerBarCounts,
    ::testing::Values(CountCase{"grows", {3}, {"1", "2", "3"}}, CountCase{"shrinks", {5, 2}, {"1", "2"}},
                      CountCase{"zeroEmpties", {4, 0}, {}},
                      CountCase{"regrowsBeforeRemovedButtonsAreGone", {5, 2, 4}, {"1", "2", "3", "4"}}),
    CaseName());

TEST_F(PagerBar, ForwardStopsAtTheLastButtonLeftAfterShrinking)
{
    CMyNumGroupSlider strip(1);
    strip.setPageCount(5);
    strip.setCurrentPage(2);
    strip.setPageCount(2);
    QSignalSpy chosen(&strip, &CMyNumGroupSlider::sig_IndexButClicked);

    // Page 2 is now the last of two. Buttons 3 to 5 may still await deletion at this point, and
    // the step must not take one of them for a next page.
    strip.slot_BackClicked();

    EXPECT_EQ(chosen.count(), 0);
}

// A scroll area over content wider than itself, dragged with raw mouse moves
// as the window system delivers them.
class DragArea {
public:
    DragArea()
    {
        auto* content = new QWidget;
        content->setMinimumSize(1000, 400);
        content->resize(1000, 400);
        // The scroll area takes ownership of the content, so nothing here deletes it.
        m_area.setWidget(content);
        // Hidden scroll bars keep their ranges and values, and the viewport keeps the full 200 by
        // 100.
        m_area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_area.resize(200, 100);
        m_area.show();
        // Starts away from the edges, so that a drag in any direction has room and is not cut off
        // at the end of the range.
        m_area.horizontalScrollBar()->setValue(300);
        m_area.verticalScrollBar()->setValue(100);
    }

    // The offset is always taken from the same point, not from the previous move: -12 followed by
    // -15 means three pixels further, not 27 in all.
    void move(QPoint offset)
    {
        const QPoint local = QPoint(100, 50) + offset;
        // In a move event no button changes state, so that argument is NoButton, while the held
        // left button goes into the next one.
        QMouseEvent event(QEvent::MouseMove, local, m_area.mapToGlobal(local), Qt::NoButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&m_area, &event);
    }

    void release()
    {
        // For a release it is the other way round: the left button is the one that changed, and
        // none is held any more.
        QMouseEvent event(QEvent::MouseButtonRelease, QPointF(100, 50), m_area.mapToGlobal(QPoint(100, 50)),
                          Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&m_area, &event);
    }

    // The content moves with the pointer, so dragging left by 10 raises the horizontal value and
    // gives +10.
    QPoint scrolled() const
    {
        return {m_area.horizontalScrollBar()->value() - 300, m_area.verticalScrollBar()->value() - 100};
    }

private:
    CMyScrollArea m_area;
};

struct DragCase {
    const char* name;
    std::vector<QPoint> moves;   // pointer offsets from where the drag began
    QPoint expectedScroll;
};

class ScrollAreaDrag : public ::testing::TestWithParam<DragCase> {};

TEST_P(ScrollAreaDrag, FollowsThePointerOnlyBeyondNinePixels)
{
    DragArea area;
    // No press is sent; the first move with the button held marks where the drag begins.
    area.move({0, 0});
    for (QPoint offset : GetParam().moves)
        area.move(offset);
    EXPECT_EQ(area.scrolled(), GetParam().expectedScroll);
}

// The limit applies to each axis separately: (9, -9) stays although its direct distance is above
// 12. It is measured from the start, so -5 followed by -9 counts as 9 and not as 14. Once past the
// limit even small moves count, and the distance up to the limit is included: ending at (-15, 2)
// scrolls by (15, -2).
INSTANTIATE_TEST_SUITE_P(CMyScrollArea, ScrollAreaDrag,
    ::testing::Values(DragCase{"nineLeftStays", {{-9, 0}}, {0, 0}},
                      DragCase{"nineDiagonalStays", {{9, -9}}, {0, 0}},
                      DragCase{"tenLeftFollows", {{-10, 0}}, {10, 0}},
                      DragCase{"tenUpFollows", {{0, -10}}, {0, 10}},
                      DragCase{"smallMovesCountOnceDragging", {{-12, 0}, {-15, 2}}, {15, -2}},
                      DragCase{"smallMovesBeforeDraggingDoNotAddUp", {{-5, 0}, {-9, 0}}, {0, 0}}),
    CaseName());

TEST(CMyScrollArea, ReleaseStartsTheNextDragAfresh)
{
    DragArea area;
    area.move({0, 0});
    area.move({-20, 0});
    area.release();
    // As the first move after the release this only marks a new start and must not scroll by
    // itself.
    area.move({-60, 0});
    // Five pixels from the new start is below the limit, so the 20 from the first drag remain. If
    // the old start were still in use, the area would have scrolled by 65.
    area.move({-65, 0});
    EXPECT_EQ(area.scrolled(), QPoint(20, 0));
}

} // namespace
} // namespace widgets_tests
