/*
 * Checks the captions, texts and result codes of the modal dialogs with nobody at the screen. A
 * ScriptedAnswerer in the test holds a queue of answers, functions that act on the open dialog and
 * return its result, and records the dialogs for later checks. Answers are pushed before the call
 * that opens a dialog, because that call blocks until the dialog is done. Where a dialog asks for
 * a decision, the tables expect 1 for the choice to go ahead and 0 for the ways of backing out.
 * One test works without an answerer and closes the box through the real event loop.
 */
#include "testsupport/ScriptedAnswerer.h"
#include "widgets/DlgConfimTips.h"
#include "widgets/DlgErrorTipTable.h"
#include "widgets/DlgExitConfirm.h"
#include "widgets/DlgMessageBox.h"

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QTimer>

#include <gtest/gtest-spi.h>

#include "SkinFolder.h"

namespace widgets_tests {
namespace {

using Answer = ScriptedAnswerer::Answer;
using MessageDialogs = SkinFolder;

// Shared by the suites whose outcome is a single number: the answer is applied to the dialog, and
// result is what the blocking call must then return.
struct AnswerCase {
    const char* name;
    Answer answer;
    int result;
};

// --- DlgMessageBox ---

struct CaptionCase {
    const char* name;
    bool question;
    const char* title;
    // Equals the title unless that is empty; then it is the default of the kind of box, "Info" or
    // "Ques".
    const char* shown;
};

class MessageBoxCaption : public SkinFolder, public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(MessageBoxCaption, IsTheTitleOrTheDefault)
{
    // Declared before the answerer, so it outlives the lambda that holds a reference to it.
    QString caption;
    ScriptedAnswerer answers;
    answers.push([&caption](QDialog& dialog) {
        // The caption has to be read while the dialog is open, since the static call hands back
        // only a number.
        caption = dialog.findChild<QLabel*>("label_title")->text();
        dialog.reject();
        // After reject() the result is QDialog::Rejected, which is 0, so the box ends as if it had
        // been dismissed.
        return int(dialog.result());
    });
    // Both functions have the same signature, which the conditional expression needs. A call
    // through the pointer gets no default arguments, so title and text are both passed.
    const auto ask = GetParam().question ? &DlgMessageBox::question : &DlgMessageBox::information;
    ask(GetParam().title, "text");
    EXPECT_EQ(caption, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(DlgMessageBox, MessageBoxCaption,
    ::testing::Values(CaptionCase{"informationEmpty", false, "", "Info"},
                      CaptionCase{"informationTitled", false, "confing Error", "confing Error"},
                      CaptionCase{"questionEmpty", true, "", "Ques"},
                      CaptionCase{"questionTitled", true, "Save", "Save"}),
    CaseName());

class QuestionAnswer : public SkinFolder, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(QuestionAnswer, ReturnsOneOnlyForOk)
{
    ScriptedAnswerer answers;
    answers.push(GetParam().answer);
    EXPECT_EQ(DlgMessageBox::question("", "Submit Fail!Did you want continue submit File?"), GetParam().result);
    // An answer left in the queue would mean that no dialog had asked for it and that the result
    // came from elsewhere.
    EXPECT_EQ(answers.pending(), 0);
}

// Cancel, the close button and Escape give the same 0, so a caller of question() cannot tell them
// apart.
INSTANTIATE_TEST_SUITE_P(DlgMessageBox, QuestionAnswer,
    ::testing::Values(AnswerCase{"ok", ScriptedAnswerer::click("pushButton_ok"), 1},
                      AnswerCase{"cancel", ScriptedAnswerer::click("pushButton_cancel"), 0},
                      AnswerCase{"closeButton", ScriptedAnswerer::click("pushButton_close"), 0},
                      AnswerCase{"escape", ScriptedAnswerer::key(Qt::Key_Escape), 0}),
    CaseName());

class InformationAnswer : public SkinFolder, public ::testing::WithParamInterface<AnswerCase> {};

// The result carries no information for this kind of box: its own button gives 0, just as closing
// it does.
TEST_P(InformationAnswer, AlwaysReturnsZero)
{
    ScriptedAnswerer answers;
    answers.push(GetParam().answer);
    EXPECT_EQ(DlgMessageBox::information("", "File SerInit Fail!"), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(DlgMessageBox, InformationAnswer,
    ::testing::Values(AnswerCase{"itsOneButton", ScriptedAnswerer::click("pushButton_cancel"), 0},
                      AnswerCase{"closeButton", ScriptedAnswerer::click("pushButton_close"), 0},
                      AnswerCase{"escape", ScriptedAnswerer::key(Qt::Key_Escape), 0}),
    CaseName());

TEST_F(MessageDialogs, InformationShowsOneButtonReadingOk)
{
    QStringList shownButtons;
    ScriptedAnswerer answers;
    answers.push([&shownButtons](QDialog& dialog) {
        for (auto* button : dialog.findChildren<QPushButton*>()) {
            // isVisibleTo() tells whether the button shows whenever the dialog does, so it also
            // works if the dialog itself is not on screen. Buttons without a text are left out of
            // the list.
            if (button->isVisibleTo(&dialog) && !button->text().isEmpty())
                shownButtons << button->objectName() + "=" + button->text();
        }
        dialog.reject();
        return int(dialog.result());
    });
    DlgMessageBox::information("", "notice");
    // The one captioned button left is the cancel button with its text changed to "ok", which is
    // why answers to an information box click pushButton_cancel.
    EXPECT_EQ(shownButtons, QStringList{"pushButton_cancel=ok"});
}

TEST_F(MessageDialogs, AnswererRecordsTheText)
{
    ScriptedAnswerer answers;
    // Answers are used in the order pushed: the first click closes the information box, the second
    // the question.
    answers.push(ScriptedAnswerer::click("pushButton_cancel"));
    answers.push(ScriptedAnswerer::click("pushButton_ok"));

    DlgMessageBox::information("", "No Material edit Permission");
    DlgMessageBox::question("", "Get File Relatetion Setting Fail! Only upload Origin File?");
    // Stops here if a record is missing, because the lines below index into the list.
    ASSERT_EQ(answers.records().size(), 2);
    EXPECT_EQ(answers.records()[0].dialogClass, "DlgMessageBox");
    // contains() on a string list compares whole entries, so the message must have been recorded
    // unchanged and not just as part of a longer text.
    EXPECT_TRUE(answers.records()[0].texts.contains("No Material edit Permission"));
    EXPECT_TRUE(answers.records()[1].texts.contains("Get File Relatetion Setting Fail! Only upload Origin File?"));
}

TEST_F(MessageDialogs, TypeSelectsTheIcon)
{
    QStringList types;
    ScriptedAnswerer answers;
    // Given a name because it is pushed twice: one answer serves one dialog. It reads the Type
    // property, so the test covers the value behind the icon and not the picture.
    const Answer readType = [&types](QDialog& dialog) {
        types << dialog.property("Type").toString();
        dialog.reject();
        return int(dialog.result());
    };
    answers.push(readType);
    answers.push(readType);
    DlgMessageBox::information("", "a");
    DlgMessageBox::question("", "b");
    EXPECT_EQ(types, (QStringList{"information", "question"}));
}

TEST_F(MessageDialogs, ServerTextsAreShownAsPlainText)
{
    // Read as HTML, this text would lose its tags and turn "&amp;" into "&". Getting it back
    // unchanged from toPlainText() shows that it was taken literally.
    const QString fromServer = "<a href=\"https://example.invalid\">click</a> <b>bold</b> &amp;";
    QString shown;
    // Starts as true so that the final check fails if the lambda never runs.
    bool followsLinks = true;
    ScriptedAnswerer answers;
    answers.push([&](QDialog& dialog) {
        auto* message = dialog.findChild<QTextBrowser*>("label_msg");
        shown = message->toPlainText();
        followsLinks = message->openLinks() || message->openExternalLinks();
        dialog.reject();
        return int(dialog.result());
    });
    DlgMessageBox::information("", fromServer);
    EXPECT_EQ(shown, fromServer);
    EXPECT_FALSE(followsLinks);
}

// The program's own path: no answerer installed, the box shows and waits for
// the user, here a click that arrives through the event loop.
TEST_F(MessageDialogs, WithoutAnAnswererTheBoxWaitsForTheUser)
{
    // Queued before the blocking call below; it can run only once the box has started its own
    // event loop, and by then the box is the active modal widget.
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isVisible());
        // The click takes effect at once and ends the box's event loop, which lets question()
        // return 1.
        box->findChild<QPushButton*>("pushButton_ok")->click();
    });
    EXPECT_EQ(DlgMessageBox::question("", "Go on?"), 1);
}

TEST_F(MessageDialogs, UnexpectedDialogIsRecordedAndRejected)
{
    ScriptedAnswerer answers;
    // A value that is neither of the two answers, so the 0 expected below must come from the call.
    int result = -1;
    // The macro passes only if the statement raises exactly one non-fatal failure containing this
    // text, and it keeps that failure from failing the test. Unlike the fatal variant it lets the
    // statement use local variables.
    EXPECT_NONFATAL_FAILURE(result = DlgMessageBox::question("", "unplanned"), "unexpected dialog DlgMessageBox");
    EXPECT_EQ(result, 0);
}

// --- DlgConfimTips ---

class ConfirmAnswer : public SkinFolder, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(ConfirmAnswer, ReturnsOneForOk)
{
    ScriptedAnswerer answers;
    answers.push(GetParam().answer);
    DlgConfimTips tips;
    tips.setTipText("Logout window", "Do You Releally Want Logout?");
    EXPECT_EQ(tips.exec(), GetParam().result);
    // Guards the two index accesses below and shows that exec() opened one dialog and not several.
    ASSERT_EQ(answers.records().size(), 1);
    EXPECT_TRUE(answers.records()[0].texts.contains("Logout window"));
    EXPECT_TRUE(answers.records()[0].texts.contains("Do You Releally Want Logout?"));
}

INSTANTIATE_TEST_SUITE_P(DlgConfimTips, ConfirmAnswer,
    ::testing::Values(AnswerCase{"ok", ScriptedAnswerer::click("pushButton_ok"), 1},
                      AnswerCase{"cancel", ScriptedAnswerer::click("pushButton_cancel"), 0},
                      AnswerCase{"titleBarClose", ScriptedAnswerer::click("mBut"), 0}),
    CaseName());

// --- DlgExitConfirm ---

struct ExitCase {
    const char* name;
    const char* choice; // radio button to check before answering, or nullptr
    Answer answer;
    int result;
    // The arguments of the expected sig_Cancel emissions in order; an empty list means that the
    // signal must not be sent.
    QList<bool> signalled;
};

class ExitAnswer : public ::testing::TestWithParam<ExitCase> {};

TEST_P(ExitAnswer, ResultAndCancelFlag)
{
    DlgExitConfirm dialog;
    // Connected before exec(), because the signal is sent while that call is still blocking.
    QSignalSpy cancelled(&dialog, &DlgExitConfirm::sig_Cancel);
    if (GetParam().choice)
        dialog.findChild<QRadioButton*>(GetParam().choice)->setChecked(true);

    ScriptedAnswerer answers;
    answers.push(GetParam().answer);
    EXPECT_EQ(dialog.exec(), GetParam().result);

    // Collecting the flags into a list checks the number of emissions and their values in one
    // comparison.
    QList<bool> flags;
    for (const auto& arguments : cancelled)
        flags << arguments.at(0).toBool();
    EXPECT_EQ(flags, GetParam().signalled);
}

// The result alone is ambiguous: staying in the tray, cancelling and pressing Escape all give 0.
// The signal separates them, with false for OK, true for cancel and nothing for Escape. The cancel
// row checks the exit button first to show that cancelling overrides that choice.
INSTANTIATE_TEST_SUITE_P(DlgExitConfirm, ExitAnswer,
    ::testing::Values(ExitCase{"okMinimisesByDefault", nullptr, ScriptedAnswerer::click("pushButton_ok"), 0, {false}},
                      ExitCase{"okWithExitChosen", "radioButton_exit", ScriptedAnswerer::click("pushButton_ok"), 1,
                               {false}},
                      ExitCase{"cancel", "radioButton_exit", ScriptedAnswerer::click("pushButton_cancel"), 0, {true}},
                      ExitCase{"escapeSaysNothing", nullptr, ScriptedAnswerer::key(Qt::Key_Escape), 0, {}}),
    CaseName());

TEST(DlgExitConfirm, ChoicesAreExclusiveAndTrayIsFirst)
{
    DlgExitConfirm dialog;
    auto* tray = dialog.findChild<QRadioButton*>("radioButton_tray");
    auto* leave = dialog.findChild<QRadioButton*>("radioButton_exit");
    EXPECT_TRUE(tray->isChecked());
    // Checking one button has to clear the other without any further call.
    leave->setChecked(true);
    EXPECT_FALSE(tray->isChecked());
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
}

// --- DlgErrorTipTable ---

QStringList rows(DlgErrorTipTable& table)
{
    // Reads the display text of the view's model row by row, so the result has the order in which
    // the list presents the rows.
    QStringList shown;
    const QAbstractItemModel* model = table.findChild<QListView*>("listView")->model();
    for (int row = 0; row < model->rowCount(); ++row)
        shown << model->index(row, 0).data().toString();
    return shown;
}

TEST_F(MessageDialogs, ErrorListKeepsRowsInOrderAcrossCalls)
{
    DlgErrorTipTable table;
    table.setErrorList({"a.dwg:upload failed", "b.dwg:timeout"});
    // The second call must add to the first list, not replace it, and the tags in its text must
    // come back unchanged.
    table.setErrorList({"<b>c.dwg</b>:refused"});
    EXPECT_EQ(rows(table), (QStringList{"a.dwg:upload failed", "b.dwg:timeout", "<b>c.dwg</b>:refused"}));
}

TEST_F(MessageDialogs, ErrorListTitle)
{
    DlgErrorTipTable table;
    // The default title is compared exactly, including its two spaces.
    EXPECT_EQ(table.findChild<QLabel*>("mLabel")->text(), "Error  tips!");
    table.setTitle("Those value in cloud was changed,whould you continue to upload?");
    EXPECT_EQ(table.findChild<QLabel*>("mLabel")->text(),
              "Those value in cloud was changed,whould you continue to upload?");
    // The size is checked on a dialog that was never shown, so it must be set on construction and
    // not by a layout pass.
    EXPECT_EQ(table.size(), QSize(800, 600));
}

class ErrorListAnswer : public SkinFolder, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(ErrorListAnswer, OkMeansGoOn)
{
    ScriptedAnswerer answers;
    answers.push(GetParam().answer);
    DlgErrorTipTable table;
    table.setErrorList({"one", "two"});
    EXPECT_EQ(table.exec(), GetParam().result);
    // The record also holds other texts of the dialog. Cutting the list at "one" and comparing the
    // rest checks that the rows come in order and that nothing follows them.
    EXPECT_EQ(answers.records()[0].texts.mid(answers.records()[0].texts.indexOf("one")), (QStringList{"one", "two"}));
}

INSTANTIATE_TEST_SUITE_P(DlgErrorTipTable, ErrorListAnswer,
    ::testing::Values(AnswerCase{"ok", ScriptedAnswerer::click("pushButton_ok"), 1},
                      AnswerCase{"cancel", ScriptedAnswerer::click("pushButton_cancel"), 0},
                      AnswerCase{"titleBarClose", ScriptedAnswerer::click("mBut"), 0}),
    CaseName());

} // namespace
} // namespace widgets_tests
