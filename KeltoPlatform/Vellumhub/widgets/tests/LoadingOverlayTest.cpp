/*
 * Tests the loading overlay and the progress dialog. The overlay can be driven by startLoading and
 * stopLoading, where one stop releases all waiters, or by beginWait and endWait, which are
 * counted. A blocking start does not return until it is released, so these tests queue the release
 * as a timer beforehand and let the waiting event loop run it. Nested starts are made from such
 * timers, and recorded flags or an order list show which call returned when. The progress dialog
 * tests cover its values, its texts and its requests to cancel.
 */
#include "testing/TempDir.h"
#include "widgets/DlgLoading_Gen.h"
#include "widgets/DlgProgressBar.h"

#include <QApplication>
#include <QLabel>
#include <QMovie>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "SkinFolder.h"

namespace widgets_tests {
namespace {

class LoadingOverlay : public SkinFolder {
protected:
    QLabel* movieLabel() { return overlay.findChild<QLabel*>("m_movieLabel"); }
    QLabel* captionLabel() { return overlay.findChild<QLabel*>("m_captionLabel"); }
    // Looked up by type alone, so this depends on the caption timer being the one QTimer that the
    // search meets among the overlay's children.
    QTimer* captionTimer() { return overlay.findChild<QTimer*>(); }

    // Stops the overlay from the event loop once `before` has run; a guard
    // stops it after a limit, failing the test, should the first never come.
    void stopSoon(const std::function<void()>& before = {})
    {
        // A zero timer fires once an event loop runs, so this must be called before the blocking
        // start. The callback is copied because stopSoon has returned by then; locals it captures
        // by reference must live until the start returns.
        QTimer::singleShot(0, &overlay, [this, before] {
            if (before)
                before();
            overlay.stopLoading();
        });
        guardAgainstHanging();
    }

    void guardAgainstHanging()
    {
        // The overlay is the timer's context object, so a guard still pending at the end of a test
        // is dropped when the fixture destroys the overlay.
        QTimer::singleShot(10000, &overlay, [this] {
            ADD_FAILURE() << "the overlay was still waiting";
            overlay.stopLoading();
        });
    }

    DlgLoading_Gen overlay;
};

// With blocking off the call returns at once, so the running state can be checked directly. The
// stop must also detach the movie from the label, not just hide the window.
TEST_F(LoadingOverlay, NonBlockingStartShowsItModalAndReturns)
{
    overlay.startLoading(nullptr, 1, false, false);
    EXPECT_TRUE(overlay.isVisible());
    EXPECT_EQ(overlay.windowModality(), Qt::ApplicationModal);
    ASSERT_NE(movieLabel()->movie(), nullptr);
    EXPECT_EQ(movieLabel()->movie()->state(), QMovie::Running);
    EXPECT_EQ(movieLabel()->size(), QSize(64, 64));

    overlay.stopLoading();
    EXPECT_FALSE(overlay.isVisible());
    EXPECT_EQ(movieLabel()->movie(), nullptr);
}

// The kind passed to startLoading and whether its picture can be found; the blocking contract must
// hold in each combination.
struct BlockCase {
    const char* name;
    int kind;
    bool skins; // whether the program folder holds the animations
};

class BlockingStart : public LoadingOverlay, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(BlockingStart, ReturnsOnlyAfterTheStop)
{
    kelto::testing::TempDir empty;
    // Pointing the program folder at an empty directory makes the animation file missing. This has
    // to happen before the start looks for it.
    if (!GetParam().skins)
        SessionStore::instance()->setAppDir(QString::fromStdString(empty.path()));
    bool shownWhileWaiting = false;
    bool stopped = false;
    stopSoon([&] {
        // Recorded inside the wait, because the overlay is already hidden when startLoading
        // returns.
        shownWhileWaiting = overlay.isVisible() && QApplication::activeModalWidget() == &overlay;
        stopped = true;
    });

    overlay.startLoading(nullptr, GetParam().kind, true, false);
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(shownWhileWaiting);
    EXPECT_FALSE(overlay.isVisible());
}

// A missing file or a kind outside the range, such as 6 or -1, must still block until the stop;
// returning early would let the caller run on unprotected.
INSTANTIATE_TEST_SUITE_P(DlgLoading_Gen, BlockingStart,
    ::testing::Values(BlockCase{"withAnimation", 1, true}, BlockCase{"loginAnimation", 0, true},
                      BlockCase{"missingFile", 1, false}, BlockCase{"kindAboveRange", 6, true},
                      BlockCase{"kindBelowRange", -1, true}),
    CaseName());

TEST_F(LoadingOverlay, WithoutAnimationItShowsTheCaptionAlone)
{
    overlay.setCaption("Requseting the tenant info,please wait!", 500);
    // Kind 6 has no animation, so the movie label stays hidden and the caption is left to show
    // that something is running.
    overlay.startLoading(nullptr, 6, false, true);
    EXPECT_TRUE(overlay.isVisible());
    EXPECT_FALSE(movieLabel()->isVisible());
    EXPECT_TRUE(captionLabel()->isVisible());
    // The scroll offset carries over from earlier captions in the process, so the exact text is
    // not predictable here.
    EXPECT_FALSE(captionLabel()->text().isEmpty());
    overlay.stopLoading();
}

// The outer start runs the first timer, which makes a second blocking start from inside the outer
// wait. One stop ends both, but the inner call sits higher on the stack and has to return before
// the outer one can, which gives the expected order.
TEST_F(LoadingOverlay, SecondBlockingStartWaitsForTheSameStop)
{
    QStringList order;
    QTimer::singleShot(0, &overlay, [&] {
        QTimer::singleShot(0, &overlay, [&] {
            order << "stop";
            overlay.stopLoading();
        });
        overlay.startLoading(nullptr, 2, true, false);
        order << "inner returned";
    });
    guardAgainstHanging();

    overlay.startLoading(nullptr, 1, true, false);
    order << "outer returned";
    EXPECT_EQ(order, (QStringList{"stop", "inner returned", "outer returned"}));
    EXPECT_FALSE(overlay.isVisible());
}

TEST_F(LoadingOverlay, StopWithTwoWaitersReleasesBoth)
{
    int released = 0;
    QTimer::singleShot(0, &overlay, [&] {
        // Queued from inside the outer wait, so the stop fires once the inner start is waiting too
        // and has to release both.
        stopSoon();
        overlay.startLoading(nullptr, 1, true, false);
        ++released;
    });
    guardAgainstHanging();
    overlay.startLoading(nullptr, 1, true, false);
    ++released;
    EXPECT_EQ(released, 2);

    // The overlay is idle again: a later blocking start waits for its own stop.
    bool secondStop = false;
    stopSoon([&] { secondStop = true; });
    overlay.startLoading(nullptr, 1, true, false);
    EXPECT_TRUE(secondStop);
}

TEST_F(LoadingOverlay, NonBlockingStartWhileABlockingOneWaits)
{
    bool blockingReturned = false;
    QTimer::singleShot(0, &overlay, [&] {
        // This start must return without waiting, and the single stop after it must still release
        // the outer blocking start.
        overlay.startLoading(nullptr, 2, false, false);
        EXPECT_FALSE(blockingReturned);
        overlay.stopLoading();
    });
    guardAgainstHanging();
    overlay.startLoading(nullptr, 1, true, false);
    blockingReturned = true;
    EXPECT_FALSE(overlay.isVisible());
}

// The first begin makes the count 1 and the blocking one makes it 2. The queued end brings it back
// to 1, which releases the blocking call but keeps the window covered. Another begin and end go to
// 2 and back to 1, and the last end reaches 0 and hides the overlay.
TEST_F(LoadingOverlay, CountedWaitsEndOneByOneAndTheLastHidesIt)
{
    WaitOverlay& waits = overlay;
    waits.beginWait(nullptr, false);  // a window's longer wait
    bool innerReturned = false;
    bool coveredWhenItReturned = false;
    QTimer::singleShot(0, &overlay, [&] { waits.endWait(); });
    guardAgainstHanging();
    waits.beginWait(nullptr, true);  // one call within it
    innerReturned = true;
    coveredWhenItReturned = overlay.isVisible();
    EXPECT_TRUE(innerReturned);
    EXPECT_TRUE(coveredWhenItReturned) << "the call's end does not uncover the window";

    waits.beginWait(nullptr, false);
    waits.endWait();
    EXPECT_TRUE(overlay.isVisible());
    waits.endWait();
    EXPECT_FALSE(overlay.isVisible()) << "the last end hides it";
    // If this surplus end were counted, the begin after it would be cancelled out and the overlay
    // would stay hidden.
    waits.endWait();  // an end without its beginning ends nothing
    waits.beginWait(nullptr, false);
    EXPECT_TRUE(overlay.isVisible());
    // stopLoading hides the overlay although one counted wait is still open.
    overlay.stopLoading();
    EXPECT_FALSE(overlay.isVisible());
}

// Unlike stopLoading, an endWait releases just one wait. The first end lets the inner call return
// while the outer one keeps waiting, and the second end, queued from the first, releases the
// outer.
TEST_F(LoadingOverlay, AnOuterBlockingWaitReturnsOnlyAtItsOwnEnd)
{
    WaitOverlay& waits = overlay;
    QStringList order;
    QTimer::singleShot(0, &overlay, [&] {
        QTimer::singleShot(0, &overlay, [&] {
            order << "inner end";
            waits.endWait();
            QTimer::singleShot(0, &overlay, [&] {
                order << "outer end";
                waits.endWait();
            });
        });
        waits.beginWait(nullptr, true);
        order << "inner returned";
    });
    guardAgainstHanging();
    waits.beginWait(nullptr, true);
    order << "outer returned";
    EXPECT_EQ(order, (QStringList{"inner end", "inner returned", "outer end", "outer returned"}));
    EXPECT_FALSE(overlay.isVisible());
}

// Aside hides the overlay for its lifetime and brings it back at the end of the scope if loading
// is still running. The three scopes cover still running, stopped in between, and not running at
// all.
TEST_F(LoadingOverlay, StepsAsideForADialogAndComesBackWhileItStillRuns)
{
    overlay.startLoading(nullptr, 1, false, false);
    {
        // The object needs a name: an unnamed temporary would be destroyed at the end of the
        // statement and bring the overlay back at once.
        const DlgLoading_Gen::Aside aside(overlay);
        EXPECT_FALSE(overlay.isVisible());
    }
    EXPECT_TRUE(overlay.isVisible());
    {
        const DlgLoading_Gen::Aside aside(overlay);
        overlay.stopLoading();
    }
    EXPECT_FALSE(overlay.isVisible()) << "stopped meanwhile, it has nothing to cover";
    {
        const DlgLoading_Gen::Aside aside(overlay);
    }
    EXPECT_FALSE(overlay.isVisible()) << "not running, it is not brought up";
}

// Neither the Escape key nor close() may end the wait. Both are tried from inside the blocking
// start, and visibility is noted before stopSoon's own stop hides the overlay.
TEST_F(LoadingOverlay, EscapeDoesNotEndIt)
{
    bool stillShown = false;
    stopSoon([&] {
        QTest::keyClick(&overlay, Qt::Key_Escape);
        overlay.close();
        stillShown = overlay.isVisible();
    });
    overlay.startLoading(nullptr, 1, true, false);
    EXPECT_TRUE(stillShown);
}

// While loading runs, a second start keeps the movie object but sizes the label for its own kind:
// 64 by 64 for kind 1 becomes 380 by 20 for kind 0. After a stop, the next start loads the
// animation of its own kind.
TEST_F(LoadingOverlay, ASecondStartKeepsTheFirstAnimationAndSizesByItsOwnPicture)
{
    overlay.startLoading(nullptr, 1, false, false);
    QMovie* first = movieLabel()->movie();
    overlay.startLoading(nullptr, 0, false, false);
    EXPECT_EQ(movieLabel()->movie(), first);
    EXPECT_TRUE(first->fileName().endsWith("/CommonDlg/DlgLoading/1.gif"));
    EXPECT_EQ(movieLabel()->size(), QSize(380, 20));
    overlay.stopLoading();

    overlay.startLoading(nullptr, 0, false, false);
    EXPECT_TRUE(movieLabel()->movie()->fileName().endsWith("/DlgLoginMain/Main/LoginProcess.gif"));
    overlay.stopLoading();
}

// The position comes from the top window, not from the nested widget passed in. The window's
// centre is (100 + 400, 100 + 300) = (500, 400), and half of the 64 pixel picture taken off each
// way gives (468, 368).
TEST_F(LoadingOverlay, CentresThePictureOnTheParentsTopWindow)
{
    QWidget root;
    root.setGeometry(100, 100, 800, 600);
    auto* inner = new QWidget(&root);
    auto* innermost = new QWidget(inner);

    overlay.startLoading(innermost, 1, false, false);
    EXPECT_EQ(overlay.pos(), QPoint(468, 368));
    overlay.stopLoading();
}

// The caption needs both a text from setCaption and the start's last argument set to true. The
// first two starts each lack one of these, so label and timer stay off; the third has both and
// uses the 250 given as the timer interval.
TEST_F(LoadingOverlay, CaptionRunsOnlyWhenAskedForAndSet)
{
    overlay.startLoading(nullptr, 1, false, true);
    EXPECT_FALSE(captionTimer()->isActive()) << "no caption set";
    EXPECT_FALSE(captionLabel()->isVisible());
    overlay.stopLoading();

    overlay.setCaption("wait", 500);
    overlay.startLoading(nullptr, 1, false, false);
    EXPECT_FALSE(captionTimer()->isActive()) << "caption switched off";
    EXPECT_FALSE(captionLabel()->isVisible());
    overlay.stopLoading();

    overlay.setCaption("wait", 250);
    overlay.startLoading(nullptr, 1, false, true);
    EXPECT_TRUE(captionTimer()->isActive());
    EXPECT_EQ(captionTimer()->interval(), 250);
    EXPECT_TRUE(captionLabel()->isVisible());
    overlay.stopLoading();
    EXPECT_FALSE(captionTimer()->isActive());
}

TEST_F(LoadingOverlay, CaptionScrollsOneCharacterPerStepAndStartsAgain)
{
    overlay.setCaption("abc", 500);
    overlay.startLoading(nullptr, 1, false, true);
    const auto step = [this] {
        // Calls the slot by name and directly, so the test controls each step instead of waiting
        // for the timer. No event loop runs here, so the timer cannot add steps of its own.
        QMetaObject::invokeMethod(&overlay, "slot_scrollCaption");
        return captionLabel()->text();
    };
    // The offset is shared by the whole process; find the start of a round first.
    for (int i = 0; i < 5 && captionLabel()->text() != "abc"; ++i)
        step();
    ASSERT_EQ(captionLabel()->text(), "abc");
    EXPECT_EQ(step(), "bc");
    EXPECT_EQ(step(), "c");
    EXPECT_EQ(step(), "");
    EXPECT_EQ(step(), "abc");
    overlay.stopLoading();

    // A new caption goes on from where the last one left off.
    overlay.setCaption("xyz", 500);
    overlay.startLoading(nullptr, 1, false, true);
    // The last step showed the full "abc", so the next offset is 1. Starting shows that step at
    // once, which drops the "x".
    EXPECT_EQ(captionLabel()->text(), "yz");
    overlay.stopLoading();
}

TEST(DlgLoading_Gen, OneInstancePerProcess)
{
    EXPECT_EQ(DlgLoading_Gen::getInstance(), DlgLoading_Gen::getInstance());
    EXPECT_EQ(DlgLoading_Gen::getInstance()->parent(), nullptr);
}

// --- DlgProgressBar ---

using ProgressBar = SkinFolder;

// Finds the bar by its object name; renaming it in the dialog would break these tests at run time,
// not at compile time.
QProgressBar* bar(DlgProgressBar& dialog)
{
    return dialog.findChild<QProgressBar*>("progressBar");
}

QString status(DlgProgressBar& dialog)
{
    return dialog.findChild<QLabel*>("label")->text();
}

// setValue sets an absolute value and slot_IncreaseValue adds one, so the bar goes 1, 5, 6, 7. In
// both calls an empty text moves the bar and leaves the status line as it was.
TEST_F(ProgressBar, ValuesAndLabels)
{
    DlgProgressBar dialog("File Transfer");
    EXPECT_EQ(dialog.findChild<QLabel*>("mLabel")->text(), "File Transfer");

    dialog.setMaximum(100);
    EXPECT_EQ(bar(dialog)->maximum(), 100);
    EXPECT_EQ(bar(dialog)->minimum(), 0);

    dialog.setValue(1, "Start Prepare Data!");
    EXPECT_EQ(bar(dialog)->value(), 1);
    EXPECT_EQ(status(dialog), "Start Prepare Data!");

    dialog.setValue(5, "");
    EXPECT_EQ(bar(dialog)->value(), 5);
    EXPECT_EQ(status(dialog), "Start Prepare Data!") << "an empty text keeps the line";

    dialog.slot_IncreaseValue("Start Translate File!");
    EXPECT_EQ(bar(dialog)->value(), 6);
    EXPECT_EQ(status(dialog), "Start Translate File!");

    dialog.slot_IncreaseValue("");
    EXPECT_EQ(bar(dialog)->value(), 7);
    EXPECT_EQ(status(dialog), "Start Translate File!");
}

// Both buttons lead to the same signal, so two clicks count two requests. click() works without
// showing the dialog.
TEST_F(ProgressBar, CancelAndCloseAskToCancel)
{
    DlgProgressBar dialog("File Transfer");
    QSignalSpy cancel(&dialog, &DlgProgressBar::sig_Cancel);
    dialog.findChild<QPushButton*>("mBut")->click();
    dialog.findChild<QPushButton*>("pushButton")->click();
    EXPECT_EQ(cancel.count(), 2);
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(ProgressBar, EscapeAndAWindowSystemCloseAskToCancelAndLeaveTheWindowOpen)
{
    DlgProgressBar dialog("File Transfer");
    QSignalSpy cancel(&dialog, &DlgProgressBar::sig_Cancel);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    // windowHandle() is null until the native window exists, so the dialog must be shown before
    // events can be sent through it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClick(dialog.windowHandle(), Qt::Key_Escape);
    EXPECT_EQ(cancel.count(), 1);
    EXPECT_TRUE(dialog.isVisible()) << "the transfer closes its window when it has stopped";
    // Alt+F4 or the frame's close button: the window system asks the window to close.
    EXPECT_FALSE(dialog.windowHandle()->close());
    EXPECT_EQ(cancel.count(), 2);
    EXPECT_TRUE(dialog.isVisible());

    // With cancelling off, Escape and a window close neither emit the signal nor close the dialog,
    // so the count stays at 2.
    dialog.setCancellable(false);
    QTest::keyClick(dialog.windowHandle(), Qt::Key_Escape);
    dialog.windowHandle()->close();
    EXPECT_EQ(cancel.count(), 2) << "nothing to stop";
    EXPECT_TRUE(dialog.isVisible());

    // Closing through the widget itself still works while cancelling is off; otherwise the code
    // that owns the dialog could not take it down.
    dialog.close();
    EXPECT_FALSE(dialog.isVisible()) << "the transfer's own close";
}

TEST_F(ProgressBar, NothingOffersACancelWhileNothingCanBeStopped)
{
    DlgProgressBar dialog("File Transfer");
    // A child of a hidden window counts as not visible, so the dialog must be shown for the button
    // checks to mean anything.
    dialog.show();
    auto* cancel = dialog.findChild<QPushButton*>("pushButton");
    auto* close = dialog.findChild<QPushButton*>("mBut");
    EXPECT_TRUE(cancel->isVisible());
    EXPECT_TRUE(close->isVisible());
    dialog.setCancellable(false);
    EXPECT_FALSE(cancel->isVisible());
    EXPECT_FALSE(close->isVisible());
    // Switching back has to restore both buttons, so the setting can be changed repeatedly while
    // the dialog is open.
    dialog.setCancellable(true);
    EXPECT_TRUE(cancel->isVisible());
    EXPECT_TRUE(close->isVisible());
}

} // namespace
} // namespace widgets_tests
