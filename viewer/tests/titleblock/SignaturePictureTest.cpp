#include "TitleBlockDrawing.h"

#include "testing/TableRow.h"
#include "testing/TempDir.h"
#include "viewer/titleblock/SignaturePicture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

using kelto::testing::readFile;
using kelto::viewer::test::fixture;
using kelto::viewer::test::TitleBlockDrawing;

namespace {

const QString picture = QString::fromStdString(fixture("sign.jpg"));
const QString noDate;

using Lines = std::vector<std::string>;

// Saves the drawing and gives ezdxf's image listing of it, line by line; ezdxf
// finds nothing missing and no fault.
Lines savedImageLines(TitleBlockDrawing& drawing)
{
    for (const std::string& line : drawing.saveAndCompare().other) {
        EXPECT_EQ(line.rfind("audit", 0), std::string::npos) << line;
        EXPECT_EQ(line.rfind("missing", 0), std::string::npos) << line;
    }
    Lines lines;
    std::istringstream listing(drawing.savedImages());
    for (std::string line; std::getline(listing, line);)
        lines.push_back(line);
    return lines;
}

// A drawing without title block whose signature fields are 40 units long and
// 5 high: a 200 x 100 pixel picture gets a box of 40 x 10.
class SignPictureDrawing : public TitleBlockDrawing {
public:
    SignPictureDrawing() : TitleBlockDrawing("sign_pictures.dxf", "dwgui_sign.xml") {}

    bool sign(const char* node) { return editor().signTitleBlock(QString::fromUtf8(node), picture, noDate); }
};
TEST(SignaturePicture, FitsTheFieldsBoxAndIsCopiedBesideTheDrawing)
{
    SignPictureDrawing drawing;
    ASSERT_TRUE(drawing.sign("设计2"));
    EXPECT_EQ(drawing.text("设计2签名"), "");
    EXPECT_EQ(drawing.editor().resultStatus(), 0);
    // Box 40 x 10 at (150 - 0.49 * 40, 50 - 0.49 * 5); the picture is twice as
    // wide as high: 20 wide, 95 % of it shown, half the box high, centred on
    // the field.
    EXPECT_EQ(savedImageLines(drawing),
              (Lines{"Model: 140.5 47.55 19 5 sign_pictures_设计2.jpg MW_PLM_SIGN_设计2"}));
    EXPECT_EQ(readFile(drawing.folder().file("sign_pictures_设计2.jpg")), readFile(picture.toStdString()));
}

TEST(SignaturePicture, ResigningLeavesOnePictureMovedByATenthOfTheBoxHeight)
{
    SignPictureDrawing drawing;
    ASSERT_TRUE(drawing.sign("设计2"));
    ASSERT_TRUE(drawing.sign("设计2"));
    EXPECT_EQ(savedImageLines(drawing),
              (Lines{"Model: 141.5 47.55 19 5 sign_pictures_设计2.jpg MW_PLM_SIGN_设计2"}));
}

TEST(SignaturePicture, EachFieldOfTheNodeGetsAPictureAndOtherNodesKeepTheirs)
{
    SignPictureDrawing drawing;
    ASSERT_TRUE(drawing.sign("设计2"));
    ASSERT_TRUE(drawing.sign("设计"));
    EXPECT_EQ(savedImageLines(drawing), (Lines{"Model: 140.5 47.55 19 5 sign_pictures_设计2.jpg MW_PLM_SIGN_设计2",
                                                "Model: 40.5 47.55 19 5 sign_pictures_设计.jpg MW_PLM_SIGN_设计",
                                                "Model: 40.5 97.55 19 5 sign_pictures_设计.jpg MW_PLM_SIGN_设计"}));
}

TEST(SignaturePicture, InTheBaseInfoCellThePictureFillsTheCell)
{
    TitleBlockDrawing drawing;
    ASSERT_TRUE(drawing.editor().signTitleBlock(QStringLiteral("设计"), picture, noDate));
    // Cell x 10, y 18, w 40, h 10 from the start (240, 0): every signature
    // field of the node signs the same cell, each replacing the one before.
    EXPECT_EQ(savedImageLines(drawing), (Lines{"Model: 251.4 18.2 39.2 9.4 title_blocks_设计.jpg MW_PLM_SIGN_设计"}));
    EXPECT_EQ(drawing.text("设计员"), "");
}

struct NotPlacedRow {
    const char* name;
    // Makes the picture (or not) and the editor's conditions; gives its path.
    std::function<QString(TitleBlockDrawing&)> prepare;
};

class SignaturePictureNotPlaced : public ::testing::TestWithParam<NotPlacedRow> {};

TEST_P(SignaturePictureNotPlaced, KeepsTheTextAndCountsAsNotWritten)
{
    TitleBlockDrawing drawing;
    const QString path = GetParam().prepare(drawing);
    EXPECT_FALSE(drawing.editor().signTitleBlock(QStringLiteral("批准"), path, noDate));
    EXPECT_EQ(drawing.text("批准"), "李四");
    EXPECT_EQ(drawing.editor().resultStatus(), TitleBlockEditor::NothingWritten);
    const auto changes = drawing.saveAndCompare();
    EXPECT_TRUE(changes.attributeTags.empty());
    EXPECT_EQ(drawing.savedImages(), "");
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(drawing.folder().file("title_blocks_批准.jpg"))));
}

using kelto::testing::operator<<;

INSTANTIATE_TEST_SUITE_P(
    Pictures, SignaturePictureNotPlaced,
    ::testing::Values(
        NotPlacedRow{"MissingFile", [](TitleBlockDrawing&) { return QStringLiteral("/no/such/sign.JPG"); }},
        NotPlacedRow{"NotAPicture",
                     [](TitleBlockDrawing& drawing) {
                         return QString::fromStdString(drawing.folder().write("broken.jpg", "not a picture"));
                     }},
        NotPlacedRow{"DrawingNeverSaved",
                     [](TitleBlockDrawing& drawing) {
                         drawing.editor().setDrawingPath(QString());
                         return picture;
                     }}),
    kelto::testing::CaseName());

TEST(SignaturePicture, CopyNameKeepsLettersDigitsUnderscoresAndDashes)
{
    EXPECT_EQ(SignaturePicture::copyName(QStringLiteral("/d/KP-100 a.b.dwg"), QStringLiteral("设计/审 核"),
                                         QStringLiteral("/p/Sign.JPG")),
              QStringLiteral("KP-100_a_b_设计_审_核.jpg"));
}

} // namespace
