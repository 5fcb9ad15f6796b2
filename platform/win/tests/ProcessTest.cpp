/*
 * Runs real programs such as touch, sh and sleep to check how processes are started, watched,
 * listed and ended. Tests start a child through spawnOrFail, then follow it with isProcessAlive,
 * waitForProcess or terminateProcess. Where a shell script must reach a certain point first, it
 * creates a file that the test waits for, so that no fixed delay is needed. The last test checks
 * name matching alone and starts nothing.
 */
#include "platform/win/Process.h"
#include "platform/win/ProcessList.h"
#include "testing/TempDir.h"
#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace kelto::win;
using kelto::testing::TempDir;
using kelto::testing::waitUntil;

namespace {

// Records a failed start and returns 0, an id that isProcessAlive reports as not alive.
pid_t spawnOrFail(const std::vector<std::string>& argv, const SpawnOptions& options = {})
{
    std::string error;
    const auto pid = spawnProcess(argv, options, &error);
    EXPECT_TRUE(pid) << error;
    return pid.value_or(0);
}

bool listed(pid_t pid, const std::string& name)
{
    // The search can come back without a list; that counts as not listed.
    const auto found = findProcessesByName(name);
    return found && std::any_of(found->begin(), found->end(),
                                [&](const ProcessEntry& entry) { return entry.pid == pid; });
}

} // namespace

TEST(Process, ArgumentsReachTheProgramUnchangedWithoutAShell)
{
    TempDir dir;
    // A shell would split this at the semicolon and run a second touch that creates "injected".
    // Passed as one argument, it is simply an odd file name.
    const std::string name = "a b; touch injected 'quoted' $HOME";
    SpawnOptions options;
    // The name is relative, so the working folder decides where the file lands.
    options.workingFolder = dir.path();
    const pid_t pid = spawnOrFail({"touch", name}, options);
    const ProcessEnd end = waitForProcess(pid, std::chrono::seconds(10));
    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.exitCode, 0);
    EXPECT_TRUE(std::filesystem::exists(dir.file(name)));
    EXPECT_FALSE(std::filesystem::exists(dir.file("injected")));
}

TEST(Process, AMissingProgramIsAnErrorNotAProcess)
{
    std::string error;
    EXPECT_FALSE(spawnProcess({"/nonexistent/program"}, {}, &error));
    EXPECT_NE(error.find("/nonexistent/program"), std::string::npos) << error;
    // An empty argument list has no program to run and is refused as well.
    EXPECT_FALSE(spawnProcess({}, {}, &error));
}

TEST(Process, AnEndedChildIsNotAliveAndItsExitCodeIsKept)
{
    const pid_t pid = spawnOrFail({"sh", "-c", "exit 7"});
    // Ended but not yet collected: still not alive.
    EXPECT_TRUE(waitUntil([&] { return !isProcessAlive(pid); }));
    // The alive checks above must not lose the exit code, so the wait still has to deliver 7.
    const ProcessEnd end = waitForProcess(pid, std::chrono::seconds(10));
    EXPECT_TRUE(end.ended);
    EXPECT_EQ(end.exitCode, 7);
}

TEST(Process, RunningProgramIsAliveListedByNameAndEndedOnRequest)
{
    const pid_t pid = spawnOrFail({"sleep", "60"});
    EXPECT_TRUE(isProcessAlive(pid));
    EXPECT_TRUE(listed(pid, "sleep"));
    // Windows spelling finds the same process: case and the .exe ending are ignored.
    EXPECT_TRUE(listed(pid, "SLEEP.EXE"));
    // A wait that runs out reports "not ended" and leaves the process running.
    EXPECT_FALSE(waitForProcess(pid, std::chrono::milliseconds(20)).ended);

    EXPECT_TRUE(terminateProcess(pid, std::chrono::seconds(10)));
    EXPECT_FALSE(isProcessAlive(pid));
    EXPECT_FALSE(listed(pid, "sleep"));
}

TEST(Process, AProgramThatIgnoresTheRequestIsKilledAfterTheGracePeriod)
{
    TempDir dir;
    const std::string ready = dir.file("ready");
    // An ignored signal stays ignored across exec, so sleep inherits the deafness to TERM under
    // the same process id. $0 is the ready file, created after the trap is set; ending the process
    // earlier could still succeed by TERM.
    const pid_t pid = spawnOrFail({"sh", "-c", "trap '' TERM; : > \"$0\"; exec sleep 60", ready});
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(ready); }));
    EXPECT_TRUE(terminateProcess(pid, std::chrono::milliseconds(50)));
    EXPECT_FALSE(isProcessAlive(pid));
}

TEST(Process, WaitsForTheEndOfAProcessOfAnotherParent)
{
    TempDir dir;
    const std::string pidFile = dir.file("pid");
    // The id is written to a temporary file and then renamed, so the test can't find the file
    // while it is still empty. The shell's wait keeps it alive as the parent of the sleep.
    const pid_t parent = spawnOrFail({"sh", "-c", "sleep 60 & echo $! > \"$0.tmp\"; mv \"$0.tmp\" \"$0\"; wait", pidFile});
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(pidFile); }));
    pid_t grandchild = 0;
    std::ifstream(pidFile) >> grandchild;
    ASSERT_GT(grandchild, 0);

    EXPECT_FALSE(waitForProcess(grandchild, std::chrono::milliseconds(20)).ended);
    ::kill(grandchild, SIGKILL);
    const ProcessEnd end = waitForProcess(grandchild, std::chrono::seconds(10));
    EXPECT_TRUE(end.ended);
    // Only a parent can collect an exit code, so -1 stands for "ended, code unknown".
    EXPECT_EQ(end.exitCode, -1);  // not ours to collect
    // With its sleep gone the shell's wait returns and it ends by itself.
    EXPECT_TRUE(waitForProcess(parent, std::chrono::seconds(10)).ended);
}

TEST(Process, KnowsItsOwnIdAndProgram)
{
    EXPECT_EQ(currentProcessId(), ::getpid());
    // This is the name of the test program, so renaming its build target means changing it here.
    EXPECT_EQ(std::filesystem::path(currentExecutablePath()).filename(), "platform_win_tests");
    // To kill() the ids 0 and -1 mean groups of processes, so a plain signal probe could take them
    // for a live process.
    EXPECT_FALSE(isProcessAlive(0));
    EXPECT_FALSE(isProcessAlive(-1));
}

TEST(ProcessList, ImageNamesMatchIgnoringCaseAndTheWindowsSuffix)
{
    struct Case { const char* image; const char* wanted; bool matches; };
    // Whole names are compared once the suffix is off, so "acad2" and "xacad" differ from "acad".
    // ".exe" and "" must not match even though removing the suffix leaves nothing in either.
    const Case cases[] = {
        {"acad", "acad.exe", true},
        {"SLDWORKS.EXE", "sldworks.exe", true},
        {"sldworks", "SLDWORKS", true},
        {"acad2", "acad.exe", false},
        {".exe", "", false},
        {"xacad", "acad", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(imageNameMatches(c.image, c.wanted), c.matches) << c.image << " vs " << c.wanted;
}
