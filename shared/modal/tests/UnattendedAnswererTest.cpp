#include "shared/modal/UnattendedAnswerer.h"

#include "testing/TableRow.h"

#include <QDialog>
#include <QMessageBox>

#include <gtest/gtest.h>

namespace modal_tests {
namespace {

using kelto::testing::operator<<;

struct DefaultCase {
    const char* name;
    QMessageBox::StandardButtons buttons;
    int answer;
};

class UnattendedDefault : public ::testing::TestWithParam<DefaultCase> {};

// The tests run on the offscreen platform: nobody answers there.
TEST_P(UnattendedDefault, LogsTheBoxAndTakesItsDefaultAnswer)
{
    ASSERT_TRUE(UnattendedAnswerer::nobodyAnswers());
    QStringList logged;
    UnattendedAnswerer answerer([&](const QString& text) { logged << text; });
    answerer.installWhenNobodyAnswers();
    QMessageBox box(QMessageBox::Information, QStringLiteral("提示"), QStringLiteral("请先关闭程序"), GetParam().buttons);
    EXPECT_EQ(ModalAnswerer::exec(box), GetParam().answer);
    EXPECT_EQ(logged, QStringList{QStringLiteral("message box \"提示\": 请先关闭程序")});
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, UnattendedDefault,
    ::testing::Values(DefaultCase{"Ok", QMessageBox::Ok, QMessageBox::Ok},
                      DefaultCase{"OkCancel", QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok},
                      DefaultCase{"RetryCancel", QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Cancel},
                      DefaultCase{"YesNo", QMessageBox::Yes | QMessageBox::No, QMessageBox::No}),
    kelto::testing::CaseName());

TEST(Unattended, OtherDialogsAreCancelledAndTheAnswererLeavesWithItsLifetime)
{
    QStringList logged;
    {
        UnattendedAnswerer answerer([&](const QString& text) { logged << text; });
        answerer.installWhenNobodyAnswers();
        QDialog dialog;
        dialog.setWindowTitle(QStringLiteral("Password"));
        EXPECT_EQ(ModalAnswerer::exec(dialog), QDialog::Rejected);
    }
    EXPECT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged.at(0).contains(QStringLiteral("Password")));
}

} // namespace
} // namespace modal_tests
