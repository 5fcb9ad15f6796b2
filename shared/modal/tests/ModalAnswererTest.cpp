/*
 * Checks the dialog seam with a small real dialog. Each test puts a ScriptedAnswerer in scope,
 * pushes its answers before running the dialog, and compares the result code and the records
 * afterwards. The answerer acts inside the exec() call, so nothing has to press buttons from a
 * timer or another thread.
 */
#include "testsupport/ScriptedAnswerer.h"

#include "testing/TableRow.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace modal_tests {
namespace {

using kelto::testing::operator<<;

// A plain Qt dialog: the seam needs nothing of any program.
class AskDialog : public QDialog {
public:
    AskDialog()
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(QStringLiteral("Replace the drawing?"), this));
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        // ScriptedAnswerer::click finds a button by its object name, so these names must match the
        // ones in the case table.
        buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ok"));
        buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancel"));
        layout->addWidget(buttons);
        // The button box only emits signals. Without these connections a click would leave the
        // dialog unfinished, and the scripted answer would report a failure.
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    }
};

struct AnswerCase {
    const char* name;
    ScriptedAnswerer::Answer answer;
    int result;
};

class ScriptedAnswers : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(ScriptedAnswers, TheDialogEndsWithTheScriptedAnswerAndIsRecorded)
{
    ScriptedAnswerer answers;
    answers.push(GetParam().answer);
    AskDialog dialog;
    EXPECT_EQ(ModalAnswerer::exec(dialog), GetParam().result);
    ASSERT_EQ(answers.records().size(), 1);
    EXPECT_TRUE(answers.records().at(0).texts.contains(QStringLiteral("Replace the drawing?")));
    // Zero left over shows that the dialog used up the pushed answer.
    EXPECT_EQ(answers.pending(), 0);
}

// Escape reaches QDialog's own key handling, which rejects the dialog, so it ends with the same
// code as the Cancel button.
INSTANTIATE_TEST_SUITE_P(Modal, ScriptedAnswers,
                         ::testing::Values(AnswerCase{"OkButton", ScriptedAnswerer::click("ok"), QDialog::Accepted},
                                           AnswerCase{"CancelButton", ScriptedAnswerer::click("cancel"),
                                                      QDialog::Rejected},
                                           AnswerCase{"EscapeKey", ScriptedAnswerer::key(Qt::Key_Escape),
                                                      QDialog::Rejected}),
                         kelto::testing::CaseName());

TEST(ModalAnswerer, AnUnansweredDialogFailsTheTestAndIsRejected)
{
    // Starts as the opposite of the expected code, so the last check can pass only if exec()
    // really returned Rejected.
    int result = QDialog::Accepted;
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedAnswerer answers;
            AskDialog dialog;
            result = ModalAnswerer::exec(dialog);
        },
        "unexpected dialog");
    EXPECT_EQ(result, QDialog::Rejected);
}

// Two answerers are stacked. The inner one takes the first dialog with Cancel while the outer
// one's OK stays queued, and that OK is used once the inner scope has ended.
TEST(ModalAnswerer, TheAnswererBeforeComesBackWhenTheScriptEnds)
{
    ScriptedAnswerer outer;
    outer.push(ScriptedAnswerer::click("ok"));
    {
        ScriptedAnswerer inner;
        inner.push(ScriptedAnswerer::click("cancel"));
        AskDialog dialog;
        EXPECT_EQ(ModalAnswerer::exec(dialog), QDialog::Rejected);
    }
    AskDialog dialog;
    EXPECT_EQ(ModalAnswerer::exec(dialog), QDialog::Accepted);
    // One record, not two: the dialog run in the inner scope did not reach the outer answerer.
    EXPECT_EQ(outer.records().size(), 1);
}

} // namespace
} // namespace modal_tests
