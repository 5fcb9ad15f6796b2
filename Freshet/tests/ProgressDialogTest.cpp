/*
 * Draws the progress bar into an image and checks its pixels, then checks how the dialog around it
 * reacts to keys and to its cancel button. The pixel tests rest on a bar of known width and range,
 * so that the filled part ends at a known column.
 */
#include "Freshet/dialogs/CProgressDlg.h"
#include "Freshet/dialogs/CTextProgressCtrl.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPushButton>
#include <QTest>

namespace {

const QColor barColour(64, 99, 122);

// Whether a pixel of the columns [from, to) is lighter (or darker) than `level`.
bool hasPixel(const QImage& image, int from, int to, bool lighter, int level)
{
    // The column `to` is left out and `level` itself does not match, so neighbouring ranges can
    // share a border.
    for (int x = from; x < to; ++x) {
        for (int y = 0; y < image.height(); ++y) {
            const int lightness = image.pixelColor(x, y).lightness();
            if (lighter ? lightness > level : lightness < level)
                return true;
        }
    }
    return false;
}

// The first and last column that holds text: pixels that are neither the
// bar colour (left of `filled`) nor white (right of it).
std::pair<int, int> textColumns(const QImage& image, int filled)
{
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        const QColor base = x < filled ? barColour : QColor(Qt::white);
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixelColor(x, y) != base) {
                // `first` is set once and `last` moves on with each later column that holds text.
                // Without any text both stay -1.
                first = first < 0 ? x : first;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

TEST(TextProgressBar, ThirdFilledWithTheCentredPercentageInTwoColours)
{
    CProgressDlg dialog;
    CTextProgressCtrl& bar = dialog.bar();
    bar.resize(30, 16);
    bar.SetRange(0, 3);
    // SetPos() returns the position before the call, here the initial 0. One of three is 33.3
    // percent, shown as 33.
    EXPECT_EQ(bar.SetPos(1), 0);
    EXPECT_EQ(bar.shownText(), QStringLiteral(" 33%"));

    const QImage image = bar.grab().toImage();
    ASSERT_EQ(image.width(), 30);
    // A third of the 30 columns: 0 to 9 are filled, 10 to 29 are white.
    const int filled = 10;
    for (int y = 0; y < image.height(); ++y) {
        EXPECT_EQ(image.pixelColor(0, y), barColour);
        EXPECT_EQ(image.pixelColor(image.width() - 1, y), QColor(Qt::white));
    }
    // The text runs over both parts: light over the bar, dark beside it.
    EXPECT_TRUE(hasPixel(image, 0, filled, true, barColour.lightness() + 60));
    // The bar colour has a lightness of 93, so light text must exceed 153; white has 255, so dark
    // text must fall below 200. Both gaps leave out faint edge pixels.
    EXPECT_TRUE(hasPixel(image, filled, image.width(), false, 200));
    // Centred: the leading blank leaves the left margin a few pixels wider.
    const auto [first, last] = textColumns(image, filled);
    // Stops before the margins are worked out from the -1 that stands for no text.
    ASSERT_GE(first, 0);
    const int rightMargin = image.width() - 1 - last;
    EXPECT_GE(first, rightMargin) << first << ".." << last;
    EXPECT_LE(first - rightMargin, 6) << first << ".." << last;
}

TEST(TextProgressBar, SetTextReplacesThePercentage)
{
    CTextProgressCtrl bar;
    // The 150 characters are cut to kLongestText, and the stored text is what the bar shows.
    bar.SetWindowText(QString(150, QLatin1Char('x')));
    EXPECT_EQ(bar.GetWindowText().size(), CTextProgressCtrl::kLongestText);
    EXPECT_EQ(bar.shownText(), bar.GetWindowText());
}

TEST(ProgressDialog, EnterAndEscapeLeaveItOpenAndCancelIsOnlyRecorded)
{
    CProgressDlg dialog;
    dialog.begin(QStringLiteral("正在下载"), 3);
    ASSERT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    // A plain QDialog closes on Escape, and Return or Enter can press its default button, so each
    // key is tried.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QTest::keyClick(&dialog, Qt::Key_Return);
    QTest::keyClick(&dialog, Qt::Key_Enter);
    EXPECT_TRUE(dialog.isVisible());
    auto* cancel = dialog.findChild<QPushButton*>(QStringLiteral("4000"));
    ASSERT_NE(cancel, nullptr);
    EXPECT_FALSE(cancel->isVisible());
    EXPECT_EQ(cancel->text(), QStringLiteral("取消"));
    EXPECT_FALSE(dialog.cancelRequested());
    // click() works on a hidden button as long as it is enabled. The request is only a flag: the
    // dialog stays open and advance() still moves the bar, so the code that runs the work has to
    // ask cancelRequested().
    cancel->click();
    EXPECT_TRUE(dialog.cancelRequested());
    EXPECT_TRUE(dialog.isVisible());
    dialog.advance();
    EXPECT_EQ(dialog.bar().GetPos(), 1);
}

} // namespace
