/*
 * Tests the frameless dialog base: which border edges a position belongs to, its window flags and
 * attributes, its painted shadow, and what becomes of a mouse press. Edge cases are computed at
 * the minimum size, where the band limits are easiest to check by hand. Painting is tested on a
 * grabbed image, and presses are sent straight to a shown dialog with its resize and drag options
 * switched through a small subclass.
 */
#include "widgets/CMyRoundShadowBGDlg.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include "SkinFolder.h"

namespace widgets_tests {
namespace {

// Switches the base's options on as the client's dialogs do.
class SwitchedDialog : public CMyRoundShadowBGDlg {
public:
    SwitchedDialog(bool resizable, bool dragAnywhere)
    {
        // Assigned in the body because a derived constructor cannot name inherited members in its
        // initializer list.
        m_resizable = resizable;
        m_dragAnywhere = dragAnywhere;
    }
};

// A position in the dialog's own coordinates and the edges it should report; an empty set means
// the inside, where no border is hit.
struct BandCase {
    const char* name;
    QPoint pos;
    Qt::Edges edges;
};

class BorderBand : public ::testing::TestWithParam<BandCase> {};

// The band is 10 pixels wide on each side. At 45 by 45 it covers 0 to 9 and 35 to 44, leaving 10
// to 34 as the inside. So (44, 9) is top and right, (35, 10) is right alone, and (34, 34) has no
// edge.
TEST_P(BorderBand, AtTheMinimumSize)
{
    CMyRoundShadowBGDlg dialog;
    dialog.resize(10, 10);
    // The request for 10 by 10 must be raised to the minimum. The expected edges depend on this
    // size, so the test stops if it differs.
    ASSERT_EQ(dialog.size(), QSize(45, 45));
    EXPECT_EQ(dialog.borderEdges(GetParam().pos), GetParam().edges);
}

INSTANTIATE_TEST_SUITE_P(CMyRoundShadowBGDlg, BorderBand,
    ::testing::Values(BandCase{"topLeft", {0, 0}, Qt::TopEdge | Qt::LeftEdge},
                      BandCase{"topRight", {44, 9}, Qt::TopEdge | Qt::RightEdge},
                      BandCase{"bottomLeft", {9, 35}, Qt::BottomEdge | Qt::LeftEdge},
                      BandCase{"bottomRight", {35, 44}, Qt::BottomEdge | Qt::RightEdge},
                      BandCase{"left", {9, 20}, Qt::LeftEdge},
                      BandCase{"right", {35, 10}, Qt::RightEdge},
                      BandCase{"top", {10, 9}, Qt::TopEdge},
                      BandCase{"bottom", {34, 35}, Qt::BottomEdge},
                      BandCase{"innerTopLeft", {10, 10}, {}},
                      BandCase{"innerBottomRight", {34, 34}, {}}),
    CaseName());

TEST(FramelessDialog, IsATranslucentFramelessDialog)
{
    CMyRoundShadowBGDlg dialog;
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(dialog.windowType(), Qt::Dialog);
    EXPECT_TRUE(dialog.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(dialog.testAttribute(Qt::WA_NoSystemBackground));
    EXPECT_EQ(dialog.minimumSize(), QSize(45, 45));
}

TEST(FramelessDialog, PaintsAWhitePanelInsideAFadingShadow)
{
    CMyRoundShadowBGDlg dialog;
    dialog.resize(200, 120);
    // grab renders the dialog without showing it, and the ARGB32 format keeps the alpha that the
    // checks below read.
    const QImage image = dialog.grab().toImage().convertToFormat(QImage::Format_ARGB32);

    // QColor comparison includes alpha, so the panel must be opaque as well as white.
    EXPECT_EQ(image.pixelColor(100, 60), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(0, 60).alpha(), 0) << "outside the rings";
    // Both samples lie in the left shadow at mid-height. Comparing them with each other checks the
    // fade outwards without fixing exact shades.
    const int innerRing = image.pixelColor(9, 60).alpha();
    const int outerRing = image.pixelColor(4, 60).alpha();
    EXPECT_GT(innerRing, outerRing);
    EXPECT_GT(outerRing, 0);
}

struct PressCase {
    const char* name;
    bool resizable;
    bool dragAnywhere;
    QPoint pos;
};

class Press : public ::testing::TestWithParam<PressCase> {};

// Where the window system cannot take the window over, a press is left for
// the widgets below, as it would be after a move started.
TEST_P(Press, IsLeftToTheParent)
{
    SwitchedDialog dialog(GetParam().resizable, GetParam().dragAnywhere);
    dialog.resize(200, 120);
    dialog.show();
    // A mouse event starts out accepted, so finding it unaccepted afterwards shows that handling
    // gave it up. sendEvent delivers synchronously and does not take ownership, which allows an
    // event on the stack.
    QMouseEvent press(QEvent::MouseButtonPress, GetParam().pos, dialog.mapToGlobal(GetParam().pos), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &press);
    EXPECT_FALSE(press.isAccepted());
}

// At 200 by 120, (100, 60) is the middle, (2, 2) a corner of the band and (2, 60) its left side.
// The cases cover dragging, resizing, both options together and neither.
INSTANTIATE_TEST_SUITE_P(CMyRoundShadowBGDlg, Press,
    ::testing::Values(PressCase{"dragAnywhereInside", false, true, {100, 60}},
                      PressCase{"dragAnywhereInBand", true, true, {2, 2}},
                      PressCase{"resizableInBand", true, false, {2, 60}},
                      PressCase{"plain", false, false, {100, 60}}),
    CaseName());

} // namespace
} // namespace widgets_tests
