/*
 * Checks the answers given when nobody is present, which needs the tests to run on a Qt platform
 * without a user. The table test makes its answerer through forPlatform() and compares the chosen
 * button and the logged line. The other test nests an unattended answerer inside a scripted one,
 * to cover plain dialogs and the return of the seam.
 */
#include "shared/modal/UnattendedAnswerer.h"
#include "testing/TableRow.h"
#include "testsupport/ScriptedAnswerer.h"

#include <QDialog>
#include <QMessageBox>

#include <gtest/gtest.h>

namespace modal_tests {
namespace {

using kelto::testing::operator<<;

// The answer is an int because exec() returns the button's value as a plain result code.
struct DefaultCase {
    const char* name;
    QMessageBox::StandardButtons buttons;
    int answer;
};

class UnattendedDefault : public ::testing::TestWithParam<DefaultCase> {};

// The tests run on the offscreen platform, where nobody answers.
TEST_P(UnattendedDefault, LogsTheBoxAndTakesTheAnswerThatCommitsToNothing)
{
    EXPECT_FALSE(UnattendedAnswerer::userIsPresent());
    QStringList logged;
    // The sink holds a reference to `logged`, which is declared first and so outlives the
    // answerer.
    const auto answerer = UnattendedAnswerer::forPlatform([&logged](const QString& text) { logged << text; });
    // A fatal check, because without an answerer the built-in one would show the box and wait for
    // a user.
    ASSERT_NE(answerer, nullptr);
    QMessageBox box(QMessageBox::Information, QStringLiteral("提示"), QStringLiteral("请先关闭程序"), GetParam().buttons);
    box.setDefaultButton(QMessageBox::NoButton);
    EXPECT_EQ(ModalAnswerer::exec(box), GetParam().answer);
    EXPECT_EQ(logged, QStringList{QStringLiteral("提示: 请先关闭程序")});
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, UnattendedDefault,
    ::testing::Values(DefaultCase{"Ok", QMessageBox::Ok, QMessageBox::Ok},
                      DefaultCase{"OkCancel", QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok},
                      DefaultCase{"RetryCancel", QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Cancel},
                      DefaultCase{"YesNo", QMessageBox::Yes | QMessageBox::No, QMessageBox::No}),
    kelto::testing::CaseName());

TEST(UnattendedAnswererTest, OtherDialogsAreCancelledAndTheSeamComesBackWhenItEnds)
{
    ScriptedAnswerer answers;
    QStringList logged;
    {
        UnattendedAnswerer unattended([&logged](const QString& text) { logged << text; });
        QDialog password;
        password.setWindowTitle(QStringLiteral("Password"));
        EXPECT_EQ(ModalAnswerer::exec(password), int(QDialog::Rejected));
    }
    // A plain QDialog adds no message, so the line is the title alone, without the ": " that a
    // box's text brings.
    EXPECT_EQ(logged, QStringList{QStringLiteral("Password")});
    answers.push([](QDialog&) { return int(QDialog::Accepted); });
    QDialog dialog;
    EXPECT_EQ(ModalAnswerer::exec(dialog), int(QDialog::Accepted));
    // Only the second dialog is recorded here. The password dialog was answered by the unattended
    // answerer, which did not pass it on.
    EXPECT_EQ(answers.records().size(), 1);
}

} // namespace
} // namespace modal_tests
