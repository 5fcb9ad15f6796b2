// Signing the title block and choosing whose markup shows, with the boxes
// and dialogs answered in the user's place.
#include "MarkupViewer.h"

#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/tests/EzdxfCheck.h"
#include "shared/modal/testsupport/ScriptedAnswerer.h"
#include "testing/TableRow.h"
#include "testing/TempDir.h"
#include "viewer/markup/CapproveDlg.h"
#include "viewer/view/CLookwellDoc.h"
#include "viewer/view/CLookwellView.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

using kelto::drawkit::Database;
using kelto::viewer::test::MarkupViewer;

namespace {

using kelto::testing::operator<<;

const QString busy = QStringLiteral("命令正在执行，可通过ESC键退出当前命令执行。");

ScriptedAnswerer::Answer pressOk()
{
    return [](QDialog& box) {
        box.accept();
        return int(QDialog::Accepted);
    };
}

ScriptedAnswerer::Answer pressButton(QMessageBox::StandardButton button)
{
    return [button](QDialog&) { return int(button); };
}

std::string titleBlock(const QString& drawing)
{
    const std::string inserts = kelto::drawkit::test::ezdxfCheck({"inserts", drawing.toStdString()});
    return inserts.substr(0, inserts.find('\n'));
}

bool layerOn(const Database& drawing, const char* name)
{
    return drawing.object(drawing.findRecord("LAYER", name))->integer(62).value_or(0) > 0;
}

TEST(Signing, IsRefusedWhileACommandWaitsForInput)
{
    MarkupViewer viewer;
    viewer.openSheet("sheet.dxf", {}, QStringLiteral("设计"));
    ScriptedAnswerer answers;
    answers.push(pressOk());
    QTimer::singleShot(0, &viewer.view(), [&viewer] {
        viewer.view().OnSignature();
        viewer.view().cancelCommand();
    });
    viewer.document().ExecuteCommand(QStringLiteral("ExLine"), true);
    ASSERT_EQ(answers.records().size(), 1);
    EXPECT_TRUE(answers.records().at(0).texts.contains(busy));
    EXPECT_EQ(titleBlock(viewer.file("sheet.dxf")), "Model: MW_TITLE 图号=QX-000 名称=底座 设计签名= 设计日期=");
}

struct SignRow {
    const char* name;
    QString person;
    QString dateText;
    QString expectedDate;  // empty: refused with "No signature information"
};

class SignWithDate : public ::testing::TestWithParam<SignRow> {};

TEST_P(SignWithDate, WritesNameAndDateOrRefuses)
{
    const SignRow& row = GetParam();
    MarkupViewer viewer;
    viewer.view().OpenDrawingWithMarkup(viewer.copy("writeback.dxf", "sheet.dxf"), {}, QStringLiteral("设计"), row.person);
    viewer.view().setDate(row.dateText);
    viewer.document().SetModifiedFlag(true);
    ScriptedAnswerer answers;
    if (row.expectedDate.isEmpty())
        answers.push(pressOk());
    viewer.view().OnSignature();
    if (row.expectedDate.isEmpty()) {
        ASSERT_EQ(answers.records().size(), 1);
        EXPECT_TRUE(answers.records().at(0).texts.contains(QStringLiteral("No signature information")));
        EXPECT_EQ(titleBlock(viewer.file("sheet.dxf")), "Model: MW_TITLE 图号=QX-000 名称=底座 设计签名= 设计日期=");
    } else {
        EXPECT_EQ(answers.records().size(), 0);
        EXPECT_EQ(titleBlock(viewer.file("sheet.dxf")),
                  "Model: MW_TITLE 图号=QX-000 名称=底座 设计签名=张三 设计日期=" + row.expectedDate.toStdString());
        EXPECT_FALSE(viewer.view().markupActive());
        EXPECT_FALSE(viewer.view().markupAvailable());
        EXPECT_FALSE(viewer.view().markupSaved());
    }
    EXPECT_FALSE(viewer.document().IsModified());
}

INSTANTIATE_TEST_SUITE_P(
    Dates, SignWithDate,
    ::testing::Values(SignRow{"GivenDate", QStringLiteral("张三"), QStringLiteral("20240307"), QStringLiteral("2024.03.07")},
                      SignRow{"Today", QStringLiteral("张三"), QString(),
                              QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd"))},
                      SignRow{"DateWithDashes", QStringLiteral("张三"), QStringLiteral("2024-03-07"), QString()},
                      SignRow{"NoPerson", QString(), QStringLiteral("20240307"), QString()}),
    kelto::testing::CaseName());

TEST(Signing, AFailedSaveKeepsTheModifiedFlagAndShowsWhy)
{
    MarkupViewer viewer;
    viewer.openSheet("sheet.dxf", {}, QStringLiteral("设计"));
    viewer.view().setDate(QStringLiteral("20240307"));
    viewer.drawLine(1);
    ASSERT_TRUE(viewer.document().IsModified());
    // The drawing's name is taken by a folder: the save cannot replace it.
    ASSERT_TRUE(QFile::remove(viewer.file("sheet.dxf")));
    ASSERT_TRUE(QDir().mkdir(viewer.file("sheet.dxf")));
    ScriptedAnswerer answers;
    answers.push(pressOk());
    answers.push(pressOk());
    viewer.view().OnSignature();
    ASSERT_GE(answers.records().size(), 1);
    EXPECT_TRUE(answers.records().at(0).dialogClass == QLatin1String("QMessageBox"));
    EXPECT_TRUE(viewer.document().IsModified());
}

TEST(Signing, AnUnreadablePictureIsRefusedBeforeAnythingIsWritten)
{
    MarkupViewer viewer;
    const QString drawing = viewer.copy("writeback.dxf", "sheet.dxf");
    QFile picture(viewer.file("fake.jpg"));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write("a text file, not a picture\n");
    picture.close();
    viewer.view().OpenDrawingWithMarkup(drawing, {}, QStringLiteral("设计"), picture.fileName());
    viewer.view().setDate(QStringLiteral("20240307"));
    const std::string before = kelto::testing::readFile(drawing.toStdString());
    ScriptedAnswerer answers;
    answers.push(pressOk());
    viewer.view().OnSignature();
    ASSERT_EQ(answers.records().size(), 1);
    EXPECT_TRUE(answers.records().at(0).texts.contains("The signature picture cannot be read: " + picture.fileName()))
        << answers.records().at(0).texts.join('|').toStdString();
    EXPECT_EQ(kelto::testing::readFile(drawing.toStdString()), before);
    EXPECT_FALSE(viewer.document().IsModified());
}

// Ticks the reviewers named, unticks the others and presses OK.
ScriptedAnswerer::Answer choose(const QStringList& ticked, QStringList* listed)
{
    return [ticked, listed](QDialog& dialog) {
        auto& approve = dynamic_cast<CapproveDlg&>(dialog);
        for (int row = 0; row < approve.list().topLevelItemCount(); ++row) {
            QTreeWidgetItem* item = approve.list().topLevelItem(row);
            *listed << item->text(0) + (item->checkState(0) == Qt::Checked ? "+" : "-");
            item->setCheckState(0, ticked.contains(item->text(0)) ? Qt::Checked : Qt::Unchecked);
        }
        approve.findChild<QPushButton*>(QStringLiteral("button207"))->click();
        return dialog.result() == QDialog::Accepted ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
}

struct ApprovalRow {
    const char* name;
    QStringList ticked;
    std::vector<QMessageBox::StandardButton> question;  // the answer to "Exit setup?", when asked
    bool zhangOn;
    bool liOn;
    bool active;
};

class ApprovalInfo : public ::testing::TestWithParam<ApprovalRow> {};

TEST_P(ApprovalInfo, ShowsTheChosenReviewersLayers)
{
    const ApprovalRow& row = GetParam();
    MarkupViewer viewer;
    viewer.openSheet("sheet.dxf", {}, QStringLiteral("张三"));
    viewer.state().setReviewer(QStringLiteral("李四"));
    viewer.view().setMarkupVisible(true);
    viewer.view().OnSaveMarkup();
    ScriptedAnswerer answers;
    QStringList listed;
    answers.push(choose(row.ticked, &listed));
    for (const auto button : row.question)
        answers.push(pressButton(button));
    viewer.view().OnShowApprovalInfo();
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(listed, (QStringList{"张三+", "李四+"}));
    const Database& drawing = *viewer.document().database();
    EXPECT_EQ(layerOn(drawing, "MACKUPFROMQOX_张三"), row.zhangOn);
    EXPECT_EQ(layerOn(drawing, "MACKUPFROMQOX_李四"), row.liOn);
    EXPECT_EQ(viewer.view().markupActive(), row.active);
    if (!row.question.empty()) {
        EXPECT_TRUE(
            answers.records().at(1).texts.contains(QStringLiteral("No approval information be chosen, Exit setup?")));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Choices, ApprovalInfo,
    ::testing::Values(ApprovalRow{"OnlyLi", {QStringLiteral("李四")}, {}, false, true, true},
                      ApprovalRow{"NothingYesHidesAll", {}, {QMessageBox::Yes}, false, false, false},
                      ApprovalRow{"NothingNoStays", {}, {QMessageBox::No}, true, true, true}),
    kelto::testing::CaseName());

TEST(ApprovalInfo, NeedsAMarkupFile)
{
    MarkupViewer viewer;
    viewer.openSheet("sheet.dxf", {}, QStringLiteral("张三"));
    ScriptedAnswerer answers;
    answers.push(pressOk());
    viewer.view().OnShowApprovalInfo();
    ASSERT_EQ(answers.records().size(), 1);
    EXPECT_TRUE(answers.records().at(0).texts.contains(QStringLiteral("No approval information")));
}

} // namespace
