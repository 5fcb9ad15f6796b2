// The document's command runs: names upper-cased, sequences answering their
// own prompts, the view's commands for names the kit does not know, and
// what a cancelled or failed command changed taken back.
#include "ViewerWindow.h"

#include "SheetglassRun.h"
#include "TestCommand.h"
#include "platform/drawkit/command/CommandContext.h"
#include "platform/drawkit/command/UserIO.h"
#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/db/EntityFactory.h"
#include "platform/drawkit/render/DrawingDevice.h"
#include "shared/modal/testsupport/ScriptedAnswerer.h"
#include "testing/TableRow.h"
#include "viewer/view/CLookwellDoc.h"
#include "viewer/view/CLookwellView.h"

#include <QDialog>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>
#include <gtest/gtest.h>


namespace {

using kelto::drawkit::CommandContext;
using kelto::drawkit::Database;
using kelto::testing::CaseName;
using kelto::testing::operator<<;

class Document : public ::testing::Test {
protected:
    Document()
    {
        m_window.frame().show();
        m_window.view().OpenDrawingForBatch(QString::fromStdString(m_window.copy("writeback.dxf", "sheet.dwg")), {}, false);
    }

    Database& drawing() { return *m_window.document().database(); }

    // Keys typed into the view once the running command waits for them.
    void typeLater(const QString& text, int endKey)
    {
        QTimer::singleShot(0, &m_window.view(), [this, text, endKey] {
            for (const QChar c : text) {
                QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                QCoreApplication::sendEvent(&m_window.view(), &key);
            }
            QKeyEvent end(QEvent::KeyPress, endKey, Qt::NoModifier);
            QCoreApplication::sendEvent(&m_window.view(), &end);
        });
    }

    ViewerWindow m_window;
};

TEST_F(Document, RunsAWordUpperCased)
{
    TestCommand command("RECORDED", [](CommandContext&) {});
    m_window.document().ExecuteCommand(QStringLiteral("recorded"), true);
    EXPECT_EQ(command.runs, 1);
    EXPECT_EQ(m_window.document().lastCommand(), "RECORDED");
}

TEST_F(Document, ASequenceAnswersItsOwnPromptsThroughTheViewsZoom)
{
    ScriptedAnswerer answers;
    auto* device = m_window.view().device();
    ASSERT_NE(device, nullptr);
    const double height = device->view(0).height;
    m_window.document().ExecuteCommand(QStringLiteral("zoom 1x "), true);
    EXPECT_EQ(m_window.document().lastCommand(), "ZOOM");
    EXPECT_DOUBLE_EQ(device->view(0).height, height);
    m_window.document().ExecuteCommand(QStringLiteral("zoom 2x "), true);
    EXPECT_NEAR(device->view(0).height, height / 2, 1e-9 * height);
    EXPECT_TRUE(answers.records().isEmpty()) << "no command failed";
}

struct UndoRow {
    const char* name;
    QString typed;
    int endKey;
    bool failureBox;  // a failure other than a cancel is shown
};

class UnfinishedCommand : public Document, public ::testing::WithParamInterface<UndoRow> {};

// A command that adds a layer, a line and a header value, then asks for a
// point that never comes: the drawing is byte for byte what it was.
TEST_P(UnfinishedCommand, IsTakenBack)
{
    const UndoRow& row = GetParam();
    const std::string before = drawing().writeText();
    TestCommand command("MARKLINE", [](CommandContext& context) {
        Database& target = *context.database();
        target.addLayer("MACKUPFROMQOX_设计", 1);
        target.setHeaderValue("$CLAYER", 8, "MACKUPFROMQOX_设计");
        target.appendEntity(target.modelSpace(), kelto::drawkit::EntityFactory::line({"MACKUPFROMQOX_设计", 256},
                                                                                    {0, 0, 0}, {10, 10, 0}));
        context.userIO().getPoint("Specify next point:");
    });
    ScriptedAnswerer answers;
    if (row.failureBox)
        answers.push([](QDialog& box) { box.accept(); return int(QDialog::Accepted); });
    typeLater(row.typed, row.endKey);
    m_window.document().ExecuteCommand(QStringLiteral("markline"), true);
    EXPECT_EQ(command.runs, 1);
    EXPECT_EQ(drawing().writeText(), before);
    EXPECT_EQ(answers.records().size(), row.failureBox ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, UnfinishedCommand, ::testing::Values(
    UndoRow{"CancelledWithEscape", QString(), Qt::Key_Escape, false},
    UndoRow{"FailedOnText", QStringLiteral("abc"), Qt::Key_Return, true}), CaseName());

TEST_F(Document, DeleteWithNothingChosenRunsNothing)
{
    // Delete runs the reviewer's "ForceErase" on the chosen objects.
    m_window.state().setReviewer(QStringLiteral("A"));
    drawing().addLayer("MACKUPFROMQOX_A", 1);
    const auto mark = drawing().appendEntity(
        drawing().modelSpace(), kelto::drawkit::EntityFactory::line({"MACKUPFROMQOX_A", 256}, {0, 0, 0}, {1, 1, 0}));
    m_window.document().OnDeleteKey();
    EXPECT_FALSE(drawing().object(mark)->isErased());
    m_window.document().workingSelectionSet()->add(mark);
    m_window.document().OnDeleteKey();
    EXPECT_TRUE(drawing().object(mark)->isErased());
}

} // namespace
