// The kit command VIEW on the drawing kit's named-views dialog.
#include "ViewerWindow.h"

#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/render/DrawingDevice.h"
#include "shared/modal/testsupport/ScriptedAnswerer.h"
#include "viewer/view/CLookwellDoc.h"
#include "viewer/view/CLookwellView.h"

#include <QDialog>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <string>

namespace {

// The viewer's start-up adds VIEW to the kit's commands.
struct ViewsRig {
    // Built before the constructor body runs, so the body can show the frame, open the drawing and
    // add a view to it, in that order.
    ViewerWindow window;

    ViewsRig()
    {
        window.frame().show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window.frame()));
        EXPECT_TRUE(window.proxy().OpenDrawing(QString::fromStdString(window.copy("writeback.dxf", "sheet.dwg"))));
        // The pairs are DXF group codes with their values. Code 2 is the name, 10 and 20 the
        // centre, 40 the height and 41 the width, so DETAIL is 20 wide and 10 high around (40,
        // 30). The 40 that stands as a code is not the 40 that stands as the x value.
        window.document().database()->addRecord("VIEW", {{0, "VIEW"},
                                                         {100, "AcDbSymbolTableRecord"},
                                                         {100, "AcDbViewTableRecord"},
                                                         {2, "DETAIL"},
                                                         {70, "0"},
                                                         {40, "10"},
                                                         {10, "40"},
                                                         {20, "30"},
                                                         {41, "20"}});
    }

    // The part of the drawing seen in view 0, in world coordinates, worked out afresh at each
    // call.
    QRectF shown() const { return window.view().device()->transform(0).visibleWorld(); }
};

TEST(NamedViews, TheViewSetCurrentIsShown)
{
    ViewsRig rig;
    ScriptedAnswerer answers;
    // The dialog holds up ExecuteCommand until it is closed, so what to do in it is queued
    // beforehand.
    answers.push([](QDialog& dialog) {
        auto* list = dialog.findChild<QTreeWidget*>(QStringLiteral("viewList"));
        // The button works on the current item, so the item is chosen first. The test takes the
        // first one in the list to be DETAIL.
        list->setCurrentItem(list->topLevelItem(0));
        QTest::mouseClick(dialog.findChild<QWidget*>(QStringLiteral("setCurrentButton")), Qt::LeftButton);
        // Set Current does not close the dialog. The helper makes a function that clicks OK, and
        // it is called here at once so that its result becomes the answer.
        return ScriptedAnswerer::click(QStringLiteral("okButton"))(dialog);
    });
    rig.window.document().ExecuteCommand(QStringLiteral("view"), true);
    ASSERT_EQ(answers.records().size(), 1);
    EXPECT_EQ(answers.records()[0].dialogClass, QStringLiteral("kelto::drawkit::NamedViewsDialog"));
    // Only the centre is compared, as the visible size also depends on the shape of the window.
    // The new centre is that of the record, x 40 and y 30.
    EXPECT_NEAR(rig.shown().center().x(), 40.0, 1e-9);
    EXPECT_NEAR(rig.shown().center().y(), 30.0, 1e-9);
}

TEST(NamedViews, CancelEndsTheCommandQuietly)
{
    ViewsRig rig;
    const QRectF before = rig.shown();
    ScriptedAnswerer answers;
    answers.push(ScriptedAnswerer::click(QStringLiteral("cancelButton")));
    rig.window.document().ExecuteCommand(QStringLiteral("VIEW"), true);
    // The dialog itself is the one record; an error shown after the cancel would make it two.
    EXPECT_EQ(answers.records().size(), 1) << "no error box after the dialog";
    EXPECT_EQ(rig.shown(), before);
}

} // namespace
