// Glancer as a process: the staged program, and Glancer's run with the
// recording control in a program of the test's own.
#include "testing/HelperProcess.h"
#include "testing/TempDir.h"
#include "testing/TestPaths.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using kelto::testing::HelperProcess;

// terminateProcess's grace period: the program must be gone by itself before it.
constexpr auto kGrace = std::chrono::seconds(5);

QString stagedGlancer()
{
    return QString::fromStdString(kelto::testing::stageDir() + "/plugin/acad/common/writedwg/Glancer");
}

TEST(GlancerProcess, WithoutAPaperValueItRefusesAndLeavesNoFile)
{
    kelto::testing::TempDir folder;
    // In both lists "-PAPER" comes last with no value after it, once alone and once behind a
    // complete "-NODE" pair.
    for (const QStringList& arguments : {QStringList{"-PAPER"}, QStringList{"-NODE", "设计", "-PAPER"}}) {
        HelperProcess glancer;
        glancer.keepErrorOutputApart();
        ASSERT_TRUE(glancer.start(stagedGlancer(), arguments, {"QT_QPA_PLATFORM=offscreen"},
                                  QString::fromStdString(folder.path())));
        ASSERT_TRUE(glancer.waitForExit());
        EXPECT_TRUE(glancer.errorOutput().contains("Invalid parameters")) << glancer.errorOutput().toStdString();
        // Both rounds share the folder, so a file left by the first fails the second too.
        EXPECT_TRUE(fs::is_empty(folder.path()));
    }
}

TEST(GlancerProcess, OnTerminationTheCommandIsCancelledAndTheResultWritten)
{
    kelto::testing::TempDir folder;
    const std::string drawing = folder.file("my sheet.dwg");
    HelperProcess glancer;
    glancer.keepErrorOutputApart();
    ASSERT_TRUE(glancer.start(KELTO_GLANCER_RECORDING_RUN, {"-PAPER", QString::fromStdString(drawing)},
                              {"QT_QPA_PLATFORM=offscreen", "KELTO_REGISTRY_DIR=" + QString::fromStdString(folder.file("registry"))}));
    // The recording run prints this from a zero timer queued in SetSignConfig, after
    // hostMessage(0). A signal sent earlier could arrive before the result status is reported.
    ASSERT_TRUE(glancer.waitForOutput("waiting for input")) << glancer.errorOutput().toStdString();
    ASSERT_EQ(::kill(pid_t(glancer.pid()), SIGTERM), 0);
    ASSERT_TRUE(glancer.waitForExit(kGrace)) << glancer.output().toStdString();
    // Dying from an unhandled SIGTERM would give CrashExit, so this shows that the program ended
    // by itself.
    EXPECT_EQ(glancer.exitStatus(), QProcess::NormalExit);
    const QString calls = glancer.output();
    const int cancelled = calls.indexOf("CancelCommand()");
    const int answered = calls.indexOf("answered No");
    const int released = calls.indexOf("OnHostClose()");
    // indexOf gives -1 for a missing call. Only the first position needs the check against 0: with
    // cancelled at 40, a missing answer (-1) already fails answered > cancelled.
    EXPECT_TRUE(cancelled >= 0 && answered > cancelled && released > answered) << calls.toStdString();
    // The result goes beside the drawing, as "my sheet.dwg.txt", and "true" stands for the status
    // 0 sent before the signal.
    EXPECT_EQ(kelto::testing::readFile(drawing + ".txt"), "true");
}

} // namespace
