// The view's command table: which command is enabled in which state of the
// view, and that a disabled command does nothing whichever way it comes.
#include "ViewerWindow.h"

#include "shared/modal/testsupport/ScriptedAnswerer.h"
#include "testing/TableRow.h"
#include "viewer/app/LookwellCommand.h"
#include "viewer/view/CLookwellView.h"

#include <QDialog>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

using kelto::testing::CaseName;
using kelto::testing::operator<<;
using namespace LookwellCommand;

// Every command of the toolbar, in its order, and the view's other ids.
const int kEveryCommand[] = {FileOpen,         SwitchSpace,  ShowApprovalInfo, ZoomWindow,     ZoomIn,
                             ZoomOut,          ZoomExtents,  Pan,              ZoomDynamic,    Undo,
                             FilePrint,        FilePrintPreview, PageSetup,    MarkupLine,     MarkupFreehand,
                             MarkupCircle,     MarkupAddText, MarkupEditText,  MarkupDelete,   MarkupColor,
                             SaveMarkup,       LoadMarkup,   Signature,        PdfPreview,     FilePrintDirect,
                             RenderWireframe,  RenderShaded};

// The groups below follow the conditions that enable a command, and a row's expected set is the
// union of the groups whose conditions it meets. These need nothing, not even a drawing.
const std::set<int> kAlways = {FileOpen, SwitchSpace, ShowApprovalInfo, PdfPreview, RenderWireframe, RenderShaded};
// Need an open drawing and no flag.
const std::set<int> kDrawing = {ZoomWindow, ZoomIn, ZoomOut, ZoomExtents, Pan, ZoomDynamic, Undo, LoadMarkup};
// Need an open drawing and the print flag together: the flag without a drawing enables none of
// them.
const std::set<int> kPrinting = {FilePrint, FilePrintDirect, FilePrintPreview, PageSetup};
// Need an open drawing with its markup active.
const std::set<int> kMarkupDrawing = {MarkupLine, MarkupFreehand, MarkupCircle, MarkupAddText, MarkupColor, SaveMarkup};
// Need editing enabled on top of active markup, as they change markup that is already there.
const std::set<int> kMarkupEditing = {MarkupEditText, MarkupDelete};

// Unites the groups; an id that is in two of them is kept once. A single command can be given as a
// set of one, such as {Signature}.
std::set<int> joined(std::initializer_list<std::set<int>> groups)
{
    std::set<int> all;
    for (const auto& group : groups)
        all.insert(group.begin(), group.end());
    return all;
}

// A state of the view, reached by opening a drawing or not and then running setUp, with the
// commands expected to be enabled in it.
struct StateRow {
    const char* name;
    bool openDrawing;
    std::function<void(CLookwellView&)> setUp;
    std::set<int> enabled;
};

// The window is a member of the fixture, so each row gets a new one and no flag carries over from
// the row before.
class CommandStates : public ::testing::TestWithParam<StateRow> {
protected:
    ViewerWindow m_window;
};

// Compares in both directions: a command missing from the row's set must be disabled, just as one
// in it must be enabled.
TEST_P(CommandStates, EnableEachCommandOfTheState)
{
    const StateRow& row = GetParam();
    CLookwellView& view = m_window.view();
    if (row.openDrawing) {
        ASSERT_EQ(view.OpenDrawingForBatch(QString::fromStdString(m_window.copy("writeback.dxf", "sheet.dxf")), {}, false),
                  CLookwellView::Opened);
    }
    // Runs after the open, because rows such as DrawingClosed and those with markup act on an open
    // drawing.
    row.setUp(view);
    for (const int id : kEveryCommand)
        EXPECT_EQ(view.isCommandEnabled(id), row.enabled.count(id) != 0) << "command " << id;
    EXPECT_FALSE(view.isCommandEnabled(12345)) << "an id the view does not know";
}

// The row EditWithoutMarkupIsRefused expects the same set as a plain open drawing: the edit flag
// is not taken while markup is inactive, so it enables nothing.
INSTANTIATE_TEST_SUITE_P(Rows, CommandStates, ::testing::Values(
    StateRow{"NoDrawing", false, [](CLookwellView&) {}, kAlways},
    StateRow{"NoDrawingPrintEnabled", false, [](CLookwellView& view) { view.setPrintEnabled(1); }, kAlways},
    StateRow{"EditWithoutMarkupIsRefused", true, [](CLookwellView& view) { view.setEditEnabled(true); },
             joined({kAlways, kDrawing})},
    StateRow{"DrawingPrintEnabled", true, [](CLookwellView& view) { view.setPrintEnabled(1); },
             joined({kAlways, kDrawing, kPrinting})},
    StateRow{"MarkupShown", true, [](CLookwellView& view) { view.setMarkupVisible(true); },
             joined({kAlways, kDrawing, {ShowMarkup}, kMarkupDrawing})},
    StateRow{"MarkupShownAndEditable", true,
             [](CLookwellView& view) {
                 // Markup has to come first, since the edit flag is taken only while markup is
                 // active.
                 view.setMarkupVisible(true);
                 view.setEditEnabled(true);
             },
             joined({kAlways, kDrawing, {ShowMarkup}, kMarkupDrawing, kMarkupEditing})},
    StateRow{"MarkupSaved", true,
             [](CLookwellView& view) {
                 view.setMarkupVisible(true);
                 // A saved markup adds the signature to what active markup allows.
                 view.setMarkupSaved(true);
             },
             joined({kAlways, kDrawing, {ShowMarkup}, kMarkupDrawing, {Signature}})},
    StateRow{"MarkupAvailableNotActive", true,
             [](CLookwellView& view) {
                 view.setMarkupVisible(true);
                 // Switches the markup just made visible to inactive. The drawing commands for
                 // markup go, while ShowMarkup stays enabled so that it can be switched on again.
                 view.OnShowMarkup();
             },
             joined({kAlways, kDrawing, {ShowMarkup}})},
    StateRow{"DrawingClosed", true,
             [](CLookwellView& view) {
                 view.setPrintEnabled(1);
                 // Closing takes away the printing commands along with the drawing's, although the
                 // print flag was set to 1 just before.
                 view.OnClose();
             },
             kAlways}), CaseName());

// Checks that the view signals changes of its command states, and that a handler runs only while
// its command is enabled.
TEST(CommandTable, TellsEveryChangeOfTheFlagsAndRunsOnlyEnabledAttachedHandlers)
{
    ViewerWindow window;
    CLookwellView& view = window.view();
    QSignalSpy changes(&view, &CLookwellView::commandStatesChanged);
    ASSERT_EQ(view.OpenDrawingForBatch(QString::fromStdString(window.copy("writeback.dxf", "sheet.dxf")), {}, false),
              CLookwellView::Opened);
    view.setPrintEnabled(1);
    view.setMarkupVisible(true);
    view.setEditEnabled(true);
    view.setMarkupSaved(true);
    // One signal at least for the open and for each of the four flags set after it. More are
    // allowed, as the open may signal several times.
    EXPECT_GE(changes.count(), 5);

    int signatures = 0;
    ASSERT_TRUE(view.setCommandHandler(Signature, [&signatures] { ++signatures; }));
    EXPECT_FALSE(view.setCommandHandler(12345, [] {})) << "an unknown id takes no handler";
    // Markup is active and saved at this point, so the signature is enabled and its handler runs
    // once. Clearing the saved flag disables it, and the second run must leave the count at 1.
    view.runCommand(Signature);
    view.setMarkupSaved(false);
    view.runCommand(Signature);
    EXPECT_EQ(signatures, 1) << "the disabled signature does not run";
}

// A typed line reaches the page setup only as the toolbar would.
TEST(CommandTable, ATypedPageSetupObeysThePrintFlag)
{
    // Each pass has its own window, so the print flag of one cannot affect the other.
    for (const bool printOn : {false, true}) {
        ViewerWindow window;
        ASSERT_TRUE(window.proxy().OpenDrawing(QString::fromStdString(window.copy("writeback.dxf", "sheet.dwg"))));
        window.proxy().EnablePrint(printOn ? 1 : 0);
        ScriptedAnswerer answers;
        // The page setup opens a dialog just when printing is on, so an answer is queued for that
        // pass alone. It has to be there before the keys are sent, because the dialog runs while
        // they are handled.
        if (printOn)
            answers.push([](QDialog& dialog) { dialog.reject(); return int(QDialog::Rejected); });
        // The blank at the end finishes the typed line and runs the command, so no Enter is sent.
        QTest::keyClicks(&window.view(), QStringLiteral("PageSetup "));
        EXPECT_EQ(answers.records().size(), printOn ? 1 : 0) << "print " << printOn;
        // The typed text is used up in both passes: a refused command does not stay behind on the
        // line.
        EXPECT_EQ(window.view().commandInput().typedText(), QString());
    }
}

} // namespace
