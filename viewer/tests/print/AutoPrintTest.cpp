// The automatic print of the front mode as runs of the staged program, in
// a folder of the test's own where the program keeps its print settings
// history beside itself.
#include "PrintFixtures.h"

#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/plot/Layout.h"
#include "testing/HelperProcess.h"
#include "testing/PdfPages.h"
#include "testing/TempDir.h"
#include "testing/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using kelto::testing::readFile;

// Holds one private folder for the program, its settings and the drawing, so runs of different
// tests cannot see each other's history or output.
class AutoPrintRun {
public:
    AutoPrintRun()
    {
        fs::copy_file(kelto::testing::stageDir() + "/plugin/acad/common/writedwg/Sheetglass", program());
        fs::copy_file(PrintBench::plotDrawing(), drawing());
    }

    std::string program() const { return m_folder.file("Sheetglass"); }
    std::string drawing() const { return m_folder.file("sheet.dwg"); }
    std::string file(const std::string& name) const { return m_folder.file(name); }
    // Supplies the section header itself; pass only key=value lines, each ended by a line break.
    // Call it before run(), since the program reads the file when it prints.
    void remember(const std::string& lines) const
    {
        m_folder.write("LookwellPrintSet.ini", "[HistoryPrintSettings]\n" + lines);
    }
    // Rewrites the drawing in place, so it must come before run(). A failed ASSERT leaves only
    // this helper: the test is marked failed, but its body goes on.
    void setModelDevice(const std::string& device) const
    {
        kelto::drawkit::DrawingError error;
        auto database = kelto::drawkit::Database::readFile(drawing(), &error);
        ASSERT_TRUE(database) << error.message;
        kelto::drawkit::Layout(*database, database->findLayout("Model")).setPlotDevice(device);
        ASSERT_TRUE(database->writeFile(drawing(), &error)) << error.message;
    }
    // The exit code; -1 when the program did not end in time.
    int run(const QStringList& options)
    {
        kelto::testing::HelperProcess viewer;
        // Set before the start, so that errors() holds the error output alone.
        viewer.keepErrorOutputApart();
        if (!viewer.start(QString::fromStdString(program()),
                          QStringList{"flag_front", "-PAPER", QString::fromStdString(drawing())} + options))
            return -1;
        const bool ended = viewer.waitForExit(std::chrono::seconds(120));
        // Collected whether or not the program ended in time, so a timeout can still be explained.
        // When the start itself fails, this line is not reached and errors() stays as it was.
        m_errors = viewer.errorOutput().toStdString();
        return ended ? viewer.exitCode() : -1;
    }
    const std::string& errors() const { return m_errors; }

private:
    kelto::testing::TempDir m_folder;
    std::string m_errors;
};

TEST(AutoPrint, PrintsALandscapeA3ToThePdfDeviceClosesAndSaysTrue)
{
    AutoPrintRun run;
    run.remember("DeviceName=DWG To PDF.pc3\n");
    // The exit code says only that the run came to its end. Whether the sheet was printed is told
    // in sheet.dwg.txt, beside the drawing.
    ASSERT_EQ(run.run({"-PAGESIZE", "A3-H", "-ENABLEPRINT", "1"}), 0) << run.errors();
    EXPECT_EQ(readFile(run.drawing() + ".txt"), "true") << run.errors();
    const kelto::testing::PdfInfo info = kelto::testing::pdfInfo(QString::fromStdString(run.file("sheet-Model.pdf")));
    ASSERT_TRUE(info.read) << info.text.toStdString() << run.errors();
    EXPECT_EQ(info.pages, 1);
    // PDF sizes are in points of 1/72 inch, so 420 mm is about 1190.6 points and 297 mm about
    // 841.9. The width being the longer side shows that the page lies landscape.
    EXPECT_NEAR(kelto::testing::pointsToMillimetres(info.widthPoints), 420.0, kelto::testing::kPageSideToleranceMm);
    EXPECT_NEAR(kelto::testing::pointsToMillimetres(info.heightPoints), 297.0, kelto::testing::kPageSideToleranceMm);
    // The page setup remembered what the automatic print chose.
    const std::string history = readFile(run.file("LookwellPrintSet.ini"));
    // The option A3-H is stored as two settings, the paper name and the orientation.
    EXPECT_NE(history.find("PageSize=A3"), std::string::npos) << history;
    EXPECT_NE(history.find("DrawingOrientation=TRUE"), std::string::npos) << history;
}

TEST(AutoPrint, ALayoutWithoutAPrinterClosesAndSaysFalse)
{
    AutoPrintRun run;
    // Both sources of a printer are set to None, the layout in the drawing and the remembered
    // device, so neither can stand in for the other.
    run.setModelDevice("None");
    run.remember("DeviceName=None\n");
    ASSERT_EQ(run.run({"-PAGESIZE", "A4-V", "-ENABLEPRINT", "1"}), 0) << run.errors();
    EXPECT_EQ(readFile(run.drawing() + ".txt"), "false");
    EXPECT_NE(run.errors().find("The printer is not set, please setup the printer before this setp."),
              std::string::npos)
        << run.errors();
    EXPECT_FALSE(fs::exists(run.file("sheet-Model.pdf")));
}

} // namespace
