// The open dialog's preview: the drawing's own thumbnail, fitted into the
// pane; damaged thumbnails give errors.
#include "MarkupDrawingSetup.h"
#include "MarkupViewer.h"

#include "shared/modal/testsupport/ScriptedAnswerer.h"
#include "testing/TableRow.h"
#include "viewer/app/CPreviewDIB.h"
#include "viewer/app/DrawingThumbnail.h"
#include "viewer/app/PromptOpenFileName.h"
#include "viewer/view/CLookwellDoc.h"
#include "viewer/view/CLookwellView.h"

#include <QFileDialog>
#include <gtest/gtest.h>

using kelto::viewer::test::MarkupViewer;
using kelto::viewer::test::viewerFixture;

namespace {

using kelto::testing::operator<<;

// The picture's size, the pane's size and the expected rectangle inside the pane.
struct FitRow {
    const char* name;
    QSize picture;
    QSize area;
    QRect fitted;
};

class PreviewFit : public ::testing::TestWithParam<FitRow> {};

// The tighter side sets the scale and the rest is split evenly. 300x100 in 100x100 shrinks to a
// third, 100x33, and starts at y = (100 - 33) / 2 = 33. 100x300 in 200x60 becomes 20x60 at x = 90.
// A picture that fits keeps its size, so 50x20 is only centred at 25,40, and one with a zero side
// gives an empty rectangle.
TEST_P(PreviewFit, KeepsTheAspectAndCentres)
{
    EXPECT_EQ(CPreviewDIB::fitted(GetParam().picture, GetParam().area), GetParam().fitted);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, PreviewFit,
    ::testing::Values(FitRow{"LandscapeThreeToOne", {300, 100}, {100, 100}, {0, 33, 100, 33}},
                      FitRow{"Portrait", {100, 300}, {100, 100}, {33, 0, 33, 100}},
                      FitRow{"PortraitInAWideArea", {100, 300}, {200, 60}, {90, 0, 20, 60}},
                      FitRow{"LandscapeInATallArea", {300, 100}, {60, 200}, {0, 90, 60, 20}},
                      FitRow{"Exact", {100, 100}, {100, 100}, {0, 0, 100, 100}},
                      FitRow{"SmallerIsNotEnlarged", {50, 20}, {100, 100}, {25, 40, 50, 20}},
                      FitRow{"NoPicture", {0, 20}, {100, 100}, QRect()}),
    kelto::testing::CaseName());

TEST(Preview, ShowsTheThumbnailOfADrawingFile)
{
    const QImage picture = DrawingThumbnail::ofFile(QString::fromStdString(viewerFixture("thumbnail.dxf")));
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(60, 20));
    // One point near each end is checked, so a picture of the right size with wrong or mirrored
    // pixels does not pass.
    EXPECT_EQ(QColor(picture.pixel(5, 5)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(picture.pixel(50, 10)), QColor(255, 255, 255));
    // A drawing without a thumbnail and a file that is no drawing both give a null image.
    EXPECT_TRUE(DrawingThumbnail::ofFile(QString::fromStdString(viewerFixture("writeback.dxf"))).isNull());
    EXPECT_TRUE(DrawingThumbnail::ofFile(QString::fromStdString(viewerFixture("sign.jpg"))).isNull());
}

struct DamagedRow {
    const char* name;
    std::string section;  // the THUMBNAILIMAGE section's pairs
    const char* error;
};

class DamagedThumbnail : public ::testing::TestWithParam<DamagedRow> {};

TEST_P(DamagedThumbnail, IsRefusedWithAReason)
{
    std::string error;
    // The smallest DXF text around the section: a header, then the thumbnail. The row's pairs must
    // end with a newline, because the closing "0" pair follows them directly.
    const std::string text = "0\nSECTION\n2\nHEADER\n0\nENDSEC\n0\nSECTION\n2\nTHUMBNAILIMAGE\n" + GetParam().section
                             + "0\nENDSEC\n0\nEOF\n";
    EXPECT_TRUE(DrawingThumbnail::fromDxfText(text, &error).isEmpty());
    EXPECT_EQ(error, GetParam().error);
}

// Code 90 declares the number of bytes and code 310 holds them as hex digits, two a byte. "ABCD"
// is therefore 2 bytes: more than a declared 1 and fewer than a declared 4, which give different
// errors. The size has to come before the data, and 99999999999 does not fit into 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Sections, DamagedThumbnail,
    ::testing::Values(DamagedRow{"OddHex", "90\n2\n310\nABC\n", "the thumbnail's data is damaged"},
                      DamagedRow{"NotHex", "90\n2\n310\nZZ00\n", "the thumbnail's data is damaged"},
                      DamagedRow{"LongerThanDeclared", "90\n1\n310\nABCD\n", "the thumbnail's data is damaged"},
                      DamagedRow{"ShorterThanDeclared", "90\n4\n310\nABCD\n",
                                 "the thumbnail's data is not the size it declares"},
                      DamagedRow{"DataBeforeSize", "310\nABCD\n90\n2\n", "the thumbnail's data is damaged"},
                      DamagedRow{"NegativeSize", "90\n-5\n", "the thumbnail's size is not a size"},
                      DamagedRow{"HugeSize", "90\n99999999999\n", "the thumbnail's size is not a size"}),
    kelto::testing::CaseName());

// Builds the 40-byte header of a Windows bitmap without any pixels; fields that are not set stay
// zero. Width, height, depth and compression are parameters so that a row can spoil one of them.
QByteArray bitmapHeader(int width, int height, int bits, int compression = 0)
{
    QByteArray header(40, '\0');
    // Writes the low byte first, as the format requires: 100000 is 0x186A0 and becomes A0 86 01
    // 00.
    const auto put = [&header](int at, quint32 value, int size) {
        for (int index = 0; index < size; ++index)
            header[at + index] = char(value >> (8 * index) & 0xFF);
    };
    put(0, 40, 4);
    put(4, quint32(width), 4);
    put(8, quint32(height), 4);
    put(12, 1, 2);
    put(14, quint32(bits), 2);
    put(16, quint32(compression), 4);
    return header;
}

struct BitmapRow {
    const char* name;
    QByteArray bitmap;
    const char* error;
};

class DamagedBitmap : public ::testing::TestWithParam<BitmapRow> {};

TEST_P(DamagedBitmap, IsNotDrawn)
{
    std::string error;
    EXPECT_TRUE(DrawingThumbnail::toImage(GetParam().bitmap, &error).isNull());
    EXPECT_EQ(error, GetParam().error);
}

// Each row stops at a different check or at another way into it. In the last one, a row of ten
// 24-bit pixels takes 30 bytes, padded to 32, so ten rows need 320 bytes where 100 follow the
// header.
INSTANTIATE_TEST_SUITE_P(
    Bitmaps, DamagedBitmap,
    ::testing::Values(BitmapRow{"TooShort", QByteArray(12, '\0'), "the thumbnail is too short for a bitmap"},
                      BitmapRow{"NoWidth", bitmapHeader(0, 10, 24), "the thumbnail's size is out of range"},
                      BitmapRow{"Huge", bitmapHeader(100000, 10, 24), "the thumbnail's size is out of range"},
                      BitmapRow{"TwoBits", bitmapHeader(10, 10, 2), "the thumbnail's colour depth is not drawn"},
                      BitmapRow{"RunLength", bitmapHeader(10, 10, 8, 1), "the thumbnail is compressed"},
                      BitmapRow{"BitsCutShort", bitmapHeader(10, 10, 24) + QByteArray(100, '\0'),
                                "the thumbnail's bits are cut short"}),
    kelto::testing::CaseName());

TEST(Preview, TheOpenDialogPreviewsWithoutTouchingTheViewersDrawing)
{
    MarkupViewer viewer;
    // The assertion below confirms that a sheet opened under this name is a temporary drawing, a
    // state that previewing must leave alone.
    viewer.openSheet("sheet_del", {}, QStringLiteral("A"));
    const auto* drawing = viewer.document().database();
    const QString current = viewer.state().currentDrawing();
    ASSERT_TRUE(viewer.state().temporaryDrawing());
    const QString thumbnail = viewer.copy("thumbnail.dxf", "other.dxf");
    ScriptedAnswerer answers;
    QImage previewed;
    answers.push([&](QDialog& dialog) {
        auto& files = dynamic_cast<QFileDialog&>(dialog);
        // The preview is a child widget of the dialog, which works only with Qt's own dialog and
        // not with the platform's.
        EXPECT_TRUE(files.testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(files.nameFilters(), (QStringList{"DWG files (*.dwg)", "DXF files (*.dxf)", "All Files (*)"}));
        auto* preview = files.findChild<CPreviewDIB*>();
        // ASSERT_NE cannot be used in a lambda that returns a value, so the null case is handled
        // again where the picture is read.
        EXPECT_NE(preview, nullptr);
        // Emitting the signal stands in for highlighting a file. The picture is read straight
        // afterwards, so the preview has to be updated within the signal.
        emit files.currentChanged(thumbnail);
        previewed = preview ? preview->picture() : QImage();
        return int(QDialog::Rejected);
    });
    viewer.view().OnFileOpen();
    EXPECT_EQ(previewed.size(), QSize(60, 20));
    // The same database object, not just an equal one: previewing and cancelling must not reopen
    // the drawing.
    EXPECT_EQ(viewer.document().database(), drawing);
    EXPECT_EQ(viewer.state().currentDrawing(), current);
    EXPECT_TRUE(viewer.state().temporaryDrawing());

    // The same file is now accepted, which does replace the drawing.
    answers.push([&](QDialog& dialog) {
        dynamic_cast<QFileDialog&>(dialog).selectFile(thumbnail);
        return int(QDialog::Accepted);
    });
    viewer.view().OnFileOpen();
    EXPECT_EQ(viewer.view().drawingPath(), thumbnail);
    EXPECT_TRUE(viewer.view().drawingOpen());
}

struct FilterRow {
    const char* name;
    const char* windows;
    const char* qt;
};

class FileFilter : public ::testing::TestWithParam<FilterRow> {};

// The Windows form is label|patterns pairs closed by "||", with semicolons between patterns. Qt
// wants "label (patterns)" with spaces between patterns and ";;" between filters. A pattern list
// already in the label is not repeated, and "*.*" becomes "*", since Qt would otherwise leave out
// names without a dot.
TEST_P(FileFilter, BecomesQtsFilter)
{
    EXPECT_EQ(qtFileFilter(QString::fromUtf8(GetParam().windows)), QString::fromUtf8(GetParam().qt));
}

INSTANTIATE_TEST_SUITE_P(
    Filters, FileFilter,
    ::testing::Values(FilterRow{"Markup", "MarkupFile(*.mkp)|*.mkp|All Files(*.*)|*.*||",
                                "MarkupFile (*.mkp);;All Files (*)"},
                      FilterRow{"TwoPatterns", "Drawings|*.dwg;*.dxf||", "Drawings (*.dwg *.dxf)"},
                      FilterRow{"Empty", "", ""}),
    kelto::testing::CaseName());

} // namespace
