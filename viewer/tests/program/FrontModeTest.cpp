// The front mode in a program of the test's own that closes its window as
// soon as the options are applied.
#include "SheetglassRun.h"

#include "testing/HelperProcess.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Starts the front program as a process with a command line, waits for it to end by itself, and
// judges the run by its output and by the files left in the folder. Files that go with a drawing
// are named by adding to its full name, ".db" for the cache and ".txt" for the result. A drawing
// whose name ends in "_del" is temporary and is removed with its cache.
TEST(FrontMode, ATemporaryDrawingGoesWithItsDbFileAndNothingSignedWritesNoResult)
{
    SheetglassRun folder;
    const std::string drawing = folder.copyFixture("writeback.dxf", "sheet.dwg_del");
    // The content does not matter here; the file is found by its name, sheet.dwg_del.db.
    folder.write("sheet.dwg_del.db", "cache");
    const std::string markup = folder.copyFixture("markup.mkp", "sheet.mkp");
    kelto::testing::HelperProcess viewer;
    ASSERT_TRUE(viewer.start(KELTO_VIEWER_FRONT_RUN,
                             {"flag_front", "-PAPER", QString::fromStdString(drawing), "-MARKUPFILE",
                              QString::fromStdString(markup), "-NODE", "设计", "-PERSON", "张三", "-ENABLEMARKUP", "1",
                              "-ENABLEEDIT", "1", "-MODE", "0"}));
    ASSERT_TRUE(viewer.waitForExit(std::chrono::seconds(120)));
    EXPECT_EQ(viewer.exitCode(), 0) << viewer.output().toStdString();
    EXPECT_FALSE(fs::exists(drawing));
    EXPECT_FALSE(fs::exists(drawing + ".db"));
    EXPECT_FALSE(fs::exists(drawing + ".txt"));
    // Only the drawing and its cache are temporary; the markup file passed along with them stays.
    EXPECT_TRUE(fs::exists(markup));
}

TEST(FrontMode, ATemporaryNameOnAFileThatIsNoDrawingKeepsTheFile)
{
    SheetglassRun folder;
    // The ending alone is not enough for removal: the file must also be a drawing.
    const std::string notes = folder.write("notes_del", "a text file that merely ends in _del\n");
    kelto::testing::HelperProcess viewer;
    ASSERT_TRUE(viewer.start(KELTO_VIEWER_FRONT_RUN, {"flag_front", "-PAPER", QString::fromStdString(notes)}));
    ASSERT_TRUE(viewer.waitForExit(std::chrono::seconds(120)));
    // Comparing the text shows both that the file is still there and that nothing was written into
    // it.
    EXPECT_EQ(kelto::testing::readFile(notes), "a text file that merely ends in _del\n") << viewer.output().toStdString();
}

TEST(FrontMode, AHugePrintCountIsCutToTheCapAndSaysSo)
{
    SheetglassRun folder;
    const std::string drawing = folder.copyFixture("writeback.dxf", "sheet.dwg");
    kelto::testing::HelperProcess viewer;
    // 2147483647 is the largest signed 32-bit number, so it is read without overflow and then cut
    // to 999.
    ASSERT_TRUE(viewer.start(KELTO_VIEWER_FRONT_RUN, {"flag_front", "-PAPER", QString::fromStdString(drawing),
                                                      "-ENABLEPRINT", "1", "-PRINTCOUNT", "2147483647"}));
    ASSERT_TRUE(viewer.waitForExit(std::chrono::seconds(120)));
    EXPECT_TRUE(viewer.output().contains("The print count is limited to 999 copies; 999 copies will be printed."))
        << viewer.output().toStdString();
}

TEST(FrontMode, AnInvalidPrintOrientationIsWrittenWhenTheWindowCloses)
{
    SheetglassRun folder;
    const std::string drawing = folder.copyFixture("writeback.dxf", "sheet.dwg");
    kelto::testing::HelperProcess viewer;
    ASSERT_TRUE(viewer.start(KELTO_VIEWER_FRONT_RUN,
                             {"flag_front", "-PAPER", QString::fromStdString(drawing), "-PAGESIZE", "A4-X"}));
    ASSERT_TRUE(viewer.waitForExit(std::chrono::seconds(120)));
    // A bad page size is not a failed run: the program reports it and still ends with 0.
    EXPECT_EQ(viewer.exitCode(), 0) << viewer.output().toStdString();
    EXPECT_TRUE(viewer.output().contains("Invalid parameters for automatic printing,please reset it."));
    // The whole file is compared, so the result must be this word alone, without a line end.
    EXPECT_EQ(kelto::testing::readFile(drawing + ".txt"), "INVAL_PARAM_4_PRNT");
    EXPECT_TRUE(fs::exists(drawing));
}

} // namespace
