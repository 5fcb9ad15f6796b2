// The Lookwell control in the test's process, hosted by a window of the
// test's own, on copies of the viewer's test drawings.
#include "platform/viewerctl/ViewerControlFactory.h"
#include "shared/modal/testsupport/ScriptedAnswerer.h"
#include "testing/TableRow.h"
#include "testing/TempDir.h"
#include "testing/TestPaths.h"
#include "testing/WaitUntil.h"
#include "viewer/app/CLookwellBar.h"
#include "viewer/app/CLookwellFrame.h"
#include "viewer/control/LookwellControl.h"
#include "viewer/view/CLookwellDoc.h"
#include "viewer/view/CLookwellView.h"

#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using kelto::testing::CaseName;
using kelto::testing::waitUntil;

// Stands in for the window that hosts the control. The control asks its top-level window to close,
// not itself, so counting the close events here shows whether that request arrived.
class HostWindow : public QWidget {
public:
    int closes = 0;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        ++closes;
        QWidget::closeEvent(event);
    }
};

// Member order matters: the control is a child of the host and is deleted with it, and the folder
// goes last, so the drawings still exist while the viewer shuts down.
struct ControlRig {
    kelto::testing::TempDir folder;
    HostWindow host;
    LookwellControl* control = new LookwellControl(&host);

    ControlRig()
    {
        // Print settings go into the test's own folder, so runs share nothing with each other or
        // with the user.
        control->state().printing().setHistoryFile(QString::fromStdString(folder.file("LookwellPrintSet.ini")));
        // The frame counts as visible only once the host is shown.
        host.show();
    }

    // The content is the same fixture whatever the name, so only the name can make a test behave
    // differently, as "sheet_del" does. Use a name once per rig, because copy_file throws when the
    // target exists.
    QString copy(const std::string& name) const
    {
        const std::string path = folder.file(name);
        fs::copy_file(kelto::testing::sourceDir() + "/viewer/tests/fixtures/writeback.dxf", path);
        return QString::fromStdString(path);
    }
    CLookwellView& view() const { return *control->frame().activeView(); }
    CLookwellDoc& document() const { return control->frame().document(); }
};

TEST(LookwellControl, TheFactoryMakesItUnderLookwellsClassId)
{
    LookwellControl::registerClass();
    QWidget host;
    // The id is spelled out instead of taken from kLookwellClassId, so a changed constant fails
    // here. The control is declared after its parent and therefore destroyed first, which keeps
    // the parent from deleting it a second time.
    const auto control = kelto::viewerctl::ViewerControlFactory::create(
        QStringLiteral("{66049b29-4d85-4a41-a463-8529cb157d4f}"), &host);
    EXPECT_NE(dynamic_cast<LookwellControl*>(control.get()), nullptr);
    // The registration outlives the test unless it is taken back.
    kelto::viewerctl::ViewerControlFactory::unregisterClass(kelto::viewerctl::kLookwellClassId);
}

TEST(LookwellControl, ItsMembersReachTheViewAndTheToolbar)
{
    ControlRig rig;
    EXPECT_FALSE(rig.control->frame().isWindow()) << "the toolbar and view are inside the control";
    EXPECT_TRUE(rig.control->frame().isVisible());
    // Minus one passes through only while no drawing has been asked for; after an open request the
    // same state would be reported as 2.
    EXPECT_EQ(rig.control->GetResultStatus(), -1);
    // OpenDrawing returns true even when the open fails, so the view is asked on the next line.
    ASSERT_TRUE(rig.control->OpenDrawing(rig.copy("sheet.dwg")));
    EXPECT_TRUE(rig.view().drawingOpen());
    EXPECT_TRUE(rig.control->SetMode(1));
    EXPECT_TRUE(rig.control->SetDate(QStringLiteral("20240315")));
    EXPECT_TRUE(rig.control->EnablePrint(false));
    EXPECT_EQ(rig.control->frame().printButtonsShown(), 0u);
    EXPECT_TRUE(rig.control->EnablePrint(true));
    EXPECT_EQ(rig.control->frame().printButtonsShown(), 1u);
    EXPECT_TRUE(rig.control->OpenDrawingWithMarkup(rig.copy("marked.dwg"), QString(), QStringLiteral("设计"),
                                                   QStringLiteral("张三")));
    EXPECT_EQ(rig.control->state().reviewer(), QStringLiteral("设计"));
    EXPECT_TRUE(rig.view().drawingPath().endsWith(QLatin1String("marked.dwg")));
}

TEST(LookwellControl, ACommandWaitingForInputForbidsTheHostsCloseUntilItEnds)
{
    ControlRig rig;
    ASSERT_TRUE(rig.control->OpenDrawing(rig.copy("sheet.dwg")));
    QSignalSpy messages(rig.control, &kelto::viewerctl::ViewerControl::hostMessage);
    QList<QVariant> whileWaiting;
    // Queued before the command starts, because ExecuteCommand returns only when the command is
    // over; the timer fires while it waits for its first point.
    QTimer::singleShot(0, rig.control, [&] {
        // The messages are copied before Escape is sent, so the list holds just what the host
        // heard during the wait.
        for (const QList<QVariant>& message : messages)
            whileWaiting.append(message.at(0));
        QTest::keyClick(&rig.view(), Qt::Key_Escape);
    });
    rig.document().ExecuteCommand(QStringLiteral("ExLine"), true);
    EXPECT_EQ(whileWaiting, QList<QVariant>{0});
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages.at(1).at(0), 1);
}

// The host hears "busy" once when a markup command starts and "idle" once
// when it ends, not once per point the command asks for.
TEST(LookwellControl, AMarkupCommandOfSeveralPointsIsOneBusyAndOneIdle)
{
    ControlRig rig;
    ASSERT_TRUE(rig.control->OpenDrawing(rig.copy("sheet.dwg")));
    QSignalSpy messages(rig.control, &kelto::viewerctl::ViewerControl::hostMessage);
    // Two points clicked, each while the line command waits for it.
    QTimer::singleShot(0, rig.control, [&rig] {
        // The second click is queued from inside the first one's handler, so it comes after the
        // command has taken the first point and is waiting again.
        QTest::mouseClick(&rig.view(), Qt::LeftButton, {}, QPoint(40, 40));
        QTimer::singleShot(0, rig.control, [&rig] { QTest::mouseClick(&rig.view(), Qt::LeftButton, {}, QPoint(90, 70)); });
    });
    rig.document().ExecuteCommand(QStringLiteral("ExLine"), true);
    QList<int> heard;
    for (const QList<QVariant>& message : messages)
        heard.append(message.at(0).toInt());
    // The control compares whether a command is running with what it last told the host, so the
    // second point request changes nothing and sends nothing: 0 at the start, 1 at the end.
    EXPECT_EQ(heard, (QList<int>{0, 1}));
}

struct CloseRow {
    const char* name;
    bool unattended;
    // The answer to the save question; none when none is asked.
    std::optional<QMessageBox::StandardButton> answer;
    bool mayClose;
};

class CloseCheck : public ::testing::TestWithParam<CloseRow> {};

TEST_P(CloseCheck, AsksAboutAModifiedDrawing)
{
    const CloseRow& row = GetParam();
    ControlRig rig;
    ASSERT_TRUE(rig.control->OpenDrawing(rig.copy("sheet.dwg")));
    // Without the flag there would be nothing to save and no question to count.
    rig.document().SetModifiedFlag(true);
    ScriptedAnswerer answers;
    // An answer is scripted only for rows that expect the question, so an unexpected box shows up
    // in the record count below.
    if (row.answer)
        answers.push([answer = *row.answer](QDialog&) { return int(answer); });
    if (row.unattended)
        rig.control->CancelCommand();
    // CanClose gives an optional, and an empty one equals neither true nor false, so this also
    // checks that the control answered at all.
    EXPECT_EQ(rig.control->CanClose(), row.mayClose);
    EXPECT_EQ(answers.records().size(), row.answer ? 1 : 0);
    // A leftover answer would mean that the expected question never came.
    EXPECT_EQ(answers.pending(), 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, CloseCheck, ::testing::Values(
    CloseRow{"CancelKeepsIt", false, QMessageBox::Cancel, false},
    CloseRow{"NoLetsItGo", false, QMessageBox::No, true},
    CloseRow{"AnEndingHostIsNotAsked", true, std::nullopt, true}),
    CaseName());

// The drawing's name decides its fate when the host closes: "sheet_del" is temporary, "sheet.dwg"
// is kept.
struct ReleaseRow {
    const char* name;
    const char* drawing;
    bool deleted;
};

class HostClose : public ::testing::TestWithParam<ReleaseRow> {};

TEST_P(HostClose, EmptiesTheViewAndDeletesOnlyATemporaryDrawing)
{
    const ReleaseRow& row = GetParam();
    ControlRig rig;
    const QString drawing = rig.copy(row.drawing);
    // The companion's name is the drawing's full name plus ".db", such as "sheet_del.db", and it
    // must share the drawing's fate.
    const std::string companion = rig.folder.write(std::string(row.drawing) + ".db", "cache");
    ASSERT_TRUE(rig.control->OpenDrawing(drawing));
    ASSERT_TRUE(rig.view().drawingOpen());
    EXPECT_TRUE(rig.control->OnHostClose());
    EXPECT_FALSE(rig.view().drawingOpen());
    EXPECT_EQ(!fs::exists(drawing.toStdString()), row.deleted);
    EXPECT_EQ(!fs::exists(companion), row.deleted);
}

INSTANTIATE_TEST_SUITE_P(Rows, HostClose, ::testing::Values(
    ReleaseRow{"Temporary", "sheet_del", true},
    ReleaseRow{"Kept", "sheet.dwg", false}),
    CaseName());

TEST(LookwellControl, AnAutomaticPrintWithoutAPrinterSaysFalseAndAsksTheHostToClose)
{
    ControlRig rig;
    ASSERT_TRUE(rig.control->OpenDrawing(rig.copy("sheet.dwg")));
    rig.control->EnablePrint(true);
    // Nobody answers the boxes of an automatic print.
    ScriptedAnswerer answers;
    // Four rejections are a supply, not an expected count: how many boxes the print shows is not
    // checked.
    for (int box = 0; box < 4; ++box)
        answers.push([](QDialog& dialog) { dialog.reject(); return int(QDialog::Rejected); });
    EXPECT_TRUE(rig.control->SetPageSize(QStringLiteral("A4"), QStringLiteral("V")));
    // GetResultStatus turns only -1 into 2, so a 3 was set by the print run itself.
    EXPECT_EQ(rig.control->GetResultStatus(), 3);
    // The close request is queued, so it reaches the host only when the event loop runs, after
    // SetPageSize has returned.
    ASSERT_TRUE(waitUntil([&] { return rig.host.closes == 1; }));
    EXPECT_EQ(rig.control->CanClose(), true) << "nobody answers after an automatic print";
}

} // namespace
