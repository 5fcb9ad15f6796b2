/*
 * Exercises PartFile on real files: opening a new file exclusively, and the sequence of create
 * with the final path, writing to the stream, then commit. A PartFile destroyed without a commit
 * must remove its temporary file and leave the final path as it was. The tests of that sequence
 * work in a folder of their own, so counting its entries shows whether a temporary file stayed
 * behind.
 */
#include "platform/fstow/PartFile.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using kelto::fstow::PartFile;
using kelto::testing::TempDir;

// File name limits count bytes, not characters, hence the three-byte characters. 240 bytes give 80
// of them; 241 would add one "x" as filler.
std::string nameOfBytes(size_t bytes)
{
    // "图" is three bytes in UTF-8.
    std::string name;
    while (name.size() + 3 <= bytes)
        name += "\xE5\x9B\xBE";
    return name + std::string(bytes - name.size(), 'x');
}

TEST(PartFile, NewFileIsClosedOnExecAndFollowsTheUmask)
{
    TempDir folder;
    // The umask belongs to the whole process, so it is put back before the first assertion that
    // could leave the test early.
    const mode_t previous = ::umask(027);
    const int descriptor = PartFile::openNew(folder.file("new.part"));
    ::umask(previous);
    ASSERT_GE(descriptor, 0);
    EXPECT_TRUE(::fcntl(descriptor, F_GETFD) & FD_CLOEXEC);
    struct stat status {};
    ASSERT_EQ(::fstat(descriptor, &status), 0);
    // Mask 027 removes group write and all rights of others, so a file requested with 0666 ends as
    // 0640.
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    ::close(descriptor);
}

TEST(PartFile, NeverOpensAnExistingFileOrAPlantedLink)
{
    TempDir folder;
    const std::string victim = folder.write("victim.txt", "keep me");
    fs::create_symlink(victim, folder.file("to-victim.part"));
    // Opening this link with plain creation would follow it and create its target; exclusive
    // creation fails with EEXIST instead.
    fs::create_symlink(folder.file("would-be-created.txt"), folder.file("dangling.part"));
    for (const char* name : {"victim.txt", "to-victim.part", "dangling.part"}) {
        errno = 0;
        EXPECT_LT(PartFile::openNew(folder.file(name)), 0) << name;
        EXPECT_EQ(errno, EEXIST) << name;
    }
    EXPECT_EQ(kelto::testing::readFile(victim), "keep me");
    EXPECT_FALSE(fs::exists(folder.file("would-be-created.txt")));
}

TEST(PartFile, ALongFinalNameKeepsAShortTemporaryName)
{
    TempDir folder;
    // The name has 244 bytes, and common file systems allow 255, so a temporary name made by
    // adding more than 11 bytes to it could not be created.
    const std::string finalPath = folder.file(nameOfBytes(240) + ".dwg");
    ASSERT_EQ(fs::path(finalPath).filename().string().size(), 244u);
    PartFile file;
    std::string reason;
    ASSERT_TRUE(file.create(finalPath, reason)) << reason;
    std::fputs("drawing", file.stream());
    for (const auto& entry : fs::directory_iterator(folder.path()))
        EXPECT_LT(entry.path().filename().string().size(), 40u) << "the temporary name does not grow with the final one";
    ASSERT_TRUE(file.commit(reason)) << reason;
    EXPECT_EQ(kelto::testing::readFile(finalPath), "drawing");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

TEST(PartFile, AnUnfinishedFileLeavesNothing)
{
    TempDir folder;
    const std::string finalPath = folder.write("drawing.dwg", "the previous version");
    {
        // The inner scope destroys the file uncommitted before the folder is inspected.
        PartFile file;
        std::string reason;
        ASSERT_TRUE(file.create(finalPath, reason)) << reason;
        std::fputs("half of the new", file.stream());
    }
    EXPECT_EQ(kelto::testing::readFile(finalPath), "the previous version");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

TEST(PartFile, AMissingFolderIsAReason)
{
    PartFile file;
    std::string reason;
    EXPECT_FALSE(file.create("/nonexistent-folder-of-kelto/drawing.dwg", reason));
    EXPECT_NE(reason.find("cannot be written"), std::string::npos) << reason;
}

} // namespace
