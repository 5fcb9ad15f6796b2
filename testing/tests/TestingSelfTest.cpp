/*
 * Checks the shared test helpers against real files, threads and processes.
 */
#include "testing/HelperProcess.h"
#include "testing/TempDir.h"
#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

using namespace kelto::testing;

TEST(TempDir, WritesFilesAndRemovesEverythingAfterwards)
{
    std::string root;
    {
        // The inner block ends the folder's life, while the copy of its path outlives it for the
        // check.
        TempDir dir;
        root = dir.path();
        const std::string file = dir.write("a/b/c.txt", "hello");
        EXPECT_EQ(readFile(file), "hello");
    }
    EXPECT_FALSE(std::filesystem::exists(root));
}

TEST(WaitUntil, ReturnsWhenTheConditionComesTrueAndGivesUpAtTheLimit)
{
    std::atomic<bool> flag{false};
    std::thread setter([&] { flag = true; });
    EXPECT_TRUE(waitUntil([&] { return flag.load(); }, std::chrono::seconds(5)));
    setter.join();
    EXPECT_FALSE(waitUntil([] { return false; }, std::chrono::milliseconds(20)));
}

TEST(HelperProcess, SeesOutputAndEndsAProgramThatDoesNotStop)
{
    HelperProcess echo;
    // exec puts sleep in the shell's place, so stop() acts on the long-running program itself and
    // leaves no child of the shell behind.
    ASSERT_TRUE(echo.start("/bin/sh", {"-c", "echo ready; exec sleep 60"}));
    EXPECT_TRUE(echo.waitForOutput("ready"));
    EXPECT_TRUE(echo.running());
    echo.stop(std::chrono::milliseconds(500));
    EXPECT_FALSE(echo.running());
}
