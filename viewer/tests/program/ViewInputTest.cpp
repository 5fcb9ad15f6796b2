// The view's input with the caller's flags: a markup command refused while
// another command waits, the erase that edit allows from the keyboard and
// the Delete key, right clicks, and keys that are no commands.
#include "ViewerWindow.h"

#include "TestCommand.h"
#include "platform/drawkit/command/SelectionSet.h"
#include "platform/drawkit/db/Database.h"
#include "shared/modal/testsupport/ScriptedAnswerer.h"
#include "testing/TableRow.h"
#include "viewer/view/CLookwellDoc.h"
#include "viewer/view/CLookwellView.h"

#include <QDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>


namespace {

using kelto::drawkit::Database;
using kelto::testing::CaseName;
using kelto::testing::operator<<;

// Fixture with a shown window and a copy of a title block drawing open in it. The tests compare
// entity counts before and after, so they do not depend on how many entities the drawing starts
// with.
class ViewInput : public ::testing::Test {
protected:
    ViewInput()
    {
        m_window.frame().show();
        m_window.view().OpenDrawingForBatch(QString::fromStdString(m_window.copy("writeback.dxf", "sheet.dxf")), {},
                                            false);
    }

    CLookwellView& view() { return m_window.view(); }
    Database& drawing() { return *m_window.document().database(); }
    std::size_t entityCount() { return drawing().entities(drawing().modelSpace()).size(); }
    // Draws a reviewer's line with the markup command itself.
    void drawAMark(int x) { m_window.document().ExecuteCommand(QStringLiteral("ExLine %1,0 %1,10 ").arg(x), true); }
    // The newest entity: the last mark drawn while one is left.
    void chooseTheNewestEntity()
    {
        // Relies on new entities being appended to the model space, so that the last one is the
        // newest. There must be at least one entity, since back() has no meaning on an empty list.
        m_window.document().workingSelectionSet()->add(drawing().entities(drawing().modelSpace()).back());
    }
    void type(const QString& keys) { QTest::keyClicks(&view(), keys); }

    ViewerWindow m_window;
};

TEST_F(ViewInput, AMarkupCommandDuringAPointRequestWarnsAndStartsNothing)
{
    // Markup is switched on, as in the tests where a mark does get drawn, which leaves the waiting
    // zoom as the difference here.
    view().setMarkupVisible(true);
    const std::size_t before = entityCount();
    ScriptedAnswerer answers;
    answers.push([](QDialog& box) { box.accept(); return int(QDialog::Accepted); });
    bool stillAsked = false;
    // Fires while the zoom below waits for its first corner. The request is looked at after the
    // refused command and before the cancel, because the cancel would end it either way.
    QTimer::singleShot(0, &view(), [this, &stillAsked] {
        view().runCommand(LookwellCommand::MarkupLine);
        stillAsked = view().inputRequested();
        // Without this the zoom would go on waiting and runCommand below would not return.
        view().cancelCommand();
    });
    view().runCommand(LookwellCommand::ZoomWindow);
    EXPECT_EQ(entityCount(), before);
    EXPECT_TRUE(stillAsked) << "the running command was left as it was";
    ASSERT_EQ(answers.records().size(), 1);
    EXPECT_TRUE(answers.records().at(0).texts.contains(QStringLiteral("命令正在执行，可通过ESC键退出当前命令执行。")));
    EXPECT_FALSE(view().inputRequested());
}

enum class Erase { Typed, TypedThenUndo, DeleteKey };

// `erased` is the number of entities gone after the whole sequence, so a rerun that works counts
// 2.
struct EraseRow {
    const char* name;
    bool editOn;
    Erase how;
    std::size_t erased;
};

class KeyboardErase : public ViewInput, public ::testing::WithParamInterface<EraseRow> {};

// Draws two marks before edit is set, so that drawing them does not depend on the row. The newest
// is then selected and erased in the row's way.
TEST_P(KeyboardErase, ErasesOnlyWithEditOn)
{
    const EraseRow& row = GetParam();
    view().setMarkupVisible(true);
    drawAMark(1);
    // The rerun needs a second mark. The first ForceErase takes this one, and the mark at 1 is
    // then the newest and is left for OnUndo.
    drawAMark(2);
    view().setEditEnabled(row.editOn);
    chooseTheNewestEntity();
    const std::size_t before = entityCount();
    if (row.how == Erase::DeleteKey) {
        QTest::keyClick(&view(), Qt::Key_Delete);
    } else {
        type(QStringLiteral("ForceErase"));
        QTest::keyClick(&view(), Qt::Key_Return);
        if (row.how == Erase::TypedThenUndo) {
            chooseTheNewestEntity();
            // With no command waiting, OnUndo runs the last line again instead of bringing the
            // mark back. With edit on that erases a second mark, hence 2 in the row; with edit off
            // both attempts erase nothing.
            view().OnUndo();
        }
    }
    // The counts are unsigned, so an entity too many would wrap round to a huge number and fail
    // the check as well.
    EXPECT_EQ(before - entityCount(), row.erased);
}

INSTANTIATE_TEST_SUITE_P(Rows, KeyboardErase, ::testing::Values(
    EraseRow{"TypedWithEditOff", false, Erase::Typed, 0},
    EraseRow{"TypedWithEditOn", true, Erase::Typed, 1},
    EraseRow{"RerunWithEditOff", false, Erase::TypedThenUndo, 0},
    EraseRow{"RerunWithEditOn", true, Erase::TypedThenUndo, 2},
    EraseRow{"DeleteWithEditOff", false, Erase::DeleteKey, 0},
    EraseRow{"DeleteWithEditOn", true, Erase::DeleteKey, 1}), CaseName());

// After a markup save, a mark drawn by a command run as typed (not through
// the toolbar) or erased with the Delete key makes the markup unsaved again,
// so that closing offers to save it.
enum class MarkChange { CommandRunAsTyped, DeleteKey };

class MarkChangedAfterASave : public ViewInput, public ::testing::WithParamInterface<MarkChange> {};

TEST_P(MarkChangedAfterASave, IsOfferedAtClose)
{
    view().setMarkupVisible(true);
    view().setEditEnabled(true);
    drawAMark(1);
    drawAMark(2);
    view().OnSaveMarkup();
    // The starting point has to hold, or the unsaved state checked further down could come from
    // the marks drawn before the save.
    ASSERT_TRUE(view().markupSaved());
    if (GetParam() == MarkChange::CommandRunAsTyped) {
        drawAMark(3);
    } else {
        // Erasing with the Delete key works only with edit on, which is why the test enabled it at
        // the start.
        chooseTheNewestEntity();
        QTest::keyClick(&view(), Qt::Key_Delete);
    }
    EXPECT_FALSE(view().markupSaved());
    // With the drawing marked as modified, closing asks about the drawing first and about the
    // markup second. The answers are pushed in that order.
    m_window.document().SetModifiedFlag(true);
    ScriptedAnswerer answers;
    answers.push([](QDialog&) { return int(QMessageBox::Yes); });     // save the drawing
    answers.push([](QDialog&) { return int(QMessageBox::Cancel); });  // the markup first?
    m_window.frame().close();
    ASSERT_EQ(answers.records().size(), 2u);
    EXPECT_TRUE(answers.records()[1].texts.join(' ').contains("Your markup is not saved"));
}

INSTANTIATE_TEST_SUITE_P(Changes, MarkChangedAfterASave,
                         ::testing::Values(MarkChange::CommandRunAsTyped, MarkChange::DeleteKey),
                         [](const ::testing::TestParamInfo<MarkChange>& info) {
                             return std::string(info.param == MarkChange::DeleteKey ? "DeleteKey" : "CommandRunAsTyped");
                         });

TEST_F(ViewInput, ARightClickRunsTheLastLineAgainAndAnEmptyOneNothing)
{
    // Registered in capitals but typed in small letters below, so the test also needs command
    // names to match whatever their case.
    TestCommand again("AGAIN");
    ScriptedAnswerer answers;
    // Nothing has been typed yet, so there is no line to repeat. The click must neither run a
    // command nor bring up an error box.
    QTest::mouseClick(&view(), Qt::RightButton, {}, QPoint(50, 50));
    EXPECT_EQ(again.runs, 0);
    // The blank at the end finishes the line and runs it, which makes it the line that the next
    // right click repeats.
    type(QStringLiteral("again "));
    EXPECT_EQ(again.runs, 1);
    QTest::mouseClick(&view(), Qt::RightButton, {}, QPoint(50, 50));
    EXPECT_EQ(again.runs, 2);
    EXPECT_TRUE(answers.records().isEmpty()) << "no command failed";
}

TEST_F(ViewInput, ApplicationKeysTypeNothing)
{
    // Acts as a trap: if Ctrl+S left a lone S typed, the Return after the loop would run this
    // command.
    TestCommand saved("S");
    for (const Qt::Key key : {Qt::Key_S, Qt::Key_O, Qt::Key_N, Qt::Key_P, Qt::Key_Z})
        QTest::keyClick(&view(), key, Qt::ControlModifier);
    QTest::keyClick(&view(), Qt::Key_Return);
    EXPECT_EQ(view().commandInput().typedText(), QString());
    EXPECT_EQ(saved.runs, 0);
}

} // namespace
