/*
 * Drives the console and the named views dialog through their real widgets, with a script in place
 * of the user. Each test queues an answer on a ScriptedAnswerer before the call that opens a
 * dialog, and the answer then works on the dialog's child widgets, found by object name.
 * Afterwards the test compares the value returned or the error thrown, the texts recorded from the
 * dialog, and the console's listing or the device's visible area. The view tests share a rig that
 * builds a small drawing with two views and a device to show it.
 */
#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/db/KitError.h"
#include "platform/drawkit/render/DrawingDevice.h"
#include "platform/drawkit/widgets/CommandConsole.h"
#include "platform/drawkit/widgets/NamedViewsDialog.h"
#include "testing/TableRow.h"
#include "testsupport/ScriptedAnswerer.h"

#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <optional>

namespace kelto::drawkit {
namespace {

using kelto::testing::CaseName;
using kelto::testing::operator<<;

// Types a line into the console's answer field and presses a button.
ScriptedAnswerer::Answer typeAndPress(const QString& line, const QString& button)
{
    // Both strings are captured by value because the closure runs only once the dialog is open,
    // after this function has returned.
    return [line, button](QDialog& dialog) {
        auto* answer = dialog.findChild<QLineEdit*>(QStringLiteral("answer"));
        if (!answer) {
            ADD_FAILURE() << "no answer field";
            return int(QDialog::Rejected);
        }
        QTest::keyClicks(answer, line);
        return ScriptedAnswerer::click(button)(dialog);
    };
}

struct ConsoleRow {
    std::string name;
    QString typed;
    QString button;
    // All three outcomes are folded into one string, so a row states its expectation once: "10,20"
    // for a point, "other input Extents" for a keyword, "error *Cancel*" for a cancel.
    std::string result;  // the point read, or the error
    QString listed;      // the listing's last line
};

class DrawkitCommandConsole : public ::testing::TestWithParam<ConsoleRow> {};

TEST_P(DrawkitCommandConsole, AnswersAPointRequest)
{
    const ConsoleRow& row = GetParam();
    ScriptedAnswerer answers;
    answers.push(typeAndPress(row.typed, row.button));
    CommandConsole console;
    // The tags are there on purpose: a listing taken for rich text would swallow them, and the
    // check further down looks for them literally.
    console.putString("Command: ZOOM <b>");
    std::string result;
    try {
        const Point3 point = console.getPoint("Specify first corner:");
        // The coordinates are cut to whole numbers to make the text comparable, so fractions in a
        // typed point would not show in the result.
        result = std::to_string(int(point.x)) + "," + std::to_string(int(point.y));
    } catch (const OtherInput& other) {
        result = "other input " + other.text();
    } catch (const KitError& error) {
        result = "error " + error.description();
    }
    EXPECT_EQ(result, row.result);
    // A fatal check, because the lines below index the first record.
    ASSERT_EQ(answers.records().size(), 1);
    EXPECT_TRUE(answers.records()[0].texts.contains(QStringLiteral("Specify first corner:")));
    EXPECT_TRUE(answers.records()[0].texts.contains(QStringLiteral("Command: ZOOM <b>\n")))
        << "the listing, shown as plain text";
    // Empty parts are skipped so that a newline at the end of the listing does not make its last
    // line an empty string.
    const QStringList lines = console.listing().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(lines.last(), row.listed);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DrawkitCommandConsole,
    ::testing::Values(ConsoleRow{"Ok", "10,20", "okButton", "10,20", "Specify first corner: 10,20"},
                      ConsoleRow{"OkWithAKeyword", "Extents", "okButton", "other input Extents",
                                 "Specify first corner: Extents"},
                      ConsoleRow{"Cancel", "10,20", "cancelButton", "error *Cancel*", "Specify first corner: *Cancel*"}),
    CaseName());

// A drawing with two named views, shown on a device.
struct ViewsRig {
    // The database has to be declared before the device, which is initialised from it and, by the
    // reverse order of destruction, goes away first.
    std::unique_ptr<Database> database = Database::createNew();
    ObjectId front;
    ObjectId sheet;
    DrawingDevice device{*database};

    ViewsRig()
    {
        front = addView("FRONT", 0, {40, 30}, 20, 10);
        sheet = addView("SHEET", 1, {100, 100}, 50, 80);
        device.setLayout(database->findLayout("Model"));
        device.setDeviceRect(QRect(0, 0, 400, 200));
    }
    ObjectId addView(const char* name, int flags, const QPointF& centre, double width, double height)
    {
        // Height goes out under code 40 and width under 41, the reverse of the parameter order:
        // FRONT's arguments 20, 10 become 41 = 20 and 40 = 10.
        return database->addRecord("VIEW", {{0, "VIEW"},
                                            {100, "AcDbSymbolTableRecord"},
                                            {100, "AcDbViewTableRecord"},
                                            {2, name},
                                            {70, std::to_string(flags)},
                                            {40, std::to_string(height)},
                                            {10, std::to_string(centre.x())},
                                            {20, std::to_string(centre.y())},
                                            {41, std::to_string(width)}});
    }
};

// Makes the row of the list current, presses "Set Current", then OK.
ScriptedAnswerer::Answer setCurrentAndConfirm(int row)
{
    return [row](QDialog& dialog) {
        auto* list = dialog.findChild<QTreeWidget*>(QStringLiteral("viewList"));
        if (!list || row >= list->topLevelItemCount()) {
            ADD_FAILURE() << "no row " << row;
            return int(QDialog::Rejected);
        }
        // The row is made current before the button is pressed, since the button has no row of its
        // own to act on; OK then closes the dialog with that choice.
        list->setCurrentItem(list->topLevelItem(row));
        QTest::mouseClick(dialog.findChild<QWidget*>(QStringLiteral("setCurrentButton")), Qt::LeftButton);
        return ScriptedAnswerer::click(QStringLiteral("okButton"))(dialog);
    };
}

TEST(DrawkitNamedViewsDialog, ListsTheViewsAndShowsTheOneSetCurrent)
{
    ViewsRig rig;
    ScriptedAnswerer answers;
    answers.push(setCurrentAndConfirm(0));
    NamedViewsDialog dialog(*rig.database, &rig.device);
    EXPECT_EQ(dialog.execOrCancel(), rig.front);
    ASSERT_EQ(answers.records().size(), 1);
    EXPECT_EQ(answers.records()[0].texts.mid(0, 2), (QStringList{"FRONT", "SHEET"})) << "the list, in table order";
    // FRONT is 20 by 10 and the device 400 by 200, so both directions give 0.05 units per pixel
    // and the visible height comes out as exactly 10 around the centre (40, 30).
    const QRectF shown = rig.device.transform(0).visibleWorld();
    EXPECT_NEAR(shown.center().x(), 40.0, 1e-9);
    EXPECT_NEAR(shown.center().y(), 30.0, 1e-9);
    EXPECT_NEAR(shown.height(), 10.0, 1e-9) << "the view's height fits the wide screen";
}

TEST(DrawkitNamedViewsDialog, OkWithoutAChoiceKeepsTheView)
{
    ViewsRig rig;
    // Taken before the dialog is built, so that a change made by its constructor would be noticed
    // too.
    const QRectF before = rig.device.transform(0).visibleWorld();
    ScriptedAnswerer answers;
    answers.push(ScriptedAnswerer::click(QStringLiteral("okButton")));
    NamedViewsDialog dialog(*rig.database, &rig.device);
    // A default ObjectId stands for "nothing chosen"; it is an ordinary answer, unlike a cancel,
    // which throws.
    EXPECT_EQ(dialog.execOrCancel(), ObjectId());
    EXPECT_EQ(rig.device.transform(0).visibleWorld(), before);
}

TEST(DrawkitNamedViewsDialog, CancelRaisesTheKitsCancelError)
{
    ViewsRig rig;
    const QRectF before = rig.device.transform(0).visibleWorld();
    // The button and the Escape key must end the same way. Each pass gets a fresh answerer and
    // dialog, while the rig is shared, so the one comparison after the loop covers both passes.
    for (const ScriptedAnswerer::Answer& cancel :
         {ScriptedAnswerer::click(QStringLiteral("cancelButton")), ScriptedAnswerer::key(Qt::Key_Escape)}) {
        ScriptedAnswerer answers;
        answers.push(cancel);
        NamedViewsDialog dialog(*rig.database, &rig.device);
        EXPECT_THROW(dialog.execOrCancel(), CancelledInput);
    }
    EXPECT_EQ(rig.device.transform(0).visibleWorld(), before);
}

} // namespace
} // namespace kelto::drawkit
