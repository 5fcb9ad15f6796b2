// Glancer's dialog with a recording control: the order in which the options
// reach the control, the close handling, and the result file.
#include "GlancerSession.h"

#include "testing/TableRow.h"
#include "testing/TempDir.h"
#include "testing/WaitUntil.h"
#include "testsupport/ScriptedAnswerer.h"
#include "platform/viewerctl/ViewerControlFactory.h"
#include "viewhost/CGlancerDlg.h"

#include <QAction>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using kelto::viewerctl::ViewerControl;

// One command line and what must follow from it: the control's calls in order, the application's
// status right after the start, and the message boxes shown.
struct PushRow {
    const char* name;
    QStringList options;
    // "%1" stands for the drawing.
    QStringList calls;
    // Taken before any close, so it shows what the options alone decided: 2 is the starting value,
    // 4 a refused page size.
    std::int32_t status;
    QStringList boxes;
};
using kelto::testing::operator<<;

class GlancerPush : public ::testing::TestWithParam<PushRow> {};

TEST_P(GlancerPush, PassesTheOptionsInOrder)
{
    const PushRow& row = GetParam();
    GlancerSession session;
    ASSERT_TRUE(session.start(row.options));
    QStringList expected;
    // Only texts with a "%1" go through arg(), which would print a warning for a text without a
    // place marker.
    for (const QString& call : row.calls)
        expected.append(call.contains("%1") ? call.arg(QString::fromStdString(session.drawing())) : call);
    EXPECT_EQ(session.script().calls, expected);
    EXPECT_EQ(session.app().resultStatus(), row.status);
    // A box's caption is the program's name.
    ASSERT_EQ(session.boxes().size(), row.boxes.size());
    // The size check above ends the test on a mismatch, so at() stays within the list.
    for (int index = 0; index < row.boxes.size(); ++index)
        EXPECT_TRUE(session.boxes().at(index).endsWith(": " + row.boxes.at(index))) << session.boxes().at(index).toStdString();
}

// A markup file replaces OpenDrawing by OpenDrawingWithMarkup. The date is passed only when given,
// the print count only with printing on: "-PRINTCOUNT 5" with "-ENABLEPRINT 0" leaves no
// SetPrintCount, while printing without a count passes 1. "A3 - h" is split at the dash and
// trimmed, its case kept, giving SetPageSize(A3, h). Orientation X sets status 4 even with
// printing off, and the sign configuration, which otherwise comes last, is not passed at all.
INSTANTIATE_TEST_SUITE_P(
    Rows, GlancerPush,
    ::testing::Values(
        PushRow{"DrawingAlone",
                {},
                {"OpenDrawing(%1)", "SetMode(0)", "EnableMarkup(0)", "EnableEdit(0)", "EnablePrint(0)", "SetSignConfig()"},
                2,
                {}},
        PushRow{"MarkupFileDateAndPrint",
                {"-MARKUPFILE", "/d/a.mkp", "-NODE", "设计", "-PERSON", "张三", "-MODE", "1", "-ENABLEMARKUP", "1",
                 "-DATE", "20240315", "-ENABLEPRINT", "1", "-PRINTCOUNT", "3", "-SIGNCFG", "/d/dwgui.xml"},
                {"OpenDrawingWithMarkup(%1, /d/a.mkp, 设计, 张三)", "SetMode(1)", "EnableMarkup(1)", "EnableEdit(0)",
                 "SetDate(20240315)", "EnablePrint(1)", "SetPrintCount(3)", "SetSignConfig(/d/dwgui.xml)"},
                2,
                {}},
        PushRow{"PrintOffPassesNoCount",
                {"-ENABLEPRINT", "0", "-PRINTCOUNT", "5"},
                {"OpenDrawing(%1)", "SetMode(0)", "EnableMarkup(0)", "EnableEdit(0)", "EnablePrint(0)", "SetSignConfig()"},
                2,
                {}},
        PushRow{"PageSize",
                {"-ENABLEPRINT", "1", "-PAGESIZE", "A3 - h"},
                {"OpenDrawing(%1)", "SetMode(0)", "EnableMarkup(0)", "EnableEdit(0)", "EnablePrint(1)",
                 "SetPrintCount(1)", "SetPageSize(A3, h)", "SetSignConfig()"},
                2,
                {}},
        PushRow{"OrientationXStopsBeforeTheSignConfiguration",
                {"-PAGESIZE", "A4-X", "-SIGNCFG", "/d/dwgui.xml"},
                {"OpenDrawing(%1)", "SetMode(0)", "EnableMarkup(0)", "EnableEdit(0)", "EnablePrint(0)"},
                4,
                {"Invalid parameters for automatic printing,please reset it."}}),
    kelto::testing::CaseName());

// The status is fetched before the control is asked for leave, and OnHostClose() comes only after
// that leave. Status 1 then turns into the word "NotFoundNode".
TEST(GlancerDialog, ClosingFetchesTheStatusAsksTheControlAndWritesTheWord)
{
    GlancerSession session;
    session.script().resultStatus = 1;
    ASSERT_TRUE(session.start());
    // Drops the calls made during the start, so that the list holds those of the close alone.
    session.script().calls.clear();
    ASSERT_TRUE(session.close());
    EXPECT_EQ(session.script().calls, (QStringList{"GetResultStatus()", "CanClose()", "OnHostClose()"}));
    EXPECT_EQ(kelto::testing::readFile(session.resultFile()), "NotFoundNode");
}

// Two attempts to close: the first is refused but has already fetched the status, the second
// fetches it again and goes through.
TEST(GlancerDialog, ACanCloseVetoKeepsTheWindowAndTheFetchedStatus)
{
    GlancerSession session;
    session.script().canClose = false;
    session.script().resultStatus = 0;
    ASSERT_TRUE(session.start({"-PAGESIZE", "A4-X"}));
    // The refused orientation set this 4; the control's own 0 replaces it during the refused
    // close.
    ASSERT_EQ(session.app().resultStatus(), 4);
    EXPECT_FALSE(session.close());
    EXPECT_TRUE(session.app().dialog()->isVisible());
    EXPECT_EQ(session.app().resultStatus(), 0) << "what the control did since replaces what the options decided";
    EXPECT_FALSE(session.script().calls.contains("OnHostClose()"));
    // The word is written only by a close that succeeds, so a refused one must leave no file
    // behind.
    EXPECT_FALSE(fs::exists(session.resultFile()));

    session.script().canClose = true;
    // Another value than the first fetch gave, so the word proves that the second close asked anew
    // and did not reuse the 0.
    session.script().resultStatus = 4;
    ASSERT_TRUE(session.close());
    EXPECT_EQ(kelto::testing::readFile(session.resultFile()), "INVAL_PARAM_4_PRNT");
}

// The control steers this through hostMessage: 0 forbids closing, 1 allows it again, and other
// numbers such as 7 change nothing.
TEST(GlancerDialog, ClosingIsBlockedAfterMessage0AndAllowedAfter1)
{
    GlancerSession session;
    ASSERT_TRUE(session.start());
    CGlancerDlg* dialog = session.app().dialog();
    ViewerControl* control = dialog->control();
    // Kept for comparison, because changing a widget's window flags in Qt can hide it or give it a
    // new native window, and the control lives inside this one.
    const WId window = dialog->winId();
    emit control->hostMessage(0);
    EXPECT_TRUE(dialog->closeForbidden());
    EXPECT_EQ(dialog->winId(), window) << "the window is not created anew";
    EXPECT_TRUE(dialog->isVisible());
    session.script().calls.clear();
    EXPECT_FALSE(session.close());
    // While closing is forbidden the control is not even asked: neither GetResultStatus() nor
    // CanClose() is called.
    EXPECT_TRUE(session.script().calls.isEmpty()) << session.script().calls.join(' ').toStdString();

    emit control->hostMessage(7);
    EXPECT_TRUE(dialog->closeForbidden());
    emit control->hostMessage(1);
    EXPECT_FALSE(dialog->closeForbidden());
    EXPECT_EQ(dialog->winId(), window);
    EXPECT_TRUE(session.close());
    EXPECT_EQ(kelto::testing::readFile(session.resultFile()), "true");
}

// A failed SetMode does not stop the later calls, as SetSignConfig() shows, but it is remembered.
// At the close it outweighs the control's status 0, which alone would give "true".
TEST(GlancerDialog, AFailingMemberCallMakesTheResultFalse)
{
    GlancerSession session;
    session.script().failing = {ViewerControl::SetModeId};
    session.script().resultStatus = 0;
    ASSERT_TRUE(session.start());
    EXPECT_TRUE(session.script().calls.contains("SetSignConfig()"));
    EXPECT_TRUE(session.app().dialog()->controlFailed());
    ASSERT_TRUE(session.close());
    EXPECT_EQ(kelto::testing::readFile(session.resultFile()), "false");
}

// A CanClose call that fails is not taken as a veto; otherwise a broken control could keep the
// window open for good.
TEST(GlancerDialog, AFailingCloseCheckStillClosesWithFalse)
{
    GlancerSession session;
    session.script().failing = {ViewerControl::CanCloseId};
    ASSERT_TRUE(session.start());
    ASSERT_TRUE(session.close());
    EXPECT_EQ(kelto::testing::readFile(session.resultFile()), "false");
}

// The start fails without a control, yet the caller still finds a result file.
TEST(GlancerDialog, WithNothingRegisteredGlancerEndsWithFalse)
{
    GlancerSession session;
    kelto::viewerctl::ViewerControlFactory::unregisterClass(kelto::viewerctl::kLookwellClassId);
    EXPECT_FALSE(session.start());
    EXPECT_EQ(kelto::testing::readFile(session.resultFile()), "false");
}

TEST(GlancerDialog, TheControlFillsTheClientAreaLessThreeOnEachSide)
{
    GlancerSession session;
    ASSERT_TRUE(session.start());
    CGlancerDlg* dialog = session.app().dialog();
    dialog->resize(800, 600);
    // 800 - 2 * 3 = 794 and 600 - 2 * 3 = 594, placed at (3, 3). The wait allows for a resize that
    // is delivered through the event loop.
    EXPECT_TRUE(kelto::testing::waitUntil([dialog] { return dialog->control()->geometry() == QRect(3, 3, 794, 594); }));
    EXPECT_EQ(dialog->windowTitle(), "Lookwell");
}

// A QDialog by default closes on Escape and presses its default button on Enter. The keys go to
// the control as well, since a key a child widget ignores travels up to the dialog.
TEST(GlancerDialog, EnterAndEscapeAreSwallowed)
{
    GlancerSession session;
    ASSERT_TRUE(session.start());
    CGlancerDlg* dialog = session.app().dialog();
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        QTest::keyClick(dialog, key);
        QTest::keyClick(dialog->control(), key);
        EXPECT_TRUE(dialog->isVisible()) << key;
    }
    EXPECT_FALSE(fs::exists(session.resultFile()));
}

TEST(GlancerDialog, TheContextMenuOpensTheAboutBox)
{
    GlancerSession session;
    ASSERT_TRUE(session.start());
    CGlancerDlg* dialog = session.app().dialog();
    // With this policy Qt builds the menu from the widget's actions, so triggering the action
    // below stands for choosing the entry.
    EXPECT_EQ(dialog->contextMenuPolicy(), Qt::ActionsContextMenu);
    ASSERT_TRUE(dialog->actions().contains(dialog->aboutAction()));
    EXPECT_EQ(dialog->aboutAction()->text(), "About Lookwell(&A)...");
    ScriptedAnswerer answers;
    // Queued before the trigger, because a modal box would hold up the test until something
    // answers it.
    answers.push(ScriptedAnswerer::click("okButton"));
    dialog->aboutAction()->trigger();
    ASSERT_EQ(answers.records().size(), 1);
    EXPECT_EQ(answers.records().at(0).dialogClass, "CAboutDlg");
    EXPECT_TRUE(answers.records().at(0).texts.contains("Lookwell ,Version 7.6 "));
}

// A status and the exact content of the result file it leads to.
struct WordRow {
    const char* name;
    std::int32_t status;
    const char* word;  // null: no file
};
using kelto::testing::operator<<;

class GlancerResultWord : public ::testing::TestWithParam<WordRow> {};

// Calls writeResultFile() directly, with no dialog or control. ".txt" is added to the whole name,
// so "a b.dwg" gives "a b.dwg.txt", and the blank in the name is kept.
TEST_P(GlancerResultWord, IsWrittenByteExact)
{
    const WordRow& row = GetParam();
    kelto::testing::TempDir folder;
    const std::string paper = folder.file("a b.dwg");
    EXPECT_EQ(CGlancerApp::writeResultFile(row.status, QString::fromStdString(paper)), row.word != nullptr);
    if (!row.word) {
        // The whole folder is checked, so a file under some other name would be noticed too.
        EXPECT_TRUE(fs::is_empty(folder.path()));
        return;
    }
    EXPECT_EQ(kelto::testing::readFile(paper + ".txt"), row.word);
}

// Only 0, 1 and 4 have words of their own. Other values, known or not, become "false", except -1,
// which writes nothing and makes the call return false.
INSTANTIATE_TEST_SUITE_P(Rows, GlancerResultWord,
                         ::testing::Values(WordRow{"MinusOneWritesNothing", -1, nullptr}, WordRow{"Zero", 0, "true"},
                                           WordRow{"One", 1, "NotFoundNode"}, WordRow{"TheInitialTwo", 2, "false"},
                                           WordRow{"Three", 3, "false"}, WordRow{"Four", 4, "INVAL_PARAM_4_PRNT"},
                                           WordRow{"AnyOther", 105, "false"}),
                         kelto::testing::CaseName());

} // namespace
