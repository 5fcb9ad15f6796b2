/*
 * Drives a password field, a four-part address control and a captioned line edit with synthetic
 * keys, pastes and clicks, and checks both what they show and what they report. A password case is
 * a list of small step functions run in order on one field, so a table row reads like a user's
 * session and ends in one shared check of clear text, length and masking. The address tests share
 * a fixture that shows the control in an active window, because focus passing between its fields
 * is part of what they check. Masking and focus changes may arrive after the key that caused them,
 * so those checks poll instead of reading once.
 */
#include "testing/WaitUntil.h"
#include "widgets/CMyIPCtrl.h"
#include "widgets/CMyLineEditWithBut2.h"
#include "widgets/CMyPasswordLineEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QContextMenuEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "TableRows.h"

namespace widgets_tests {
namespace {

using kelto::testing::waitUntil;

// Shows `widget` in an active window so that focus moves as for a user.
void showActive(QWidget& widget)
{
    widget.show();
    QApplication::setActiveWindow(&widget);
    // A failed ASSERT returns from the function it stands in, so it ends this helper and not the
    // calling test.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&widget));
}

// --- CMyPasswordLineEdit ---

using PasswordStep = std::function<void(CMyPasswordLineEdit&)>;

// The returned step keeps only the pointer, so the text must outlive the table; string literals
// do.
PasswordStep type(const char* text)
{
    return [text](CMyPasswordLineEdit& field) { QTest::keyClicks(&field, text); };
}

PasswordStep key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return [key, modifiers](CMyPasswordLineEdit& field) { QTest::keyClick(&field, key, modifiers); };
}

// The key sequence is looked up when the step runs, because the bindings for standard keys come
// from the platform theme of the running GUI application.
PasswordStep shortcut(QKeySequence::StandardKey standard)
{
    return [standard](CMyPasswordLineEdit& field) { QTest::keySequence(&field, QKeySequence(standard)); };
}

// Waits until the field shows nothing but asterisks. The expected string is rebuilt from the
// current length on each poll: "ab*" is compared with "***" and keeps waiting, while an empty
// field matches at once. A typed asterisk counts as a mask here, so this step says nothing about
// the password itself.
PasswordStep masked()
{
    return [](CMyPasswordLineEdit& field) {
        ASSERT_TRUE(waitUntil([&] { return field.text() == QString(field.text().size(), '*'); }));
    };
}

// Positions count from zero: select(1, 2) on "abc" covers "b" and "c".
PasswordStep select(int start, int length)
{
    return [start, length](CMyPasswordLineEdit& field) { field.setSelection(start, length); };
}

PasswordStep cursorAt(int position)
{
    return [position](CMyPasswordLineEdit& field) { field.setCursorPosition(position); };
}

// Overwrites the application-wide clipboard and then presses the platform's paste keys, so the
// text takes the same way in as a user's paste.
PasswordStep paste(const char* text)
{
    return [text](CMyPasswordLineEdit& field) {
        QApplication::clipboard()->setText(text);
        QTest::keySequence(&field, QKeySequence(QKeySequence::Paste));
    };
}

PasswordStep setPassword(const char* text)
{
    return [text](CMyPasswordLineEdit& field) { field.setPassword(text); };
}

// One editing session: the steps run in the order given, and password is the clear text expected
// after the last one.
struct EditCase {
    const char* name;
    std::vector<PasswordStep> steps;
    const char* password;
};

class PasswordEdits : public ::testing::TestWithParam<EditCase> {};

TEST_P(PasswordEdits, ClearTextIsWhatWasTyped)
{
    QWidget window;
    auto* field = new CMyPasswordLineEdit(&window, 20);
    // The window is not visible yet; Qt remembers the request and gives the field the focus once
    // the window is active.
    field->setFocus();
    showActive(window);
    for (const PasswordStep& step : GetParam().steps) {
        step(*field);
        // A failed ASSERT inside a step leaves only that step's lambda. Without this check the
        // later steps would run on a field in the wrong state and bury the first failure under
        // others.
        if (::testing::Test::HasFatalFailure())
            return;
    }
    EXPECT_EQ(field->getPassword(), GetParam().password);
    // Masks replace characters one for one, so the shown text and the clear text must have equal
    // lengths whether or not masking has happened yet.
    EXPECT_EQ(field->text().size(), field->getPassword().size());
    // The password is compared before this wait, so a case that ends in typing may be checked
    // while its text is still clear; the field must still end up fully masked.
    masked()(*field);
}

const PasswordStep undo = shortcut(QKeySequence::Undo);
const PasswordStep redo = shortcut(QKeySequence::Redo);

// The rows mix clear and masked states because an edit made on masks must land at the same place
// in the clear text. A typed asterisk has to survive as a real character: "ab" masked, cursor at
// 1, then "*" shows "***" but must report "a*b". Undo goes back one typed character at a time:
// "ab", then "c", then two undos gives "abc", "ab", "a". Text given through setPassword is no undo
// step, so undo after it leaves "pw".
INSTANTIATE_TEST_SUITE_P(CMyPasswordLineEdit, PasswordEdits,
    ::testing::Values(
        EditCase{"typing", {type("abc")}, "abc"},
        EditCase{"typingAfterMasking", {type("ab"), masked(), type("c")}, "abc"},
        EditCase{"backspaceWhileClear", {type("abc"), key(Qt::Key_Backspace)}, "ab"},
        EditCase{"deleteSelectionOfTwoMasks", {type("abc"), masked(), select(1, 2), key(Qt::Key_Backspace)}, "a"},
        EditCase{"deleteSelectionAtTheStart", {type("abc"), masked(), select(0, 2), key(Qt::Key_Delete)}, "c"},
        EditCase{"replaceOneMask", {type("abc"), masked(), select(1, 1), type("x")}, "axc"},
        EditCase{"replaceAMaskByAnAsterisk", {type("abc"), masked(), select(1, 1), type("*")}, "a*c"},
        EditCase{"asteriskNextToMasks", {type("ab"), masked(), cursorAt(1), type("*")}, "a*b"},
        EditCase{"typeInTheMiddle", {type("abcd"), masked(), cursorAt(2), type("X")}, "abXcd"},
        EditCase{"pasteInTheMiddle", {type("abcd"), masked(), cursorAt(2), paste("XY")}, "abXYcd"},
        EditCase{"pasteOverASelection", {type("abcd"), masked(), select(1, 2), paste("XYZ")}, "aXYZd"},
        EditCase{"backspaceInTheMiddle", {type("abcd"), masked(), cursorAt(2), key(Qt::Key_Backspace)}, "acd"},
        EditCase{"deleteInTheMiddle", {type("abcd"), masked(), cursorAt(1), key(Qt::Key_Delete)}, "acd"},
        // Masks show no word boundaries, so the whole text is one word.
        EditCase{"deleteAWordOfMasks", {type("ab cd"), masked(), key(Qt::Key_Backspace, Qt::ControlModifier)}, ""},
        EditCase{"deleteAWordWhileClear", {type("ab cd"), key(Qt::Key_Backspace, Qt::ControlModifier)}, "ab "},
        EditCase{"selectAllAndType", {type("abc"), masked(), shortcut(QKeySequence::SelectAll), type("z")}, "z"},
        EditCase{"cutASelection", {type("abc"), masked(), select(0, 2), shortcut(QKeySequence::Cut)}, "c"},
        EditCase{"undoADeletion", {type("abc"), masked(), select(0, 3), key(Qt::Key_Backspace), undo}, "abc"},
        EditCase{"undoTyping", {type("abc"), masked(), type("d"), undo}, "abc"},
        EditCase{"undoTwice", {type("ab"), masked(), type("c"), masked(), undo, undo}, "a"},
        EditCase{"redo", {type("abc"), masked(), type("d"), undo, redo}, "abcd"},
        EditCase{"undoAReplacement", {type("abc"), masked(), select(1, 1), type("x"), undo}, "abc"},
        EditCase{"undoWithNothingToUndo", {setPassword("pw"), undo}, "pw"},
        EditCase{"typeAfterSetPassword", {setPassword("pw"), cursorAt(2), type("x")}, "pwx"},
        EditCase{"setEmptyPassword", {type("abc"), setPassword("")}, ""}),
    CaseName());

TEST(CMyPasswordLineEdit, ShowsTypingBrieflyThenMasks)
{
    QWidget window;
    auto* field = new CMyPasswordLineEdit(&window, 30);
    showActive(window);
    QTest::keyClicks(field, "abc");
    // Has to follow the keys directly; a wait in between could let the masks replace the clear
    // text first.
    EXPECT_EQ(field->text(), "abc");
    EXPECT_TRUE(waitUntil([&] { return field->text() == "***"; }));
    EXPECT_EQ(field->getPassword(), "abc");
}

TEST(CMyPasswordLineEdit, SetPasswordShowsMasks)
{
    // The field has no window and no event loop runs before the checks, so setPassword must mask
    // at once: six characters of "secret" give six asterisks.
    CMyPasswordLineEdit field(nullptr, 300);
    field.setPassword("secret");
    EXPECT_EQ(field.text(), "******");
    EXPECT_EQ(field.getPassword(), "secret");
}

TEST(CMyPasswordLineEdit, ASelectionNeverCarriesClearText)
{
    QWidget window;
    auto* field = new CMyPasswordLineEdit(&window, 60000);
    showActive(window);
    QTest::keyClicks(field, "abc");
    // Makes sure that the text is still clear, otherwise the masks seen below could have come from
    // somewhere other than the selection.
    ASSERT_EQ(field->text(), "abc");
    QTest::keySequence(field, QKeySequence(QKeySequence::SelectAll));
    // Selecting is itself expected to bring on the masks, so that a copy can pick up nothing else.
    EXPECT_EQ(field->text(), "***");
    EXPECT_EQ(field->selectedText(), "***");
    QTest::keySequence(field, QKeySequence(QKeySequence::Copy));
    EXPECT_EQ(QApplication::clipboard()->text(), "***");
    EXPECT_EQ(field->getPassword(), "abc");
}

// The menu's undo works on the clear text too, not on the masks the line edit saw.
TEST(CMyPasswordLineEdit, UndoFromTheContextMenu)
{
    QWidget window;
    auto* field = new CMyPasswordLineEdit(&window, 10);
    showActive(window);
    QTest::keyClicks(field, "abc");
    masked()(*field);
    field->setSelection(0, 2);
    QTest::keyClick(field, Qt::Key_Backspace);
    ASSERT_EQ(field->getPassword(), "c");

    // A keyboard-triggered request carries both a position in the widget and the matching global
    // one, which is where a popup is placed.
    QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(5, 5), field->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(field, &request);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    // Looked up by object name, which stays the same when the menu's texts are translated.
    QAction* undoAction = menu->findChild<QAction*>("edit-undo");
    ASSERT_NE(undoAction, nullptr);
    EXPECT_TRUE(undoAction->isEnabled());
    // The action is a child of the menu and lives no longer than it does, so it is triggered
    // before the menu is closed.
    undoAction->trigger();
    menu->close();
    EXPECT_EQ(field->getPassword(), "abc");
    EXPECT_EQ(field->text(), "***");
}

// --- CMyIPCtrl ---

class AddressInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The window is the parent and deletes the control; the fixture's pointer does not own it.
        control = new CMyIPCtrl(&window);
        window.resize(300, 40);
        showActive(window);
        field(0)->setFocus();
    }

    // Finds a part by its object name, "Edit0" for the first and "Edit3" for the last. The result
    // is null for another index, and callers use it unchecked.
    QLineEdit* field(int index) { return control->findChild<QLineEdit*>(QString("Edit%1").arg(index)); }
    // Polls for up to two seconds and returns the outcome instead of failing, so a caller can
    // choose between stopping and going on.
    bool focusReaches(int index)
    {
        return waitUntil([&] { return field(index)->hasFocus(); }, std::chrono::seconds(2));
    }
    // Lets the control's deferred check after a key run.
    void settle()
    {
        // Handles the events that are already queued; it does not wait for timers that are due
        // later.
        QCoreApplication::processEvents();
    }

    QWidget window;
    CMyIPCtrl* control = nullptr;
};

struct TypeCase {
    const char* name;
    int field;
    const char* keys;
    const char* text;  // what the field holds afterwards
    int focus;         // the field that has the focus afterwards
};

class AddressTyping : public AddressInput, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(AddressTyping, FieldTextAndFocus)
{
    field(GetParam().field)->setFocus();
    ASSERT_TRUE(focusReaches(GetParam().field));
    // The keys all go to the starting field, even once the focus has moved on. For "00" the first
    // zero moves the focus to field 1, and the second is still sent to field 0, which must refuse
    // it and keep "0".
    QTest::keyClicks(field(GetParam().field), GetParam().keys);
    settle();
    EXPECT_EQ(field(GetParam().field)->text(), GetParam().text);
    EXPECT_TRUE(focusReaches(GetParam().focus)) << "focus expected in field " << GetParam().focus;
}

// An octet is complete, and the focus moves, when no further digit could follow: after three
// digits or after a lone zero. With "256" the field takes "25" and refuses the 6, since 256
// exceeds 255, so it stays incomplete and keeps the focus. A period or comma moves on without
// being entered, and the last field has nowhere to move to.
INSTANTIATE_TEST_SUITE_P(CMyIPCtrl, AddressTyping,
    ::testing::Values(TypeCase{"fullOctetMovesOn", 0, "192", "192", 1},
                      TypeCase{"lastFieldKeepsFocus", 3, "255", "255", 3},
                      TypeCase{"zeroMovesOn", 1, "0", "0", 2},
                      TypeCase{"secondZeroRefused", 0, "00", "0", 1},
                      TypeCase{"leadingZeroRefused", 0, "01", "0", 1},
                      TypeCase{"aboveTwoFiftyFiveRefused", 0, "256", "25", 0},
                      TypeCase{"minusRefused", 0, "-", "", 0},
                      TypeCase{"lettersRefused", 0, "a1", "1", 0},
                      TypeCase{"periodMovesOnKeepingDigits", 0, "12.", "12", 1},
                      TypeCase{"commaMovesOn", 2, "7,", "7", 3}),
    CaseName());

TEST_F(AddressInput, MovingOnSelectsTheNextField)
{
    field(1)->setText("34");
    QTest::keyClicks(field(0), "192");
    ASSERT_TRUE(focusReaches(1));
    // The old digits must arrive selected, so that the next key typed replaces "34" instead of
    // adding to it.
    EXPECT_EQ(field(1)->selectedText(), "34");
}

TEST_F(AddressInput, ArrowsAndBackspaceCrossFieldEdges)
{
    field(0)->setText("10");
    field(1)->setText("20");
    field(1)->setFocus();
    field(1)->setCursorPosition(0);
    QTest::keyClick(field(1), Qt::Key_Left);
    ASSERT_TRUE(focusReaches(0));
    // Crossing to the left lands behind the last digit, position 2 in "10", which is also what
    // lets the Right key cross back straight away.
    EXPECT_EQ(field(0)->cursorPosition(), 2);

    QTest::keyClick(field(0), Qt::Key_Right);
    ASSERT_TRUE(focusReaches(1));

    // Puts the cursor at the left edge again and drops any selection, which Backspace would
    // otherwise delete instead of crossing to field 0.
    field(1)->setCursorPosition(0);
    QTest::keyClick(field(1), Qt::Key_Backspace);
    ASSERT_TRUE(focusReaches(0));
    EXPECT_EQ(field(1)->text(), "20");
}

TEST_F(AddressInput, SetIpAndClear)
{
    EXPECT_TRUE(control->setIP(QHostAddress("10.1.22.254")));
    // Joining the parts with bars checks all octets in one comparison and shows at once if any
    // were swapped.
    EXPECT_EQ(field(0)->text() + "|" + field(1)->text() + "|" + field(2)->text() + "|" + field(3)->text(),
              "10|1|22|254");

    // A default-constructed QHostAddress is null; the call must report failure and leave the
    // previous octets in place.
    EXPECT_FALSE(control->setIP(QHostAddress()));
    EXPECT_EQ(field(3)->text(), "254") << "a null address changes nothing";

    control->clear();
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(field(i)->text().isEmpty());
}

// --- CMyLineEditWithBut2 ---

TEST(CMyLineEditWithBut2, LabelButtonAndTypedText)
{
    CMyLineEditWithBut2 edit;
    QSignalSpy clicked(&edit, &CMyLineEditWithBut2::clicked);
    edit.setSubText("URL", "Test");
    auto* label = edit.findChild<QLabel*>("mSublabel");
    auto* button = edit.findChild<QPushButton*>("mSubBut");
    ASSERT_TRUE(label && button);
    EXPECT_EQ(label->text(), "URL");
    EXPECT_EQ(button->text(), "Test");
    EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);

    // click() emits the signal without the widget being shown, so this test needs no window.
    button->click();
    EXPECT_EQ(clicked.count(), 1);

    QTest::keyClicks(&edit, "https://plm.example:8443");
    EXPECT_EQ(edit.text(), "https://plm.example:8443");
}

} // namespace
} // namespace widgets_tests
