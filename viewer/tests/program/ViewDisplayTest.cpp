// How the view draws and navigates: the zoom commands, the wheel and what
// it writes back, viewport borders, the deferred redraw, sizes, and the
// switch between the drawing's layouts.
#include "ViewerWindow.h"

#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/db/DatabaseReactor.h"
#include "platform/drawkit/render/DrawingDevice.h"
#include "shared/modal/testsupport/ScriptedAnswerer.h"
#include "testing/TableRow.h"
#include "testing/WaitUntil.h"
#include "viewer/view/CLookwellDoc.h"
#include "viewer/view/CLookwellView.h"

#include <QCoreApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <vector>

namespace {

using kelto::drawkit::Database;
using kelto::drawkit::DrawingDevice;
using kelto::drawkit::ObjectId;
using kelto::testing::CaseName;
using kelto::testing::operator<<;

// Counts what is changed in a drawing while it listens.
class ChangeCounter : public kelto::drawkit::DatabaseReactor {
public:
    // Adds itself as a reactor for exactly its own lifetime, so the database has to outlive the
    // counter. Edits made before it is constructed are not counted.
    explicit ChangeCounter(Database& database) : m_database(database) { m_database.addReactor(this); }
    ~ChangeCounter() override { m_database.removeReactor(this); }
    void objectOpenedForChange(const Database&, ObjectId) override { ++changes; }
    int changes = 0;

private:
    Database& m_database;
};

// Counts the view's redraw events as they arrive.
class RedrawCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == CLookwellView::redrawEventType())
            ++redraws;
        // False lets the event travel on to the view, so counting a redraw does not swallow it.
        return false;
    }
    int redraws = 0;
};

// Fixture that scripts mouse input for commands that wait. A command asking for a point does not
// return to its caller until it is answered or cancelled, so a test queues its steps first and
// then starts the command. Each point request takes one step off the queue.
class ViewDisplay : public ::testing::Test {
protected:
    ViewDisplay()
    {
        m_window.frame().show();
        // The next step runs each time the view asks for a point.
        QObject::connect(&view(), &CLookwellView::commandStatesChanged, &view(), [this] {
            // The signal also comes for other changes, such as a layout switch, so the state is
            // checked before a step is spent. With an empty queue the request stays open, and the
            // test has to answer or cancel it itself.
            if (view().commandInput().state() != ViewCommandInput::PointRequest || m_steps.empty())
                return;
            // The zero timer puts the step off until the event loop runs again, by which time the
            // command is waiting for its point. Run directly, the click would arrive while the
            // signal is still being handled. The timer holds its own copy of the step, so the
            // queue can drop it at once.
            QTimer::singleShot(0, &view(), m_steps.front());
            m_steps.pop_front();
        });
    }

    void clickWhenAsked(const QPoint& at)
    {
        m_steps.push_back([this, at] { QTest::mouseClick(&view(), Qt::LeftButton, {}, at); });
    }
    // Queues a drag step. The release goes into the same step as the last move, because a step of
    // its own would run only if the view asked for one more point.
    void moveWhenAsked(const QPoint& to, Qt::MouseButtons held, bool thenRelease)
    {
        m_steps.push_back([this, to, held, thenRelease] {
            // In a move event no button changes state, so the button argument is NoButton and the
            // buttons held down go into the argument after it.
            QMouseEvent move(QEvent::MouseMove, to, Qt::NoButton, held, Qt::NoModifier);
            QCoreApplication::sendEvent(&view(), &move);
            if (thenRelease)
                QTest::mouseRelease(&view(), Qt::MiddleButton, {}, to);
        });
    }

    bool open(const std::string& fixture)
    {
        // Works on a copy in the test's folder, because zooming and switching layouts write into
        // the drawing. A second open in one test replaces the first copy.
        const QString path = QString::fromStdString(m_window.copy(fixture, "drawing.dxf"));
        return view().OpenDrawing(path, {}, true);
    }
    // The test drawing on the layout `switches` tabs after the model, with
    // view `active` of it active.
    void openOnView(int switches, std::size_t active)
    {
        // A failed ASSERT leaves only this helper, not the test that called it, so callers wrap
        // the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(open("view_layouts.dxf"));
        // The layout is switched first, since view indexes count within the layout shown: the
        // model has one view, the first sheet four and the second two.
        for (int switched = 0; switched < switches; ++switched)
            view().OnSwitchSpace();
        ASSERT_TRUE(device().setActiveView(active));
    }
    CLookwellView& view() { return m_window.view(); }
    // Needs an open drawing, because without one the device is null. The test of that state asks
    // view().device() for the pointer instead.
    DrawingDevice& device() { return *view().device(); }
    Database& drawing() { return *m_window.document().database(); }
    const kelto::drawkit::RenderView& activeView() { return device().view(device().activeView()); }
    std::string layoutName() { return drawing().layoutName(drawing().currentLayout()); }
    void wheel(const QPoint& at, int delta)
    {
        // Only the angle delta is filled in, and the pixel delta stays empty. Qt counts 120 units
        // for one notch of an ordinary wheel.
        QWheelEvent turn(at, view().mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&view(), &turn);
    }

    ViewerWindow m_window;
    std::deque<std::function<void()>> m_steps;
};

TEST_F(ViewDisplay, ZoomsInOutToExtentsAndToAWindow)
{
    ASSERT_TRUE(open("view_layouts.dxf"));
    const double extentsHeight = activeView().height;
    const QPointF extentsCenter = activeView().center;
    // With H as the extents height, zooming in gives H/2, and the two zooms out give H and then
    // 2H. Zooming to the extents has to come back to H and to the same centre, whatever was shown
    // before.
    view().runCommand(LookwellCommand::ZoomIn);
    EXPECT_NEAR(activeView().height, extentsHeight / 2, 1e-9 * extentsHeight);
    view().runCommand(LookwellCommand::ZoomOut);
    view().runCommand(LookwellCommand::ZoomOut);
    EXPECT_NEAR(activeView().height, extentsHeight * 2, 1e-9 * extentsHeight);
    view().runCommand(LookwellCommand::ZoomExtents);
    EXPECT_NEAR(activeView().height, extentsHeight, 1e-9 * extentsHeight);
    EXPECT_NEAR(activeView().center.x(), extentsCenter.x(), 1e-9 * extentsHeight);

    const QPoint corner(100, 100);
    const QPoint opposite(200, 160);
    // Taken before the command runs, because toWorld follows the current view and the same pixels
    // mean other points after the zoom. For these corners it is the world point under pixel (150,
    // 130).
    const QPointF middle = (device().toWorld(corner) + device().toWorld(opposite)) / 2;
    clickWhenAsked(corner);
    clickWhenAsked(opposite);
    view().runCommand(LookwellCommand::ZoomWindow);
    // An empty queue shows that the command asked for both corners, and the next check that it
    // left no request open.
    EXPECT_TRUE(m_steps.empty());
    EXPECT_FALSE(view().inputRequested());
    EXPECT_NEAR(activeView().center.x(), middle.x(), 1e-6 * extentsHeight);
    EXPECT_NEAR(activeView().center.y(), middle.y(), 1e-6 * extentsHeight);
    EXPECT_LT(activeView().height, extentsHeight / 2);
}

TEST_F(ViewDisplay, AWheelZoomKeepsThePointUnderTheCursorAndWritesOnlyAChangedView)
{
    ASSERT_TRUE(open("view_layouts.dxf"));
    // Created after the open, so that changes made while loading are not counted.
    ChangeCounter counter(drawing());
    const QPoint cursor(70, 90);
    // The world point under the cursor before the zoom. The same pixel has to map to it
    // afterwards, which a zoom about the centre of the view would not give.
    const QPointF under = device().toWorld(cursor);
    const double height = activeView().height;
    wheel(cursor, 120);
    EXPECT_LT(activeView().height, height);
    EXPECT_NEAR(device().toWorld(cursor).x(), under.x(), 1e-9 * height);
    EXPECT_NEAR(device().toWorld(cursor).y(), under.y(), 1e-9 * height);
    EXPECT_GT(counter.changes, 0) << "the zoomed view went into the drawing";
    // Counting starts again from zero, so the sync below is judged alone. The wheel has already
    // written this view, so there is nothing left to write.
    counter.changes = 0;
    view().syncActiveViewport();
    EXPECT_EQ(counter.changes, 0) << "an equal view is not written again";
}

TEST_F(ViewDisplay, AMiddleButtonDragPansTheViewAndItsReleaseEndsThePan)
{
    ASSERT_TRUE(open("view_layouts.dxf"));
    const QPoint from(100, 100);
    const QPoint to(140, 70);
    // Recorded before the drag, since the pan changes the mapping. When it ends, this point has to
    // lie under `to`, 40 pixels right of and 30 above where it was grabbed.
    const QPointF grabbed = device().toWorld(from);
    moveWhenAsked(from + QPoint(1, 1), Qt::MiddleButton, false);
    moveWhenAsked(to, Qt::MiddleButton, true);
    // Comes after both steps are queued, because the press itself starts the pan and returns only
    // when it is over. The moves and the release are played from inside this call.
    QTest::mousePress(&view(), Qt::MiddleButton, {}, from);
    EXPECT_TRUE(m_steps.empty());
    EXPECT_FALSE(view().inputRequested());
    EXPECT_NEAR(device().toWorld(to).x(), grabbed.x(), 1e-6 * activeView().height);
    EXPECT_NEAR(device().toWorld(to).y(), grabbed.y(), 1e-6 * activeView().height);
}

TEST_F(ViewDisplay, AWheelWithoutADrawingChangesNothing)
{
    ScriptedAnswerer answers;
    // An answer is at hand for a box that the failed open may show.
    answers.push([](QDialog& box) { box.accept(); return int(QDialog::Accepted); });
    EXPECT_EQ(view().OpenDrawingForBatch(QStringLiteral("/nonexistent/drawing.dxf"), {}, false),
              CLookwellView::FileNotFound);
    ASSERT_EQ(m_window.document().database(), nullptr);
    // There is neither a database nor a device at this point, so the wheel handler has to give up
    // before it uses either one.
    wheel(QPoint(50, 50), 120);
    EXPECT_EQ(view().device(), nullptr);
}

TEST_F(ViewDisplay, TwoPaintsGiveOneRedrawAndAZeroSizeIsIgnored)
{
    ASSERT_TRUE(open("view_layouts.dxf"));
    // Waits until the window has settled at its final size and then lets pending events run, so
    // that redraws left over from opening are gone before counting starts.
    ASSERT_TRUE(kelto::testing::waitUntil([this] { return view().grab().size() == view().size(); }));
    QCoreApplication::processEvents();
    RedrawCounter counter;
    view().installEventFilter(&counter);
    view().refreshDisplay();
    view().repaint();
    view().repaint();
    // The redraw is posted rather than done inside the paint, so it has to be delivered before the
    // count is read. One refresh and two repaints together may give only one.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.redraws, 1);
    view().removeEventFilter(&counter);

    const QRect before = device().deviceRect();
    // Each size has just one side of zero, so a check of the width alone or the height alone would
    // let one of them through. The events are sent directly, and the widget keeps its real size.
    for (const QSize size : {QSize(0, 300), QSize(300, 0)}) {
        QResizeEvent resize(size, view().size());
        QCoreApplication::sendEvent(&view(), &resize);
        EXPECT_EQ(device().deviceRect(), before);
    }
}

// The length of `borders` matters too: comparing whole vectors also fixes how many views the
// layout has.
struct BorderRow {
    const char* name;
    int switches;              // layouts switched from the model
    std::size_t active;        // the active view
    std::vector<bool> borders; // one per view
};

class ViewportBorders : public ViewDisplay, public ::testing::WithParamInterface<BorderRow> {};

TEST_P(ViewportBorders, ShowOnlyWhereTheyShould)
{
    const BorderRow& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(openOnView(row.switches, row.active));
    // openOnView sets the active view on the device directly, so the borders are worked out by an
    // explicit call before they are read.
    view().setViewportBorders();
    std::vector<bool> borders;
    for (std::size_t index = 0; index < device().viewCount(); ++index)
        borders.push_back(device().view(index).border.visible);
    EXPECT_EQ(borders, row.borders);
}

// On a sheet, view 0 is the paper and the viewports follow it. With view 2 of four active the
// result is {false, false, true, false}; with view 0 active no border shows.
INSTANTIATE_TEST_SUITE_P(Rows, ViewportBorders, ::testing::Values(
    BorderRow{"ModelHasOneViewWithoutBorder", 0, 0, {false}},
    BorderRow{"PaperActiveShowsNone", 1, 0, {false, false, false, false}},
    BorderRow{"SecondViewportActiveShowsOnlyIt", 1, 2, {false, false, true, false}},
    BorderRow{"OneViewportActive", 2, 1, {false, true}}), CaseName());

// View 0 is active after the double-click in both rows, so only overallViewActive tells a sheet's
// paper from the model.
struct RightDoubleClickRow {
    const char* name;
    int switches;           // layouts switched from the model
    std::size_t active;     // the active view before the double-click
    bool overallViewActive; // what the view records afterwards
};

class RightDoubleClick : public ViewDisplay, public ::testing::WithParamInterface<RightDoubleClickRow> {};

TEST_P(RightDoubleClick, OnASheetReturnsFromAViewportToThePaper)
{
    const RightDoubleClickRow& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(openOnView(row.switches, row.active));
    QTest::mouseDClick(&view(), Qt::RightButton, {}, QPoint(60, 60));
    EXPECT_EQ(device().activeView(), 0U);
    EXPECT_EQ(view().overallViewActive(), row.overallViewActive);
    view().setViewportBorders();
    for (std::size_t index = 0; index < device().viewCount(); ++index)
        EXPECT_FALSE(device().view(index).border.visible) << "view " << index;
}

INSTANTIATE_TEST_SUITE_P(Rows, RightDoubleClick, ::testing::Values(
    RightDoubleClickRow{"ViewportActiveOnASheet", 1, 2, true},
    RightDoubleClickRow{"ModelSpaceChangesNothing", 0, 0, false}), CaseName());

TEST_F(ViewDisplay, SwitchesModelToEachSheetAndBack)
{
    ASSERT_TRUE(open("view_layouts.dxf"));
    std::vector<std::string> names{layoutName()};
    ScriptedAnswerer answers;
    int changes = 0;
    QObject::connect(&view(), &CLookwellView::commandStatesChanged, [&changes] { ++changes; });
    // Three switches pass both sheets and wrap round to the model. After each one the device has
    // to show the layout that the drawing holds as current.
    for (int switched = 0; switched < 3; ++switched) {
        view().runCommand(LookwellCommand::SwitchSpace);
        names.push_back(layoutName());
        EXPECT_EQ(device().layout(), drawing().currentLayout());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Model", "P1", "P2", "Model"}));
    // A lower bound, since a switch may announce more than one change of state.
    EXPECT_GE(changes, 3);
    EXPECT_TRUE(answers.records().isEmpty()) << answers.records().value(0).texts.join("|").toStdString();
}

TEST_F(ViewDisplay, RefusesToSwitchWhileACommandWaits)
{
    ASSERT_TRUE(open("view_layouts.dxf"));
    ScriptedAnswerer answers;
    answers.push([](QDialog& box) { box.accept(); return int(QDialog::Accepted); });
    std::string during;
    // Set up before the command starts, because runCommand below returns only once the zoom has
    // ended. The timer fires while the zoom waits for its first corner.
    QTimer::singleShot(0, &view(), [this, &during] {
        view().runCommand(LookwellCommand::SwitchSpace);
        during = layoutName();
        // Ends the waiting zoom. The queue of steps is empty, so nothing else would answer it.
        view().cancelCommand();
    });
    view().runCommand(LookwellCommand::ZoomWindow);
    EXPECT_EQ(during, "Model");
    ASSERT_EQ(answers.records().size(), 1);
    EXPECT_TRUE(answers.records().at(0).texts.contains(QStringLiteral("命令正在执行，可通过ESC键退出当前命令执行。")));
}

TEST_F(ViewDisplay, AFailedSwitchIsUndone)
{
    ASSERT_TRUE(open("view_tab_gap.dxf"));
    view().OnSwitchSpace();
    ASSERT_EQ(layoutName(), "P1");
    // Taken after the first switch, which may itself change the drawing. Comparing the whole text
    // catches anything the failed switch leaves behind, not just a wrong current layout.
    const std::string before = drawing().writeText();
    ScriptedAnswerer answers;
    QString caption;
    answers.push([&caption](QDialog& box) {
        // The title is copied out while the box is still up, since the reference is meant for use
        // inside the answer only.
        caption = box.windowTitle();
        box.accept();
        return int(QDialog::Accepted);
    });
    view().OnSwitchSpace();
    EXPECT_EQ(answers.records().size(), 1);
    EXPECT_EQ(caption, QStringLiteral("Error Setting Layout..."));
    EXPECT_EQ(layoutName(), "P1");
    EXPECT_EQ(drawing().writeText(), before);
    ASSERT_NE(view().device(), nullptr) << "the sheet is still shown";
}

} // namespace
