#include "platform/win/Process.h"
#include "platform/win/ProcessHandle.h"
#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <csignal>
#include <string>

using namespace kelto::win;
using kelto::testing::waitUntil;

namespace {

bool exists(pid_t pid)
{
    return std::filesystem::exists("/proc/" + std::to_string(pid));
}

pid_t spawnWithHandle(const std::vector<std::string>& argv, ProcessHandle& handle, bool quiet = false)
{
    SpawnOptions options;
    options.quietStreams = quiet;
    options.handle = &handle;
    std::string error;
    const auto pid = spawnProcess(argv, options, &error);
    EXPECT_TRUE(pid) << error;
    return pid.value_or(0);
}

} // namespace

TEST(ProcessHandle, AZombieChildIsEndedAndCollectedByTheAliveTest)
{
    ProcessHandle handle;
    // A child that waits on nothing the test's own streams decide (ctest may
    // give the test an empty standard input).
    const pid_t pid = spawnWithHandle({"sleep", "600"}, handle);
    ASSERT_EQ(handle.pid(), pid);
    EXPECT_TRUE(handle.isAlive());
    ::kill(pid, SIGTERM);
    // Ended but not collected: the id still stands for a zombie.
    ASSERT_TRUE(waitUntil([&] { return exists(pid) && !isProcessAlive(pid); }));
    EXPECT_FALSE(handle.isAlive());
    EXPECT_FALSE(exists(pid)) << "the alive test collected the child";
    EXPECT_FALSE(handle.isAlive());
}

TEST(ProcessHandle, AChildCollectedElsewhereStaysEnded)
{
    ProcessHandle handle;
    const pid_t pid = spawnWithHandle({"true"}, handle);
    EXPECT_TRUE(waitForProcess(pid, std::chrono::seconds(20)).ended);
    // The id is free for another process now; the handle still means the first.
    EXPECT_FALSE(handle.isAlive());
}

TEST(ProcessHandle, AnEmptyOrMovedFromHandleIsNoProcess)
{
    ProcessHandle empty;
    EXPECT_EQ(empty.pid(), 0);
    EXPECT_FALSE(empty.isAlive());
    ProcessHandle first;
    const pid_t pid = spawnWithHandle({"sleep", "30"}, first);
    ProcessHandle second(std::move(first));
    EXPECT_FALSE(first.isAlive());
    EXPECT_TRUE(second.isAlive());
    EXPECT_TRUE(terminateProcess(pid));
    EXPECT_FALSE(second.isAlive());
}

TEST(ProcessHandle, QuietStreamsGoToTheNullDevice)
{
    ProcessHandle handle;
    const pid_t pid = spawnWithHandle({"sleep", "30"}, handle, true);
    for (const char* stream : {"0", "1", "2"}) {
        std::error_code error;
        EXPECT_EQ(std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/fd/" + stream, error), "/dev/null")
            << stream;
    }
    EXPECT_TRUE(terminateProcess(pid));
}
