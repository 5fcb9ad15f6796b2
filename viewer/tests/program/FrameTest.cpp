// The main frame: its toolbar, the print buttons the caller switches, and
// its close while a command runs or the drawing holds changes.
#include "ViewerWindow.h"

#include "shared/modal/testsupport/ScriptedAnswerer.h"
#include "testing/TableRow.h"
#include "testing/WaitUntil.h"
#include "viewer/app/CLookwellBar.h"
#include "viewer/view/CLookwellDoc.h"
#include "viewer/view/CLookwellView.h"

#include <QAction>
#include <QMessageBox>
#include <QShortcut>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <vector>

namespace {

using kelto::testing::CaseName;
using kelto::testing::waitUntil;

// Drives the main frame as its caller and user would and reads the result from the toolbar, the
// view and the document. The toolbar tests compare commands, tips and visibility, and give the bar
// a target of their own to see when it asks and what it runs. The close tests start a command that
// waits for a point or mark the drawing as modified, then close the frame. A waiting command
// blocks its caller in an event loop, so the close is queued on a timer before the command starts.
std::vector<int> commandIds(const CLookwellBar& bar)
{
    std::vector<int> ids;
    for (int index = 0; index < bar.buttonCount(); ++index)
        ids.push_back(bar.commandIdAt(index));
    return ids;
}

bool shownOnScreen(const CLookwellBar& bar, int index)
{
    // An action may have no widget on the bar, hence the null check. A widget also counts as
    // invisible while its window is hidden, so the frame must be shown before this is asked.
    const QWidget* button = bar.widgetForAction(bar.buttonAt(index));
    return button && button->isVisible();
}

TEST(LookwellBar, HoldsTheCommandsInTheirOrderWithTheirTips)
{
    ViewerWindow window;
    const CLookwellBar& bar = window.frame().toolBar();
    // Places count from zero in this list and the entries with id 0 take one too: 211 is at place
    // 4 and 32782 at place 23, as used below.
    EXPECT_EQ(commandIds(bar), (std::vector<int>{57601, 32798, 32799, 32814, 211,   32809, 32813, 32811, 32772,
                                                 32774, 0,     57607, 57609, 32777, 0,     32780, 32783, 32788,
                                                 32785, 32787, 32786, 32797, 32781, 32782, 32789, 32804}));
    EXPECT_EQ(bar.buttonAt(2)->statusTip(), QStringLiteral("显示/不显示审签过程信息。"));
    EXPECT_EQ(bar.buttonAt(2)->toolTip(), QStringLiteral("显示/不显示圈阅过程信息"));
    EXPECT_EQ(bar.buttonAt(6)->toolTip(), QStringLiteral("最合适显示"));
    EXPECT_EQ(bar.buttonAt(23)->toolTip(), QString()) << "32782 has no string";
    EXPECT_EQ(bar.iconSize(), QSize(18, 18));
    // A missing picture gives a null image, which counts as all grey, so one coloured pixel proves
    // that something was drawn.
    EXPECT_FALSE(bar.buttonAt(4)->icon().pixmap(18, 18).toImage().allGray()) << "a drawn picture";
}

TEST(LookwellBar, OpenIsNeverShown)
{
    ViewerWindow window;
    window.frame().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window.frame()));
    // On, off and on again, so that neither change of the print flag brings the button up.
    for (const std::int16_t print : {1, 0, 1}) {
        window.proxy().EnablePrint(print);
        EXPECT_FALSE(window.frame().toolBar().buttonVisible(CLookwellBar::OpenButton));
        EXPECT_FALSE(shownOnScreen(window.frame().toolBar(), CLookwellBar::OpenButton));
    }
}

struct PrintRow {
    const char* name;
    // Sent one after the other, and the last one decides the buttons. The list must not be empty,
    // since its last entry is read.
    std::vector<std::int16_t> flags;
    bool buttons;
    bool separator;
};
using kelto::testing::operator<<;

class PrintButtons : public ::testing::TestWithParam<PrintRow> {};

TEST_P(PrintButtons, FollowTheCallersFlag)
{
    const PrintRow& row = GetParam();
    ViewerWindow window;
    window.frame().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window.frame()));
    for (const std::int16_t flag : row.flags)
        window.proxy().EnablePrint(flag);
    const CLookwellBar& bar = window.frame().toolBar();
    // The bar lays its buttons out again when it next handles its events.
    for (const int place : {CLookwellBar::PrintButton, CLookwellBar::PrintPreviewButton, CLookwellBar::PageSetupButton})
        EXPECT_TRUE(waitUntil([&] { return shownOnScreen(bar, place) == row.buttons; }, std::chrono::seconds(2)))
            << "place " << place;
    // Switching off hides the separator and switching on does not bring it back: after 0 and then
    // 1 the three buttons are shown again without it.
    EXPECT_EQ(bar.buttonVisible(CLookwellBar::PrintSeparator), row.separator);
    // The frame answers 0 or 1, while the view keeps the flag as it was given.
    EXPECT_EQ(window.frame().printButtonsShown(), std::uint32_t(row.flags.back() != 0));
    EXPECT_EQ(window.view().printEnabled(), row.flags.back());
}

INSTANTIATE_TEST_SUITE_P(Rows, PrintButtons, ::testing::Values(
    PrintRow{"On", {1}, true, true},
    PrintRow{"Off", {0}, false, false},
    PrintRow{"OnAgainLeavesTheSeparatorHidden", {0, 1}, true, false}),
    CaseName());

TEST(LookwellBar, AsksItsTargetAndRunsOnlyEnabledCommands)
{
    ViewerWindow window;
    CLookwellBar& bar = window.frame().toolBar();
    std::vector<int> ran;
    bool zoomInEnabled = true;
    // The first function says whether a command is enabled, the second runs it. Setting them
    // brings the buttons up to date at once, which the next two checks rely on.
    bar.setTarget([&](int id) { return id == 211 && zoomInEnabled; }, [&](int id) { ran.push_back(id); });
    EXPECT_TRUE(bar.buttonAt(4)->isEnabled());
    EXPECT_FALSE(bar.buttonAt(5)->isEnabled());
    bar.buttonAt(4)->trigger();
    // Triggering a disabled action does nothing, so 32809 never reaches the second function.
    bar.buttonAt(5)->trigger();
    EXPECT_EQ(ran, std::vector<int>{211});
    zoomInEnabled = false;
    // A button keeps the last answer it got; a change in the target shows only after refreshStates
    // has asked again.
    EXPECT_TRUE(bar.buttonAt(4)->isEnabled()) << "until the target tells";
    bar.refreshStates();
    EXPECT_FALSE(bar.buttonAt(4)->isEnabled());
}

TEST(LookwellFrame, BindsNoApplicationKeys)
{
    ViewerWindow window;
    EXPECT_TRUE(window.frame().findChildren<QShortcut*>().isEmpty());
    // The search goes down through all children, so the actions of the toolbar are covered as
    // well.
    for (const QAction* action : window.frame().findChildren<QAction*>())
        EXPECT_TRUE(action->shortcuts().isEmpty()) << action->text().toStdString();
}

// A command of the kit that waits for a point: the window corner of ZOOM.
void startPointRequest(CLookwellDoc& document)
{
    document.ExecuteCommand(QStringLiteral("zoom w "), true);
}

TEST(LookwellFrame, ACloseDuringACommandCancelsItAndClosesOnceItEnded)
{
    ViewerWindow window;
    ASSERT_TRUE(window.proxy().OpenDrawing(QString::fromStdString(window.copy("writeback.dxf", "sheet.dwg"))));
    window.frame().show();
    int closes = 0;
    bool commandRanAtClose = true;
    window.frame().setCloseHandler([&] {
        ++closes;
        commandRanAtClose = window.document().commandRunning();
    });
    int requestSeen = -1;
    // The call that starts the command returns only when the command has ended. The timer
    // therefore has to be set first and fires while the command waits for its point.
    QTimer::singleShot(0, &window.frame(), [&] {
        requestSeen = window.view().commandInput().state();
        window.frame().close();
    });
    startPointRequest(window.document());
    EXPECT_EQ(requestSeen, ViewCommandInput::PointRequest);
    // The close cancelled the command but was itself put off, so the handler has not run when the
    // command returns.
    EXPECT_EQ(closes, 0) << "the command was still on its way out";
    // The postponed close needs the event loop to turn once more.
    ASSERT_TRUE(waitUntil([&] { return closes == 1; }));
    EXPECT_FALSE(commandRanAtClose);
    EXPECT_FALSE(window.frame().isVisible());
}

struct SaveRow {
    const char* name;
    QMessageBox::StandardButton answer;
    bool closed;
};

class SaveQuestion : public ::testing::TestWithParam<SaveRow> {};

TEST_P(SaveQuestion, AnswersTheClose)
{
    const SaveRow& row = GetParam();
    ViewerWindow window;
    const std::string drawing = window.copy("writeback.dxf", "sheet.dwg");
    ASSERT_TRUE(window.proxy().OpenDrawing(QString::fromStdString(drawing)));
    window.frame().show();
    // The flag alone brings up the question; the drawing needs no real change.
    window.document().SetModifiedFlag(true);
    ScriptedAnswerer answers;
    const QMessageBox::StandardButton answer = row.answer;
    // The answer is queued before the close, because the close does not return until the question
    // is answered. The button's number serves as the result of the box.
    answers.push([answer](QDialog&) { return int(answer); });
    window.frame().close();
    ASSERT_EQ(answers.records().size(), 1);
    EXPECT_TRUE(answers.records()[0].texts.contains(QStringLiteral("Save changes to sheet.dwg?")))
        << answers.records()[0].texts.join('|').toStdString();
    EXPECT_EQ(!window.frame().isVisible(), row.closed);
    // No closes the window and leaves the flag set, and so does Cancel with the window kept open.
    // Only after Yes is the drawing unmodified.
    EXPECT_EQ(window.document().IsModified(), row.answer != QMessageBox::Yes) << "only Yes saves";
}

INSTANTIATE_TEST_SUITE_P(Rows, SaveQuestion, ::testing::Values(
    SaveRow{"CancelKeepsTheWindow", QMessageBox::Cancel, false},
    SaveRow{"NoCloses", QMessageBox::No, true},
    SaveRow{"YesSavesAndCloses", QMessageBox::Yes, true}),
    CaseName());

TEST(LookwellFrame, AnUnattendedCloseAsksNothingAndEndsTheCommand)
{
    ViewerWindow window;
    ASSERT_TRUE(window.proxy().OpenDrawing(QString::fromStdString(window.copy("writeback.dxf", "sheet.dwg"))));
    window.frame().show();
    // With this flag an ordinary close would ask about saving, so the empty list of records at the
    // end has a meaning.
    window.document().SetModifiedFlag(true);
    ScriptedAnswerer answers;
    int closes = 0;
    window.frame().setCloseHandler([&] { ++closes; });
    // Fires while the command below is waiting, as in the attended close above.
    QTimer::singleShot(0, &window.frame(), [&] { window.frame().closeUnattended(); });
    startPointRequest(window.document());
    ASSERT_TRUE(waitUntil([&] { return closes == 1; }));
    EXPECT_TRUE(answers.records().isEmpty());
}

} // namespace
