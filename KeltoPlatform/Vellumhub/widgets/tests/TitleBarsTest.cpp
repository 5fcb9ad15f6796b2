/*
 * Builds the title bars and the two-button row, finds their child widgets by object name and
 * drives them with clicks. The results are read from texts, visibility, enabled states and window
 * state, or counted with QSignalSpy. The fixture has set the program folder before a test body
 * starts, so a widget built there finds the repository's skins. The button row has its own
 * parameterised fixture, which runs one body over a table of button numbers.
 */
#include "widgets/BaseCtrlOnlyLableTitleBar.h"
#include "widgets/CMyBottomButView.h"
#include "widgets/CMyOnlyLableTitleBar.h"
#include "widgets/ViewBlankTitleBar.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "SkinFolder.h"

namespace widgets_tests {
namespace {

using TitleBars = SkinFolder;

// findChild() searches the whole subtree and gives null for an unknown name. The callers
// dereference the result at once, so the name has to exist in the bar.
QLabel* label(QWidget& bar, const char* name)
{
    return bar.findChild<QLabel*>(QLatin1String(name));
}

TEST_F(TitleBars, EmptySubTitleHidesItsLabelAndAnotherShowsItAgain)
{
    QWidget window;
    auto* bar = new CMyOnlyLableTitleBar(&window);
    // isVisible() is true only when the ancestors are shown as well, so the window has to be up
    // before the sub-label is checked.
    window.show();

    bar->setTitle("Save", "step 1");
    EXPECT_EQ(label(*bar, "mLabel")->text(), "Save");
    EXPECT_TRUE(label(*bar, "mSubLabel")->isVisible());
    EXPECT_EQ(label(*bar, "mSubLabel")->text(), "step 1");

    bar->setTitle("Open", "");
    EXPECT_EQ(label(*bar, "mLabel")->text(), "Open");
    EXPECT_FALSE(label(*bar, "mSubLabel")->isVisible());

    bar->setTitle("Open", "step 2");
    EXPECT_TRUE(label(*bar, "mSubLabel")->isVisible());
    EXPECT_EQ(label(*bar, "mSubLabel")->text(), "step 2");
}

TEST_F(TitleBars, CloseButtonEmitsClose)
{
    CMyOnlyLableTitleBar bar;
    QSignalSpy closed(&bar, &CMyOnlyLableTitleBar::sig_close);
    auto* button = bar.findChild<QPushButton*>("mBut");
    // An ASSERT leaves the test here, before the pointer is used below.
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->size(), QSize(24, 24));
    button->click();
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(TitleBars, TitlesAreShownAsWritten)
{
    CMyOnlyLableTitleBar bar;
    // With Qt's automatic text format these tags would count as rich text and come out as a bold
    // "a&b".
    bar.setTitle("<b>a&amp;b</b>", "");
    EXPECT_EQ(label(bar, "mLabel")->textFormat(), Qt::PlainText);

    BaseCtrlOnlyLableTitleBar plain;
    plain.setTitle("About Draxel");
    EXPECT_EQ(label(plain, "mLabel")->text(), "About Draxel");
    EXPECT_EQ(plain.objectName(), "mTitle");
    EXPECT_EQ(plain.maximumHeight(), 50);
}

TEST_F(TitleBars, DoubleClickMaximisesAndRestoresItsWindow)
{
    QWidget window;
    window.resize(300, 200);
    auto* layout = new QVBoxLayout(&window);
    auto* bar = new ViewBlankTitleBar(&window);
    // Gives the bar a real area inside the layout; QTest aims the double click at the widget's
    // centre.
    bar->setMinimumHeight(30);
    layout->addWidget(bar);
    window.show();
    QSignalSpy shown(bar, &ViewBlankTitleBar::signal_ShowMax);

    QTest::mouseDClick(bar, Qt::LeftButton);
    EXPECT_TRUE(window.isMaximized());
    QTest::mouseDClick(bar, Qt::LeftButton);
    EXPECT_FALSE(window.isMaximized());

    // Stops the test unless both signals are there, as at(1) needs a second entry. The argument is
    // the new state: true after maximising, false after restoring.
    ASSERT_EQ(shown.count(), 2);
    EXPECT_TRUE(shown.at(0).at(0).toBool());
    EXPECT_FALSE(shown.at(1).at(0).toBool());
}

TEST_F(TitleBars, DoubleClickDoesNothingWhenSwitchedOff)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* bar = new ViewBlankTitleBar(&window);
    bar->setMinimumHeight(30);
    layout->addWidget(bar);
    bar->setDoubleClickMax(false);
    window.show();
    QSignalSpy shown(bar, &ViewBlankTitleBar::signal_ShowMax);

    QTest::mouseDClick(bar, Qt::LeftButton);
    EXPECT_FALSE(window.isMaximized());
    EXPECT_EQ(shown.count(), 0);
}

// One table row: the number passed to setButtonEnabled() and the object name of the button that
// must end up disabled.
struct EnableCase {
    const char* name;
    int which;
    const char* button;
};

class ButtonRowEnable : public SkinFolder, public ::testing::WithParamInterface<EnableCase> {};

TEST_P(ButtonRowEnable, AddressesOneButton)
{
    CMyBottomButView row;
    row.setButtonEnabled(GetParam().which, false);
    // The comparison covers both directions. For which = 0, "pushButton_ok" must be disabled,
    // while "pushButton_cancel" differs from the expected name and must stay enabled.
    for (auto* button : row.findChildren<QPushButton*>())
        EXPECT_EQ(button->isEnabled(), button->objectName() != GetParam().button) << qPrintable(button->objectName());
}

// 0 addresses OK, while 1, 2 and -1 address Cancel, so a number outside 0 and 1 still disables a
// button.
INSTANTIATE_TEST_SUITE_P(CMyBottomButView, ButtonRowEnable,
    ::testing::Values(EnableCase{"zeroIsOk", 0, "pushButton_ok"}, EnableCase{"oneIsCancel", 1, "pushButton_cancel"},
                      EnableCase{"twoIsCancel", 2, "pushButton_cancel"},
                      EnableCase{"minusOneIsCancel", -1, "pushButton_cancel"}),
    CaseName());

TEST_F(TitleBars, ButtonRowReportsClicksAndRenamesOk)
{
    CMyBottomButView row;
    QSignalSpy ok(&row, &CMyBottomButView::sig_clickOK);
    QSignalSpy cancel(&row, &CMyBottomButView::sig_clickCancel);
    auto* okButton = row.findChild<QPushButton*>("pushButton_ok");
    auto* cancelButton = row.findChild<QPushButton*>("pushButton_cancel");
    ASSERT_TRUE(okButton && cancelButton);
    EXPECT_EQ(okButton->text(), "Ok");
    EXPECT_EQ(cancelButton->text(), "Cancel");
    EXPECT_EQ(row.height(), 60);

    // One click on OK and two on Cancel: with unequal counts, swapped signals would show.
    okButton->click();
    cancelButton->click();
    cancelButton->click();
    EXPECT_EQ(ok.count(), 1);
    EXPECT_EQ(cancel.count(), 2);

    row.setOkText("Download");
    EXPECT_EQ(okButton->text(), "Download");
}

} // namespace
} // namespace widgets_tests
