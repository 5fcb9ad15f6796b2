// The progress of a drawing's read as the user sees it: the status text in
// the window's status bar with its percentage, shown again only when the
// percentage changes, and only for the window's own thread.
#include "ViewerWindow.h"

#include "shared/modal/testsupport/ScriptedAnswerer.h"
#include "testing/TableRow.h"
#include "viewer/host/ViewerProgressMeter.h"
#include "viewer/view/CLookwellView.h"

#include <QDialog>
#include <QSignalSpy>
#include <QStatusBar>

#include <gtest/gtest.h>

#include <thread>

namespace {

// A meter whose display texts are kept in order. The display holds a pointer to this object, so
// the record has to stay where it was made while the meter is in use.
struct MeterRecord {
    ViewerProgressMeter meter;
    std::vector<QString> shown;
    MeterRecord()
    {
        meter.setDisplay([this](const QString& text) { shown.push_back(text); });
    }
};

// Steps a meter to its middle and then stops it, to show that equal percentages are not repeated
// and that stopping fills the meter.
TEST(ViewerProgressMeter, ShowsEachPercentageOnceAndRunsFullWhenStopped)
{
    MeterRecord record;
    record.meter.start("Loading a.dwg");
    record.meter.setLimit(400);
    // With a limit of 400, four steps make one percent, so 200 steps reach 50 and the steps in
    // between add no text. That gives the opening text and 51 percentages, 0 to 50.
    for (int step = 0; step < 200; ++step)
        record.meter.meterProgress();
    EXPECT_EQ(record.meter.position(), 200);
    EXPECT_EQ(record.meter.lastPercentage(), 50);
    // The text, then 0% once (the first step), then each percentage up to 50.
    ASSERT_EQ(record.shown.size(), 52u);
    EXPECT_EQ(record.shown.front(), QStringLiteral("Loading a.dwg"));
    EXPECT_EQ(record.shown[1], QStringLiteral("Loading a.dwg 0%"));
    EXPECT_EQ(record.shown.back(), QStringLiteral("Loading a.dwg 50%"));
    // Stopping moves the position from 200 to the limit, so the last text is 100% even when the
    // work reported fewer steps than announced.
    record.meter.stop();
    EXPECT_EQ(record.meter.position(), 400);
    EXPECT_EQ(record.shown.back(), QStringLiteral("Loading a.dwg 100%"));
}

// A limit of 0 is raised to 1, which keeps the percentage defined. The first step then reaches the
// limit and the second leaves the position at 1.
TEST(ViewerProgressMeter, ALimitOfNothingCountsAsOneAndStepsStopAtTheLimit)
{
    MeterRecord record;
    record.meter.setLimit(0);
    EXPECT_EQ(record.meter.limit(), 1);
    record.meter.meterProgress();
    record.meter.meterProgress();
    EXPECT_EQ(record.meter.position(), 1);
    // No status text was set, so what is left is the blank that parts the text from the
    // percentage.
    EXPECT_EQ(record.shown.back(), QStringLiteral(" 100%"));
}

// A new text resets the position and the last percentage but keeps the limit. The -1 lies outside
// 0 to 100, so whichever percentage comes next counts as a change.
TEST(ViewerProgressMeter, ANewStatusTextStartsTheMeterAgain)
{
    MeterRecord record;
    record.meter.setLimit(10);
    record.meter.meterProgress();
    record.meter.setStatusText(QStringLiteral("Printing"));
    EXPECT_EQ(record.meter.position(), 0);
    EXPECT_EQ(record.meter.lastPercentage(), -1);
    EXPECT_EQ(record.meter.limit(), 10);
    record.meter.meterProgress();
    // One step of the kept limit of 10 is 10%; without the reset it would be the second step and
    // show 20%.
    EXPECT_EQ(record.shown.back(), QStringLiteral("Printing 10%"));
}

TEST(ViewerHostProgress, OnlyTheWindowsThreadGetsTheMeter)
{
    ViewerWindow window;
    EXPECT_NE(window.state().hostServices().progressMeter(), nullptr);
    // Starts out as the non-null meter of this thread, so a null afterwards must have been written
    // by the other thread. The join before the check makes that write visible here.
    kelto::drawkit::ProgressMeter* fromAnother = window.state().hostServices().progressMeter();
    std::thread other([&] { fromAnother = window.state().hostServices().progressMeter(); });
    other.join();
    EXPECT_EQ(fromAnother, nullptr);
}

using kelto::testing::operator<<;

// A null fixture stands for a file of plain text that cannot be read as a drawing.
struct MeteredOpenRow {
    const char* name;
    const char* fixture;
    bool opened;
};

class OpenProgress : public ::testing::TestWithParam<MeteredOpenRow> {};

// Both rows name their file plan.dxf, so the same status texts are expected whether the read
// succeeds or fails.
TEST_P(OpenProgress, TheStatusBarShowsTheReadUpToItsEnd)
{
    const MeteredOpenRow& row = GetParam();
    ViewerWindow window;
    const std::string path = row.fixture ? window.copy(row.fixture, "plan.dxf")
                                         : window.folder().write("plan.dxf", "this is no drawing\n");
    // The spy must exist before the open, or the first messages would be missed.
    QSignalSpy shown(window.frame().statusBar(), &QStatusBar::messageChanged);
    ScriptedAnswerer answers;
    // A failed open shows one box that has to be answered; a good one shows none. The pending
    // count of 0 after the open proves that the queued answer was used.
    if (!row.opened)
        answers.push([](QDialog& box) { box.accept(); return int(QDialog::Accepted); });
    EXPECT_EQ(window.view().OpenDrawing(QString::fromStdString(path), {}, true), row.opened);
    EXPECT_EQ(answers.pending(), 0);

    ASSERT_GE(shown.size(), 2);
    EXPECT_EQ(shown.first().at(0).toString(), QStringLiteral("Loading plan.dxf"));
    // Starts below 0 so that a first message of 0% passes the strict comparison in the loop.
    int percentage = -1;
    for (int index = 1; index < shown.size(); ++index) {
        const QString text = shown.at(index).at(0).toString();
        ASSERT_TRUE(text.startsWith(QStringLiteral("Loading plan.dxf ")) && text.endsWith('%')) << text.toStdString();
        // "Loading plan.dxf " is 17 characters long, and the last character is the percent sign:
        // "Loading plan.dxf 42%" gives 42.
        const int next = text.mid(17).chopped(1).toInt();
        // Strictly greater, so a percentage shown twice fails as well as one that goes back.
        EXPECT_GT(next, percentage) << text.toStdString();
        percentage = next;
    }
    // The meter ends full even for the file that could not be read.
    EXPECT_EQ(window.frame().statusBar()->currentMessage(), QStringLiteral("Loading plan.dxf 100%"));
}

INSTANTIATE_TEST_SUITE_P(Drawings, OpenProgress,
                         ::testing::Values(MeteredOpenRow{"ADrawing", "view_layouts.dxf", true},
                                           MeteredOpenRow{"NotADrawing", nullptr, false}),
                         kelto::testing::CaseName());

} // namespace
