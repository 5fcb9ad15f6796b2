// Signing the title block and choosing whose markup shows, with the boxes
// and dialogs answered in the user's place.
#include "MarkupViewer.h"

#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/tests/EzdxfCheck.h"
#include "shared/modal/testsupport/ScriptedAnswerer.h"
#include "testing/TableRow.h"
#include "testing/TempDir.h"
#include "pdfconvert/resultfile/ResultFile.h"
#include "viewer/app/CLookwellBar.h"
#include "viewer/app/LookwellCommand.h"
#include "viewer/markup/CapproveDlg.h"
#include "viewer/view/CLookwellDoc.h"
#include "viewer/view/CLookwellView.h"

#include <QAction>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

using kelto::drawkit::Database;
using kelto::viewer::test::MarkupViewer;

namespace {

using kelto::testing::operator<<;

// The records keep a box's texts as a list of strings, so contains(busy) matches only when one
// whole entry equals this message; a shortened or reworded one fails.
const QString busy = QStringLiteral("命令正在执行，可通过ESC键退出当前命令执行。");

// Accepts the box as well as returning the code, so the dialog's own result() and the value handed
// back agree.
ScriptedAnswerer::Answer pressOk()
{
    return [](QDialog& box) {
        box.accept();
        return int(QDialog::Accepted);
    };
}

// Returns the button's own number, which is what a message box hands its caller: a question
// compares the result with Yes or No, not with QDialog::Accepted.
ScriptedAnswerer::Answer pressButton(QMessageBox::StandardButton button)
{
    return [button](QDialog&) { return int(button); };
}

// Describes the first block insert of a saved drawing, read from disk by the external check and
// not from the viewer's memory. With no line break, find gives npos and substr keeps the whole
// answer.
std::string titleBlock(const QString& drawing)
{
    const std::string inserts = kelto::drawkit::test::ezdxfCheck({"inserts", drawing.toStdString()});
    return inserts.substr(0, inserts.find('\n'));
}

// Group code 62 is the layer's colour, and a negative colour means that the layer is off: 7 counts
// as on, -7 as off. A record without the code counts as off too. The name must be that of a layer
// in the drawing.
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
    // The timer is set before the command starts, because ExecuteCommand does not return while the
    // command waits for its point. The lambda then runs from inside that wait: it tries to sign,
    // and afterwards cancels the command so that ExecuteCommand can return and the checks below
    // are reached.
    QTimer::singleShot(0, &viewer.view(), [&viewer] {
        viewer.view().OnSignature();
        viewer.view().cancelCommand();
    });
    viewer.document().ExecuteCommand(QStringLiteral("ExLine"), true);
    ASSERT_EQ(answers.records().size(), 1);
    EXPECT_TRUE(answers.records().at(0).texts.contains(busy));
    EXPECT_EQ(titleBlock(viewer.file("sheet.dxf")), "Model: MW_TITLE 图号=QX-000 名称=底座 设计签名= 设计日期=");
}

// One signing attempt. An empty person leads to a refusal, while an empty dateText stands for the
// current day.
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
    // The flag is raised by hand so that the last check of the test means something: OnSignature
    // must lower it itself, after a refusal just as after a signing.
    viewer.document().SetModifiedFlag(true);
    ScriptedAnswerer answers;
    // An answer is queued just for the rows that are refused. A signing that succeeds must show no
    // box, which the record count of 0 checks below.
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
        // Signing ends the markup session: afterwards the view neither shows markup nor has any to
        // show, and no longer counts it as saved.
        EXPECT_FALSE(viewer.view().markupActive());
        EXPECT_FALSE(viewer.view().markupAvailable());
        EXPECT_FALSE(viewer.view().markupSaved());
    }
    EXPECT_FALSE(viewer.document().IsModified());
}

// A date is given as eight digits and written with dots, so 20240307 becomes 2024.03.07. The same
// day with dashes is refused and not converted. The Today row passes no date and expects the
// current day in the dotted form.
INSTANTIATE_TEST_SUITE_P(
    Dates, SignWithDate,
    ::testing::Values(SignRow{"GivenDate", QStringLiteral("张三"), QStringLiteral("20240307"), QStringLiteral("2024.03.07")},
                      SignRow{"Today", QStringLiteral("张三"), QString(),
                              QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd"))},
                      SignRow{"DateWithDashes", QStringLiteral("张三"), QStringLiteral("2024-03-07"), QString()},
                      SignRow{"NoPerson", QString(), QStringLiteral("20240307"), QString()}),
    kelto::testing::CaseName());

// Clicks the toolbar button of the command through the window system, as a
// mouse does; false when the button is not there to click.
bool clickToolbarButton(CLookwellFrame& frame, int commandId)
{
    for (QAction* action : frame.toolBar().actions()) {
        QWidget* button = frame.toolBar().widgetForAction(action);
        // A button is not visible until the frame has been shown, so show the frame before calling
        // this. A disabled button counts as missing, which lets the caller use the result as proof
        // that the command is offered.
        if (action->data().toInt() != commandId || !button || !button->isVisible() || !button->isEnabled())
            continue;
        // The click is sent to the frame's native window, so the button's centre has to be mapped
        // into frame coordinates first. Qt then finds the widget under that point, as it would for
        // a real click.
        QTest::mouseClick(frame.windowHandle(), Qt::LeftButton, {}, button->mapTo(&frame, button->rect().center()));
        return true;
    }
    return false;
}

// Signing as the reviewer does it: markup merged and shown, a mark drawn,
// the markup saved, then a click on the toolbar's Signature button, each
// through the window system.
struct ToolbarSignRow {
    const char* name;
    QString date;
    bool unwritable;  // the drawing's name is taken by a folder
    int boxes;        // the boxes the signing shows
    // What the result text file must hold after the signing, "true" or "false".
    const char* word;
};

class SignFromTheToolbar : public ::testing::TestWithParam<ToolbarSignRow> {};

TEST_P(SignFromTheToolbar, SavesNoMarkupAndSaysWhatHappened)
{
    const ToolbarSignRow& row = GetParam();
    MarkupViewer viewer;
    const QString markup = viewer.reviewMarkupWithRecords("review.mkp");
    viewer.view().OpenDrawingWithMarkup(viewer.copy("writeback.dxf", "sheet.dxf"), markup, QStringLiteral("设计"),
                                        QStringLiteral("张三"));
    viewer.state().setReviewer(QStringLiteral("设计"));
    viewer.view().setMarkupVisible(true);
    viewer.view().setDate(row.date);
    viewer.drawLine(1);
    const QString sheet = viewer.file("sheet.dxf");
    // The swap comes after the drawing was opened and marked, so the viewer already holds its
    // content and only the later save meets the folder.
    if (row.unwritable) {
        ASSERT_TRUE(QFile::remove(sheet));
        ASSERT_TRUE(QDir().mkdir(sheet));
    }
    const QByteArray before = kelto::testing::readFile(sheet.toStdString()).c_str();
    viewer.frame().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer.frame()));
    // The reviewer's marks go to the markup file first; saved, signing is offered.
    ASSERT_TRUE(clickToolbarButton(viewer.frame(), LookwellCommand::SaveMarkup));
    ASSERT_TRUE(viewer.view().markupSaved());
    // The answerer is made only after the markup has been saved, so the records counted below
    // belong to the signing alone.
    ScriptedAnswerer answers;
    for (int i = 0; i < row.boxes; ++i)
        answers.push(pressOk());

    ASSERT_TRUE(clickToolbarButton(viewer.frame(), LookwellCommand::Signature))
        << "signing is offered as soon as the markup is saved";

    EXPECT_EQ(answers.records().size(), std::size_t(row.boxes));
    // The name passed ends in .result and the file read back ends in .result.txt: the writer adds
    // the last suffix. It lies beside the sheet and not under its name, so it can be written even
    // when that name is a folder.
    ASSERT_TRUE(writeStatusResultFile(viewer.state().resultStatus(), sheet + QStringLiteral(".result")));
    EXPECT_EQ(kelto::testing::readFile((sheet + QStringLiteral(".result.txt")).toStdString()), row.word);
    // The word is wrapped in std::string because comparing two char pointers would compare
    // addresses, not text. Rows that did not sign check that the sheet is untouched and end here.
    if (std::string(row.word) != "true") {
        if (row.unwritable)
            EXPECT_TRUE(QFileInfo(sheet).isDir());
        else
            EXPECT_EQ(kelto::testing::readFile(sheet.toStdString()).c_str(), before) << "the drawing as it was";
        return;
    }
    const std::string saved = sheet.toStdString();
    EXPECT_EQ(titleBlock(sheet),
              "Model: MW_TITLE 图号=QX-000 名称=底座 设计签名=张三 设计日期=2024.03.07");
    // Neither the merged markup's records nor the layers of the two reviewers may remain in the
    // signed drawing; the check must come back empty for each name.
    for (const char* name : {"ReviewNotes", "REVIEW_STAMP", "MACKUPFROMQOX_校对", "MACKUPFROMQOX_设计"})
        EXPECT_EQ(kelto::drawkit::test::ezdxfCheck({"holding", saved, name}), "") << name;
    const std::vector<std::string> entities = MarkupViewer::entities(sheet);
    // Searches for the common prefix of the markup layers, so a mark left by either reviewer is
    // found without naming the layers one by one.
    EXPECT_TRUE(std::none_of(entities.begin(), entities.end(), [](const std::string& line) {
        return line.find("MACKUPFROMQOX") != std::string::npos;
    })) << "no mark, merged or drawn";
}

// The last row uses a valid date, so its one box and its "false" can come only from the save.
// RefusedDate fails earlier, on the dashes, and leaves the file as it was.
INSTANTIATE_TEST_SUITE_P(
    Toolbar, SignFromTheToolbar,
    ::testing::Values(ToolbarSignRow{"Signs", QStringLiteral("20240307"), false, 0, "true"},
                      ToolbarSignRow{"RefusedDate", QStringLiteral("2024-03-07"), false, 1, "false"},
                      ToolbarSignRow{"DrawingCannotBeWritten", QStringLiteral("20240307"), true, 1, "false"}),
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
    // Two answers are queued although only one box is required: the test fixes that the first box
    // is a message box, not how many follow it.
    answers.push(pressOk());
    answers.push(pressOk());
    viewer.view().OnSignature();
    ASSERT_GE(answers.records().size(), 1);
    EXPECT_TRUE(answers.records().at(0).dialogClass == QLatin1String("QMessageBox"));
    // Unlike a refused signature, which lowers the flag, a failed save must leave it raised, since
    // the drawn line is still not on disk.
    EXPECT_TRUE(viewer.document().IsModified());
}

// The person argument may be the path of a picture instead of a name. Here the file has a
// picture's suffix but holds plain text, so it exists and can be opened but not decoded.
TEST(Signing, AnUnreadablePictureIsRefusedBeforeAnythingIsWritten)
{
    MarkupViewer viewer;
    const QString drawing = viewer.copy("writeback.dxf", "sheet.dxf");
    QFile picture(viewer.file("fake.jpg"));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write("a text file, not a picture\n");
    // Closing flushes the text to disk before the viewer looks at the file.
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
    // The names are captured by value, but listed is a pointer, so the caller's list must outlive
    // the dialog. Each row is noted before its tick is changed, and therefore records how the
    // dialog opened: "张三+" was ticked, "张三-" was not.
    return [ticked, listed](QDialog& dialog) {
        // The cast to a reference throws std::bad_cast when another dialog turns up first, so the
        // wrong box cannot be taken for this one.
        auto& approve = dynamic_cast<CapproveDlg&>(dialog);
        for (int row = 0; row < approve.list().topLevelItemCount(); ++row) {
            QTreeWidgetItem* item = approve.list().topLevelItem(row);
            *listed << item->text(0) + (item->checkState(0) == Qt::Checked ? "+" : "-");
            item->setCheckState(0, ticked.contains(item->text(0)) ? Qt::Checked : Qt::Unchecked);
        }
        // Clicks the real button instead of calling accept(), so the dialog's own handler runs and
        // decides the outcome, which the next line passes on.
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
    // The approval list needs a saved markup file; without one OnShowApprovalInfo only shows a
    // message, as the last test here checks.
    viewer.view().OnSaveMarkup();
    ScriptedAnswerer answers;
    QStringList listed;
    answers.push(choose(row.ticked, &listed));
    for (const auto button : row.question)
        answers.push(pressButton(button));
    viewer.view().OnShowApprovalInfo();
    // Nothing left in the queue proves that the question was really asked in the rows that hold an
    // answer to it.
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(listed, (QStringList{"张三+", "李四+"}));
    // The layers are read from the open document in memory; nothing is saved between the choice
    // and these checks.
    const Database& drawing = *viewer.document().database();
    EXPECT_EQ(layerOn(drawing, "MACKUPFROMQOX_张三"), row.zhangOn);
    EXPECT_EQ(layerOn(drawing, "MACKUPFROMQOX_李四"), row.liOn);
    EXPECT_EQ(viewer.view().markupActive(), row.active);
    if (!row.question.empty()) {
        EXPECT_TRUE(
            answers.records().at(1).texts.contains(QStringLiteral("No approval information be chosen, Exit setup?")));
    }
}

// With nothing ticked, the question decides: Yes turns both layers off and ends the markup
// display, No leaves everything as it was before the dialog.
INSTANTIATE_TEST_SUITE_P(
    Choices, ApprovalInfo,
    ::testing::Values(ApprovalRow{"OnlyLi", {QStringLiteral("李四")}, {}, false, true, true},
                      ApprovalRow{"NothingYesHidesAll", {}, {QMessageBox::Yes}, false, false, false},
                      ApprovalRow{"NothingNoStays", {}, {QMessageBox::No}, true, true, true}),
    kelto::testing::CaseName());

// A plain test beside the parameterised ones: gtest names those Choices/ApprovalInfo, so the two
// suites do not clash.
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
