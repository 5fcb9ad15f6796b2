// SIGTERM, as the platform's process ending sends it before it kills after
// a grace period, ends a front-mode run in time with its result file.
#include "SheetglassRun.h"

#include "platform/win/Process.h"
#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::seconds kGrace(5);

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Whether the process takes SIGTERM itself (its handler is installed).
bool catchesTermination(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1U;
    }
    return false;
}

struct StartedRun {
    pid_t pid = 0;
    std::string output;
};

StartedRun start(const std::string& program, const std::vector<std::string>& arguments, const std::string& output)
{
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    kelto::win::SpawnOptions options;
    options.standardOutputFile = output;
    options.standardErrorFile = output + ".err";
    std::string error;
    const auto pid = kelto::win::spawnProcess(argv, options, &error);
    EXPECT_TRUE(pid) << error;
    return StartedRun{pid.value_or(0), output};
}

// Ends the run through the platform's process ending; how long it took.
std::chrono::milliseconds terminate(pid_t pid)
{
    const auto begin = Clock::now();
    EXPECT_TRUE(kelto::win::terminateProcess(pid, kGrace));
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - begin);
}

TEST(Termination, TheStagedProgramInTheFrontModeEndsWithItsResultFile)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    SheetglassRun folder;
    const std::string drawing = folder.copyFixture("writeback.dxf", "sheet.dwg");
    // An invalid automatic print gives the run a result and leaves the window open.
    const StartedRun run = start(SheetglassRun::program(), {"flag_front", "-PAPER", drawing, "-PAGESIZE", "A4-X"},
                          folder.file("output.txt"));
    ASSERT_GT(run.pid, 0);
    ASSERT_TRUE(kelto::testing::waitUntil([&] { return catchesTermination(run.pid); }, std::chrono::seconds(60)));
    EXPECT_LT(terminate(run.pid), kGrace);
    EXPECT_EQ(readAll(drawing + ".txt"), "INVAL_PARAM_4_PRNT");
}

TEST(Termination, ARunWaitingForAPointCancelsAndKeepsTheDrawingAsOnDisk)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    SheetglassRun folder;
    const std::string drawing = folder.copyFixture("writeback.dxf", "sheet.dwg");
    const std::string before = readAll(drawing);
    const StartedRun run = start(KELTO_VIEWER_TERMINATION_RUN, {"flag_front", "-PAPER", drawing}, folder.file("output.txt"));
    ASSERT_GT(run.pid, 0);
    ASSERT_TRUE(kelto::testing::waitUntil(
        [&] { return readAll(run.output).find("waiting for a point") != std::string::npos; }, std::chrono::seconds(60)))
        << readAll(run.output + ".err");
    EXPECT_LT(terminate(run.pid), kGrace);
    EXPECT_EQ(readAll(drawing + ".txt"), "true") << readAll(run.output + ".err");
    EXPECT_EQ(readAll(drawing), before);
}

// The PDF preview's converter runs while the window takes SIGTERM: a
// converter that takes 20 s does not hold the run past its grace.
TEST(Termination, APdfPreviewWithASlowConverterEndsInTimeWithItsResultFile)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    SheetglassRun folder;
    const std::string drawing = folder.copyFixture("writeback.dxf", "sheet.dwg");
    // The run beside a converter that takes 20 s and the converter's settings.
    const std::string program = folder.file("termination_run");
    std::filesystem::copy_file(KELTO_VIEWER_TERMINATION_RUN, program);
    const std::string converter = folder.write("Plotwright", "#!/bin/sh\nexec sleep 20\n");
    std::filesystem::permissions(converter, std::filesystem::perms::owner_all);
    folder.write("PlotwrightConfig.ini", "[Settings]\nBlackMode=TRUE\n");
    qputenv("KELTO_TEST_PDF_PREVIEW", "1");
    const StartedRun run = start(program, {"flag_front", "-PAPER", drawing}, folder.file("output.txt"));
    qunsetenv("KELTO_TEST_PDF_PREVIEW");
    ASSERT_GT(run.pid, 0);
    ASSERT_TRUE(kelto::testing::waitUntil(
        [&] { return readAll(run.output).find("converting to PDF") != std::string::npos; }, std::chrono::seconds(60)))
        << readAll(run.output + ".err");
    EXPECT_LT(terminate(run.pid), kGrace) << readAll(run.output + ".err");
    EXPECT_EQ(readAll(drawing + ".txt"), "true") << readAll(run.output + ".err");
}

} // namespace
