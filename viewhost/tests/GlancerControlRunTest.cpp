// Glancer with the real Lookwell control as a process, offscreen: the staged
// program in a tree of the test's own (its print settings history beside
// it, the staged DWG reader above it), and Glancer's run with a command
// waiting for a point.
#include "platform/drawkit/tests/DrawkitFixtures.h"
#include "platform/win/Process.h"
#include "testing/HelperProcess.h"
#include "testing/PdfPages.h"
#include "testing/TempDir.h"
#include "testing/TestPaths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using kelto::testing::readFile;

// Both handed to terminateProcess and used as the bound on the measured time, so an end that takes
// the whole grace period fails the test.
constexpr auto kGrace = std::chrono::seconds(5);
constexpr auto kRunLimit = std::chrono::seconds(120);

// A throwaway folder laid out like the stage: the program four levels down in
// plugin/acad/common/writedwg, the reader in common/platform/dwgread. Each test builds its own, so
// result files, PDFs and registry values of one run cannot reach another.
class GlancerTree {
public:
    GlancerTree()
    {
        fs::create_directories(programFolder());
        // A real copy, not a link: a link would resolve back to the stage folder, away from the
        // settings file that rememberPrinter() puts beside the program. The call throws when the
        // staged program is missing, which ends the test before anything is started.
        fs::copy_file(kelto::testing::stageDir() + "/plugin/acad/common/writedwg/Glancer", program());
        fs::create_directories(m_folder.file("common/platform"));
        fs::create_directory_symlink(kelto::testing::stageDir() + "/common/platform/dwgread",
                                     m_folder.file("common/platform/dwgread"));
    }

    std::string programFolder() const { return m_folder.file("plugin/acad/common/writedwg"); }
    std::string program() const { return programFolder() + "/Glancer"; }
    std::string file(const std::string& name) const { return m_folder.file(name); }
    std::string copy(const std::string& from, const std::string& name) const
    {
        // Throws when the name is already taken in the tree, so one test cannot silently replace a
        // file it laid down earlier.
        fs::copy_file(from, file(name));
        return file(name);
    }
    // Has to be called before the program starts, as it stands in for the history an earlier run
    // would have left.
    void rememberPrinter(const std::string& device) const
    {
        m_folder.write("plugin/acad/common/writedwg/LookwellPrintSet.ini",
                       "[HistoryPrintSettings]\nDeviceName=" + device + "\n");
    }
    QStringList environment() const
    {
        // The registry folder lies in the tree, which keeps the user's own saved values out of the
        // run and the run's values out of theirs.
        return {"QT_QPA_PLATFORM=offscreen", "KELTO_REGISTRY_DIR=" + QString::fromStdString(file("registry"))};
    }
    // The PDF files the run left in the tree's top folder.
    std::vector<std::string> pdfFiles() const
    {
        // The iterator does not descend, so a PDF written beside the program would not be found.
        // Extensions are compared with their case: "x.PDF" does not count.
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(m_folder.path()))
            if (entry.path().extension() == ".pdf")
                found.push_back(entry.path().string());
        return found;
    }

private:
    kelto::testing::TempDir m_folder;
};

std::string plotDrawing()
{
    return kelto::testing::sourceDir() + "/platform/drawkit/render/tests/fixtures/render_plot.dxf";
}

std::string viewerDrawing()
{
    return kelto::testing::sourceDir() + "/viewer/tests/fixtures/writeback.dxf";
}

// A caller that named a drawing always finds a result file, whatever came
// of the session: our control answers "false" for one that signed and
// printed nothing, where the viewer alone would leave no file. What the
// options decide is told and written as the viewer's front mode tells and
// writes it.
struct SessionRow {
    // Becomes the last part of the test's name, so it may hold only ASCII letters, digits and
    // underscores and must differ from row to row.
    const char* name;
    QStringList options;     // after -PAPER and the drawing
    // When false the same path is still passed to the program, but no file is put there.
    bool drawingThere;
    const char* waitFor;     // what the run says once its options are in
    const char* word;        // the result file's word
};

class GlancerSession : public ::testing::TestWithParam<SessionRow> {};

// Starts the program, waits until it has said what the row expects, ends it with SIGTERM and then
// reads the result file.
TEST_P(GlancerSession, EndedBySigtermLeavesItsResult)
{
    const SessionRow& row = GetParam();
    GlancerTree tree;
    const std::string drawing = row.drawingThere ? tree.copy(viewerDrawing(), "sheet.dwg") : tree.file("sheet.dwg");
    // A drawing cut to its first 200 bytes serves as a markup file that cannot be read whole. It
    // is laid down for each row, though only DamagedMarkupFile names it.
    tree.copy(viewerDrawing(), "damaged.mkp");
    std::filesystem::resize_file(tree.file("damaged.mkp"), 200);
    kelto::testing::HelperProcess glancer;
    ASSERT_TRUE(glancer.start(QString::fromStdString(tree.program()),
                              QStringList{"-PAPER", QString::fromStdString(drawing)} + row.options,
                              tree.environment(), QString::fromStdString(tree.file(""))));
    // The wait matters: a SIGTERM that arrived before the program caught it would kill the process
    // by the default action, and no result file would be written.
    ASSERT_TRUE(glancer.waitForOutput(QString::fromLatin1(row.waitFor), std::chrono::seconds(60)))
        << glancer.output().toStdString();
    const auto begin = std::chrono::steady_clock::now();
    ASSERT_TRUE(kelto::win::terminateProcess(pid_t(glancer.pid()), kGrace));
    EXPECT_LT(std::chrono::steady_clock::now() - begin, kGrace);
    // Compared whole, so a trailing line break after the word would fail.
    EXPECT_EQ(readFile(drawing + ".txt"), row.word) << glancer.output().toStdString();
}

// "A4-X" names a page but no usable orientation, hence the word of its own. 2147483647 is the
// largest value the 32-bit printCount holds, so the row reaches the cap of 999 without overflowing
// first; nothing was printed by the time of the signal, so the word is "false". A missing drawing
// and a damaged markup file do not end the program: both still wait for the signal.
INSTANTIATE_TEST_SUITE_P(Sessions, GlancerSession, ::testing::Values(
    SessionRow{"OpenedAndNothingDone", {}, true, "sheet.dwg is open", "false"},
    SessionRow{"PrintWithoutAnOrientation", {"-PAGESIZE", "A4-X", "-ENABLEPRINT", "1"}, true,
               "Invalid parameters for automatic printing,please reset it.", "INVAL_PARAM_4_PRNT"},
    SessionRow{"PrintCountOverTheCap", {"-ENABLEPRINT", "1", "-PRINTCOUNT", "2147483647"}, true,
               "The print count is limited to 999 copies; 999 copies will be printed.", "false"},
    SessionRow{"MissingDrawing", {}, false, "sheet.dwg did not open", "false"},
    SessionRow{"DamagedMarkupFile", {"-MARKUPFILE", "damaged.mkp", "-NODE", "设计", "-PERSON", "张三"}, true,
               "The drawing is shown without the markup.", "false"}),
    [](const ::testing::TestParamInfo<SessionRow>& info) { return std::string(info.param.name); });

struct PrintRow {
    const char* name;
    // A function rather than a path, so that the fixture is looked up when the test runs, not
    // while the rows are being registered.
    std::string (*drawing)();
    const char* copiedAs;
};

// The counterpart to plotDrawing(): a binary DWG, where the other row gives DXF content the name
// "sheet.dwg".
std::string binaryDrawing()
{
    return kelto::drawkit::test::dwgFixturePath("example_2000.dwg");
}

class GlancerAutoPrint : public ::testing::TestWithParam<PrintRow> {};

// No signal is sent here: the program has to open, print, write its word and end by itself within
// kRunLimit.
TEST_P(GlancerAutoPrint, PrintsALandscapeA3ToThePdfDeviceClosesAndSaysTrue)
{
    const PrintRow& row = GetParam();
    GlancerTree tree;
    // Picks a device that prints to a file, so the outcome can be counted and measured below.
    tree.rememberPrinter("DWG To PDF.pc3");
    const std::string drawing = tree.copy(row.drawing(), row.copiedAs);
    kelto::testing::HelperProcess glancer;
    ASSERT_TRUE(glancer.start(QString::fromStdString(tree.program()),
                              {"-PAPER", QString::fromStdString(drawing), "-PAGESIZE", "A3-H", "-ENABLEPRINT", "1"},
                              tree.environment()));
    ASSERT_TRUE(glancer.waitForExit(kRunLimit)) << glancer.output().toStdString();
    EXPECT_EQ(readFile(drawing + ".txt"), "true") << glancer.output().toStdString();
    const std::vector<std::string> pdfs = tree.pdfFiles();
    // Exactly one file, as no -PRINTCOUNT is given and the count starts at 1. The check also
    // guards pdfs.front() against an empty list.
    ASSERT_EQ(pdfs.size(), 1u) << glancer.output().toStdString();
    const kelto::testing::PdfInfo info = kelto::testing::pdfInfo(QString::fromStdString(pdfs.front()));
    ASSERT_TRUE(info.read) << info.text.toStdString();
    EXPECT_GE(info.pages, 1);
    // A3 lying on its side is 420 by 297 mm, about 1190.6 by 841.9 points; an upright page would
    // swap the two and fail both checks.
    EXPECT_NEAR(kelto::testing::pointsToMillimetres(info.widthPoints), 420.0, kelto::testing::kPageSideToleranceMm);
    EXPECT_NEAR(kelto::testing::pointsToMillimetres(info.heightPoints), 297.0, kelto::testing::kPageSideToleranceMm);
}

INSTANTIATE_TEST_SUITE_P(Drawings, GlancerAutoPrint, ::testing::Values(
    PrintRow{"Dxf", plotDrawing, "sheet.dwg"},
    PrintRow{"BinaryDwg2000", binaryDrawing, "example_2000.dwg"}),
    [](const ::testing::TestParamInfo<PrintRow>& info) { return std::string(info.param.name); });

// Runs the program named by KELTO_GLANCER_TERMINATION_RUN instead of the tree's copy; the tree
// supplies only the drawing and the registry folder. The signal comes while a command waits for
// input, so the wait itself has to give way to the end request.
TEST(GlancerWithTheControl, SigtermEndsAWaitingCommandInTimeAndKeepsTheDrawingAsOnDisk)
{
    GlancerTree tree;
    const std::string drawing = tree.copy(viewerDrawing(), "sheet.dwg");
    const std::string before = readFile(drawing);
    kelto::testing::HelperProcess glancer;
    ASSERT_TRUE(glancer.start(KELTO_GLANCER_TERMINATION_RUN, {"-PAPER", QString::fromStdString(drawing)},
                              tree.environment()));
    ASSERT_TRUE(glancer.waitForOutput(QStringLiteral("waiting for a point"), std::chrono::seconds(60)))
        << glancer.output().toStdString();
    const auto begin = std::chrono::steady_clock::now();
    ASSERT_TRUE(kelto::win::terminateProcess(pid_t(glancer.pid()), kGrace));
    EXPECT_LT(std::chrono::steady_clock::now() - begin, kGrace) << glancer.output().toStdString();
    // Here the word is "true", unlike the signalled sessions above.
    EXPECT_EQ(readFile(drawing + ".txt"), "true") << glancer.output().toStdString();
    // Byte for byte the same: ending by signal must not save the drawing on the way out.
    EXPECT_EQ(readFile(drawing), before);
}

} // namespace
