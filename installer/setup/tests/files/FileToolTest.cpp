/*
 * Checks how the installer works out its paths: the package root from its own folder, the source
 * entries below that root, and the target entries below the chosen installation folder. Folder
 * entries end with a slash so that names can be appended directly, and a refused target folder
 * must leave the table as it was. The case tables carry the edge cases.
 */
#include "installer/setup/files/QFileTool.h"
#include "installer/setup/files/QToolkit.h"
#include "testing/TableRow.h"

#include <gtest/gtest.h>

namespace {

struct RootRow {
    const char* name;
    const char* appDir;
    const char* packageRoot;
};
using kelto::testing::operator<<;

class PackageRoot : public ::testing::TestWithParam<RootRow> {};

// The path is cut before the first folder named exactly "common": "/pkg/common/x/common/bin" gives
// "/pkg/". Case counts, and "kelto-common" is no match because the name must fill the whole path
// part. Without a match the folder itself is the root, with a slash added. A backslash also counts
// as a separator before the name and is kept.
TEST_P(PackageRoot, IsTheInstallersFolderCutBeforeCommon)
{
    EXPECT_EQ(QToolkit::packageRootOf(GetParam().appDir), GetParam().packageRoot);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, PackageRoot,
    ::testing::Values(RootRow{"InThePackage", "/pkg/common/platform/bin", "/pkg/"},
                      RootRow{"FirstCommonWins", "/pkg/common/x/common/bin", "/pkg/"},
                      RootRow{"CommonCaseMatters", "/pkg/Common/platform/bin", "/pkg/Common/platform/bin/"},
                      RootRow{"PartOfAName", "/opt/kelto-common/bin", "/opt/kelto-common/bin/"},
                      RootRow{"NoCommon", "/opt/setwise", "/opt/setwise/"},
                      RootRow{"CommonItself", "/pkg/common", "/pkg/"},
                      RootRow{"BackslashBefore", "D:\\pkg\\common/platform/bin", "D:\\pkg\\"}),
    kelto::testing::CaseName());

// The target root stays empty until initTargetTable() is called. The system and Windows folders
// depend on the computer, so just their closing slash is checked.
TEST(QFileTool, SourceEntriesLieBelowThePackageRoot)
{
    const QFileTool table("/pkg/common/platform/bin/Setwise", "/pkg/");
    EXPECT_EQ(table.appFileName, "Setwise");
    EXPECT_EQ(table.srcBootpadExe, "/pkg/Bootpad");
    EXPECT_EQ(table.srcDocDir, "/pkg/doc/");
    EXPECT_EQ(table.srcPlatformDir, "/pkg/common/platform/");
    EXPECT_EQ(table.srcAcadCommonDir, "/pkg/plugin/acad/common/");
    EXPECT_EQ(table.srcAcad2017Dir, "/pkg/plugin/acad/acad2017/");
    EXPECT_EQ(table.srcSolidWorksDir, "/pkg/plugin/solidworks/");
    EXPECT_TRUE(table.tgtRootDir.isEmpty());
    EXPECT_TRUE(table.systemDir.endsWith('/'));
    EXPECT_TRUE(table.windowsDir.endsWith('/'));
}

// `root` is the root expected after the call, which for a refused folder is still the earlier one.
struct TargetRow {
    const char* name;
    const char* folder;
    bool accepted;
    const char* root;
};

class TargetTable : public ::testing::TestWithParam<TargetRow> {};

TEST_P(TargetTable, TakesAnAbsoluteFolderWithItsSlash)
{
    QFileTool table("/pkg/common/platform/bin/Setwise", "/pkg/");
    // A first accepted folder makes a refusal visible: "Kelto/" and the empty text return false
    // and the entries must still begin with "/before/".
    ASSERT_TRUE(table.initTargetTable("/before/"));
    EXPECT_EQ(table.initTargetTable(GetParam().folder), GetParam().accepted);
    const QString root = GetParam().root;
    EXPECT_EQ(table.tgtRootDir, root);
    // The target program takes its name from the path given to the constructor, here "Setwise".
    // For "/opt/Kelto" the root becomes "/opt/Kelto/" and the entry "/opt/Kelto/Setwise".
    EXPECT_EQ(table.tgtInstallerExe, root + "Setwise");
    EXPECT_EQ(table.tgtBootpadExe, root + "Bootpad");
    EXPECT_EQ(table.tgtDocDir, root + "doc/");
    EXPECT_EQ(table.tgtCommonDir, root + "common/");
    EXPECT_EQ(table.tgtPlatformDir, root + "common/platform/");
    EXPECT_EQ(table.tgtAcadDir, root + "plugin/acad/");
    EXPECT_EQ(table.tgtAcad2018Dir, root + "plugin/acad/acad2018/");
    EXPECT_EQ(table.tgtSolidWorksDir, root + "plugin/solidworks/");
}

INSTANTIATE_TEST_SUITE_P(Folders, TargetTable,
                         ::testing::Values(TargetRow{"WithSlash", "/opt/Kelto/", true, "/opt/Kelto/"},
                                           TargetRow{"WithoutSlash", "/opt/Kelto", true, "/opt/Kelto/"},
                                           TargetRow{"Relative", "Kelto/", false, "/before/"},
                                           TargetRow{"Empty", "", false, "/before/"}),
                         kelto::testing::CaseName());

} // namespace
