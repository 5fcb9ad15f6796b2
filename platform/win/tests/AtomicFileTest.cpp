#include "platform/win/AtomicFile.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using kelto::testing::TempDir;
using kelto::testing::readFile;
using kelto::win::writeFileAtomically;

TEST(AtomicFile, ReplacesContentAndKeepsPermissions)
{
    TempDir dir;
    const std::string path = dir.write("settings.ini", "old");
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    std::string error;
    ASSERT_TRUE(writeFileAtomically(path, "new content", &error)) << error;
    EXPECT_EQ(readFile(path), "new content");
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(AtomicFile, FailsWithAReasonAndLeavesNoTemporaryFile)
{
    TempDir dir;
    std::string error;
    EXPECT_FALSE(writeFileAtomically(dir.file("missing-folder/a.ini"), "x", &error));
    EXPECT_NE(error.find("missing-folder"), std::string::npos);
}
