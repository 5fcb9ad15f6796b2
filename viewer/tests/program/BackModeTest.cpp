// The staged Sheetglass in its back mode: a person's name and a date into
// one approval node's fields, and the result file beside the drawing.
#include "SheetglassRun.h"

#include "testing/TableRow.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using kelto::testing::CaseName;
using kelto::testing::operator<<;
using kelto::testing::readFile;

struct BackRow {
    const char* name;
    QStringList arguments;  // after the drawing (node, person, ...)
    bool drawing;           // whether the drawing exists
    int exitCode;
    const char* word;       // null: no result file
    const char* seen;       // the title block as ezdxf sees it afterwards; null: the file unchanged
    const char* message;    // what the run says on its error stream
};

class BackMode : public ::testing::TestWithParam<BackRow> {};

TEST_P(BackMode, SignsAndReports)
{
    const BackRow& row = GetParam();
    SheetglassRun run;
    const std::string drawing = row.drawing ? run.copyFixture("writeback.dxf", "sheet.dwg") : run.file("sheet.dwg");
    const std::string before = row.drawing ? readFile(drawing) : std::string();
    EXPECT_EQ(run.run(QStringList{"flag_back", QString::fromStdString(drawing)} + row.arguments), row.exitCode)
        << run.errorOutput();
    const std::string result = drawing + ".txt";
    if (row.word)
        EXPECT_EQ(readFile(result), row.word);
    else
        EXPECT_FALSE(std::filesystem::exists(result));
    EXPECT_NE(run.errorOutput().find(row.message), std::string::npos) << run.errorOutput();
    if (!row.drawing)
        return;
    if (row.seen) {
        EXPECT_NE(insertsOf(drawing).find(row.seen), std::string::npos) << insertsOf(drawing);
        EXPECT_EQ(otherChanges(SheetglassRun::fixture("writeback.dxf"), drawing), "");
    } else {
        EXPECT_EQ(readFile(drawing), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, BackMode, ::testing::Values(
    BackRow{"Signs", {"设计", "张三", "20240315", ""}, true, 0, "true",
            "MW_TITLE 图号=QX-000 名称=底座 设计签名=张三 设计日期=2024.03.15", ""},
    BackRow{"UnknownNode", {"校对", "张三", "20240315", ""}, true, 0, "NotFoundNode", nullptr, ""},
    BackRow{"MissingFile", {"设计", "张三"}, false, 0, "false", nullptr, "File not found"},
    BackRow{"EmptyNode", {"", "张三"}, true, 1, nullptr, nullptr, "Invalid parameters"},
    BackRow{"DateWithDashes", {"设计", "张三", "2024-03-15", ""}, true, 0, "false", nullptr, "not eight digits"}),
    CaseName());

} // namespace

// A picture that cannot be read is refused before anything is written: the
// signature already in the drawing stays, byte for byte.
TEST(BackModeSigning, AnUnreadablePictureLeavesTheSignedDrawingAsItWas)
{
    SheetglassRun run;
    const std::string drawing = run.copyFixture("writeback.dxf", "sheet.dwg");
    ASSERT_EQ(run.run({"flag_back", QString::fromStdString(drawing), "设计", "张三", "20240307", ""}), 0)
        << run.errorOutput();
    const std::string signedDrawing = readFile(drawing);
    const std::string picture = run.write("fake.jpg", "a text file, not a picture\n");
    EXPECT_EQ(run.run({"flag_back", QString::fromStdString(drawing), "设计", QString::fromStdString(picture),
                       "20240308", ""}),
              0)
        << run.errorOutput();
    EXPECT_EQ(readFile(drawing + ".txt"), "false");
    EXPECT_NE(run.errorOutput().find("cannot be read"), std::string::npos) << run.errorOutput();
    EXPECT_EQ(readFile(drawing), signedDrawing);
    EXPECT_NE(insertsOf(drawing).find("设计签名=张三 设计日期=2024.03.07"), std::string::npos) << insertsOf(drawing);
}
