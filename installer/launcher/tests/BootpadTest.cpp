/*
 * Checks where Bootpad looks for Setwise, then runs the Bootpad program in temporary folders. A
 * shell script in Setwise's place writes its argument count to a marker file, which the test reads
 * back. The last test leaves Setwise out and expects a reported failure.
 */
#include "installer/launcher/BootpadLauncher.h"
#include "testing/HelperProcess.h"
#include "testing/TableRow.h"
#include "testing/TempDir.h"
#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using kelto::testing::TempDir;

namespace {

TEST(Bootpad, FindsSetwiseBelowItsOwnFolder)
{
    EXPECT_EQ(setwisePathBeside("/media/pkg/Bootpad"), "/media/pkg/common/platform/bin/Setwise");
    EXPECT_EQ(setwisePathBeside("Bootpad"), "common/platform/bin/Setwise");
}

struct TreeRow {
    const char* name;
    const char* root;
};
using kelto::testing::operator<<;

class BootpadProcess : public ::testing::TestWithParam<TreeRow> {};

// A package or an installed root whose "Setwise" records how it was started.
TEST_P(BootpadProcess, StartsSetwiseWithoutArgumentsFromAnyWorkingFolder)
{
    TempDir dir;
    const std::string root = dir.file(GetParam().root);
    const std::string marker = dir.file("started");
    // The count goes to a temporary name and is then renamed, so the marker is complete once it
    // exists.
    const std::string stub = dir.write(std::string(GetParam().root) + "/common/platform/bin/Setwise",
                                       "#!/bin/sh\necho \"$#\" > \"" + marker + ".tmp\"\nmv \"" + marker + ".tmp\" \""
                                           + marker + "\"\n");
    std::filesystem::permissions(stub, std::filesystem::perms::owner_all);
    // copy_file creates no folders; root exists because the script was written below it.
    std::filesystem::copy_file(KELTO_BOOTPAD_PROGRAM, root + "/Bootpad");
    dir.write("elsewhere/.keep", "");

    kelto::testing::HelperProcess bootpad;
    // Started from a folder beside the tree, where a path relative to the working folder would
    // miss Setwise.
    ASSERT_TRUE(bootpad.start(QString::fromStdString(root + "/Bootpad"), {}, {},
                              QString::fromStdString(dir.file("elsewhere"))));
    ASSERT_TRUE(bootpad.waitForExit());
    EXPECT_EQ(bootpad.exitCode(), 0);
    // Bootpad does not wait for Setwise, so its exit does not mean that the marker is there yet.
    ASSERT_TRUE(kelto::testing::waitUntil([&] { return std::filesystem::exists(marker); }));
    std::ifstream recorded(marker);
    // Stays -1 when the file is empty, which therefore cannot pass for zero arguments.
    int arguments = -1;
    recorded >> arguments;
    EXPECT_EQ(arguments, 0);
}

INSTANTIATE_TEST_SUITE_P(Trees, BootpadProcess,
                         ::testing::Values(TreeRow{"Package", "pkg"}, TreeRow{"InstalledRoot", "Kelto"}),
                         kelto::testing::CaseName());

TEST(Bootpad, AMissingSetwiseIsReportedWithANonZeroExit)
{
    TempDir dir;
    const std::string bootpad = dir.file("Bootpad");
    std::filesystem::copy_file(KELTO_BOOTPAD_PROGRAM, bootpad);
    kelto::testing::HelperProcess process;
    ASSERT_TRUE(process.start(QString::fromStdString(bootpad), {}));
    ASSERT_TRUE(process.waitForExit());
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(process.output().contains("Setwise did not start")) << process.output().toStdString();
}

} // namespace
