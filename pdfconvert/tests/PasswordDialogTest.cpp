// The password dialog as a user meets it: its icon, and the About box that
// its window menu opens.
#include "pdfconvert/CPlotwrightDlg.h"
#include "testsupport/ScriptedAnswerer.h"

#include <QAction>

#include <gtest/gtest.h>

TEST(PlotwrightPasswordDialog, ShowsTheApplicationIcon)
{
    // The file name is only handed to the constructor; the test makes no such drawing.
    CPlotwrightDlg dialog(QStringLiteral("a.dwg"));
    EXPECT_FALSE(dialog.windowIcon().isNull());
    // The flags are tested for this one bit, so the dialog may carry others as well.
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowSystemMenuHint);
}

TEST(PlotwrightPasswordDialog, TheWindowMenuOpensTheAboutBox)
{
    CPlotwrightDlg dialog(QStringLiteral("a.dwg"));
    EXPECT_EQ(dialog.contextMenuPolicy(), Qt::ActionsContextMenu);
    // Under this policy Qt builds the context menu from the widget's own action list, so the
    // action has to be in that list and not merely exist.
    ASSERT_TRUE(dialog.actions().contains(dialog.aboutAction()));
    EXPECT_EQ(dialog.aboutAction()->text(), QStringLiteral("关于 Plotwright(&A)..."));
    ScriptedAnswerer answers;
    // The click is queued before the action is triggered, and the records are read once the
    // trigger has returned.
    answers.push(ScriptedAnswerer::click(QStringLiteral("pushButton_ok")));
    dialog.aboutAction()->trigger();
    ASSERT_EQ(answers.records().size(), 1);
    EXPECT_EQ(answers.records().at(0).dialogClass, QStringLiteral("CPlotwrightAboutDlg"));
    EXPECT_TRUE(answers.records().at(0).texts.contains(QStringLiteral("Plotwright，1.0 版")));
}
