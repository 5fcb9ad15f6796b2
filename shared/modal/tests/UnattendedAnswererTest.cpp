#include "shared/modal/UnattendedAnswerer.h"
#include "testsupport/ScriptedAnswerer.h"

#include <QDialog>
#include <QMessageBox>

#include <gtest/gtest.h>

namespace {

// The tests run on the offscreen platform, where nobody answers.
TEST(UnattendedAnswererTest, TheQtPlatformDecidesWhetherAUserIsThere)
{
    EXPECT_FALSE(UnattendedAnswerer::userIsPresent());
    QStringList logged;
    const auto answerer = UnattendedAnswerer::forPlatform([&logged](const QString& text) { logged << text; });
    ASSERT_NE(answerer, nullptr);

    QMessageBox box(QMessageBox::Critical, QStringLiteral("PDF error"), QStringLiteral("Error number : 0x10008."),
                    QMessageBox::Ok);
    EXPECT_EQ(ModalAnswerer::exec(box), int(QMessageBox::Ok));
    QMessageBox question(QMessageBox::Question, QString(), QStringLiteral("Go on?"), QMessageBox::Yes | QMessageBox::No);
    question.setDefaultButton(QMessageBox::No);
    EXPECT_EQ(ModalAnswerer::exec(question), int(QMessageBox::No));
    QDialog password;
    password.setWindowTitle(QStringLiteral("Password"));
    EXPECT_EQ(ModalAnswerer::exec(password), int(QDialog::Rejected));

    EXPECT_EQ(logged, (QStringList{QStringLiteral("PDF error: Error number : 0x10008."), QStringLiteral("Go on?"),
                                   QStringLiteral("Password")}));
}

TEST(UnattendedAnswererTest, GivesTheSeamBackWhenItEnds)
{
    ScriptedAnswerer answers;
    {
        UnattendedAnswerer unattended([](const QString&) {});
        QDialog dialog;
        EXPECT_EQ(ModalAnswerer::exec(dialog), int(QDialog::Rejected));
    }
    answers.push([](QDialog&) { return int(QDialog::Accepted); });
    QDialog dialog;
    EXPECT_EQ(ModalAnswerer::exec(dialog), int(QDialog::Accepted));
    EXPECT_EQ(answers.records().size(), 1);
}

} // namespace
