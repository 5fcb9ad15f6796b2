// The pure parts of Draftlink: drawing paths, message texts, the request's
// block list and the folder walk.
#include "KeltoPlatform/Draftlink/CadAppContext.h"
#include "KeltoPlatform/Draftlink/ClientRequestDispatch.h"
#include "KeltoPlatform/Draftlink/DraftlinkCommands.h"
#include "KeltoPlatform/Draftlink/DraftlinkMessages.h"
#include "KeltoPlatform/Draftlink/DrawingFolderScan.h"
#include "KeltoPlatform/Draftlink/DrawingPath.h"
#include "platform/win/VersionInfo.h"
#include "testing/TableRow.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using kelto::testing::CaseName;
using kelto::testing::operator<<;

// Checks text and path helpers that need no running AutoCAD: rows of a table hold an input and its
// expected result, and one parameterised test per table runs them through a static function. The
// folder walk is tested on real trees built in a temporary folder, each scan object being asked
// for its list first and then whether it was cut short. CadAppContext is shared by the process, so
// the values the about-text test puts there stay set after it.
struct PathRow {
    const char* name;
    std::string path;
    bool split;
    std::string folder;
    std::string drawingName;
};

class DrawingPathSplit : public ::testing::TestWithParam<PathRow> {};

// A path without a separator gives no parts, so the row says whether a result is expected at all.
// A missing extension is no failure: "C:\a\b" still splits, but with an empty name.
TEST_P(DrawingPathSplit, GivesFolderAndName)
{
    const PathRow& row = GetParam();
    const auto parts = DrawingPath::split(row.path);
    ASSERT_EQ(parts.has_value(), row.split);
    // Reached without a value only when the row expects none; the fields below would otherwise be
    // read from an empty optional.
    if (!parts)
        return;
    EXPECT_EQ(parts->fullPath, row.path);
    EXPECT_EQ(parts->folder, row.folder);
    EXPECT_EQ(parts->name, row.drawingName);
}

// The folder runs up to and including the last separator of either kind, and the name ends at the
// last dot after it: "C:\a/b\c.d.dwg" gives "C:\a/b\" and "c.d". In "/a.b/c" the dot belongs to
// the folder, so the name is empty.
INSTANTIATE_TEST_SUITE_P(Paths, DrawingPathSplit, ::testing::Values(
    PathRow{"WindowsPath", "C:\\a\\b.dwg", true, "C:\\a\\", "b"},
    PathRow{"LinuxPath", "/a/b.dwg", true, "/a/", "b"},
    PathRow{"NoExtension", "C:\\a\\b", true, "C:\\a\\", ""},
    PathRow{"DotOnlyInTheFolder", "/a.b/c", true, "/a.b/", ""},
    PathRow{"LastSeparatorOfEitherKind", "C:\\a/b\\c.d.dwg", true, "C:\\a/b\\", "c.d"},
    PathRow{"NeverSaved", "Drawing1.dwg", false, "", ""}), CaseName());

// Backslashes become slashes and "." and ".." are resolved: "c/.." cancels out, leaving
// "/a/B/d.dwg". Case is kept, so paths differing only in case remain two drawings.
TEST(DrawingPathNormalised, KeepsCaseAndTakesEitherSeparator)
{
    EXPECT_EQ(DrawingPath::normalised("/a\\B/./c/../d.dwg"), "/a/B/d.dwg");
    EXPECT_NE(DrawingPath::normalised("/a/B.dwg"), DrawingPath::normalised("/a/b.dwg"));
}

struct FormatRow {
    const char* name;
    std::string text;
    std::vector<std::string> values;
    std::string expected;
};

class MessageFormat : public ::testing::TestWithParam<FormatRow> {};

TEST_P(MessageFormat, FillsOnlyItsPlaces)
{
    EXPECT_EQ(DraftlinkMessages::format(GetParam().text, GetParam().values), GetParam().expected);
}

// Values are texts even for %d and are used up in order. With one value for two places, "a %s b
// %s" ends in an empty second place; a value with no place, as beside "%n%x%", is dropped, and
// "%%" gives one percent sign without taking a value.
INSTANTIATE_TEST_SUITE_P(Texts, MessageFormat, ::testing::Values(
    FormatRow{"Name", "\n没有找到名称为%s的块引用", {"MW_TITLE"}, "\n没有找到名称为MW_TITLE的块引用"},
    FormatRow{"Numbers", "(%d levels, %d files)", {"16", "2000"}, "(16 levels, 2000 files)"},
    FormatRow{"MissingValueStaysEmpty", "a %s b %s", {"x"}, "a x b "},
    FormatRow{"OtherDirectivesAreText", "%n%x%", {"x"}, "%n%x%"},
    FormatRow{"Percent", "100%% %s", {"done"}, "100% done"}), CaseName());

struct BlockListRow {
    const char* name;
    std::string text;
    MerrowACADPaper::Candidates expected;
};

class BlockList : public ::testing::TestWithParam<BlockListRow> {};

TEST_P(BlockList, ReadsPairsOrNothing)
{
    EXPECT_EQ(ClientRequestDispatch::parseBlockList(GetParam().text), GetParam().expected);
}

// Each array element gives one pair, even an unusable one: the title 7, the missing title and the
// bare "A" read as empty texts, so three elements give three pairs. Text that is no JSON, a list
// under another key or of another type, and nesting that goes too deep give no pairs at all.
INSTANTIATE_TEST_SUITE_P(Requests, BlockList, ::testing::Values(
    BlockListRow{"TwoPairs", R"({"BKOCKS":[{"title":"A","detail":"X"},{"title":"标题","detail":"Y"}]})",
                 {{"A", "X"}, {"标题", "Y"}}},
    BlockListRow{"EmptyList", R"({"BKOCKS":[]})", {}},
    BlockListRow{"NotJson", "Error", {}},
    BlockListRow{"ListIsNoArray", R"({"BKOCKS":{"title":"A"}})", {}},
    BlockListRow{"NoList", R"({"BLOCKS":[{"title":"A"}]})", {}},
    BlockListRow{"MissingAndNonTextMembersReadEmpty", R"({"BKOCKS":[{"title":7},{"detail":"X"},"A"]})",
                 {{"", ""}, {"", "X"}, {"", ""}}},
    BlockListRow{"TooDeep", R"({"BKOCKS":[{"title":[[[[[[[[]]]]]]]]}]})", {}}), CaseName());

TEST(AboutText, TheVersionOfTheFileThatHoldsTheCodeAndEmptyWithoutOne)
{
    // /proc/self/exe is the running test program, which is the host here.
    EXPECT_EQ(CadAppContext::getHostFileVersion(), kelto::win::moduleFileVersion("/proc/self/exe"));
    CadAppContext& context = CadAppContext::instance();
    context.softName = "AutoCAD";
    // /dev/null holds no version, so SOFT_Version must appear as an empty text and not be left
    // out.
    context.softVersion = kelto::win::moduleFileVersion("/dev/null");
    EXPECT_EQ(DraftlinkCommands::aboutText(), R"({"SOFT_Company":"Merrow Soft","SOFT_Name":"AutoCAD","SOFT_Version":""})");
}

// A small tree with four real drawings on three levels, two files that are no drawings, and two
// links that a careless walk would fall for.
class FolderScan : public ::testing::Test {
protected:
    FolderScan()
    {
        for (const char* name : {"b.dwg", "a.DWG", "plain", "notes.txt", "sub/c.dwg", "sub/deeper/d.dwg"})
            m_dir.write(std::string("tree/") + name, "x");
        // Leads from a subfolder back to the top: a walk that followed it would find the same
        // drawings again below sub/loop.
        std::filesystem::create_directory_symlink(m_dir.file("tree"), m_dir.file("tree/sub/loop"));
        // Would list b.dwg a second time under another name.
        std::filesystem::create_symlink(m_dir.file("tree/b.dwg"), m_dir.file("tree/link.dwg"));
    }
    std::string path(const std::string& name) const { return m_dir.file("tree/" + name); }

    kelto::testing::TempDir m_dir;
};

// A folder's subfolders are listed before its own files, so the deepest drawing comes first. The
// extension matches in either case (a.DWG), and the trailing slash of the start folder must not
// show up doubled in the paths.
TEST_F(FolderScan, SubfoldersFirstInNameOrderWithoutFollowingLinks)
{
    DrawingFolderScan scan;
    EXPECT_EQ(scan.drawings(m_dir.file("tree/")),
              (std::vector<std::string>{path("sub/deeper/d.dwg"), path("sub/c.dwg"), path("a.DWG"), path("b.dwg")}));
    EXPECT_FALSE(scan.limitReached());
}

// With depth 1 the walk enters "sub" but not "sub/deeper". Leaving that folder out counts as
// reaching the limit, although far fewer than 100 drawings were found.
TEST_F(FolderScan, StopsAtItsDepth)
{
    DrawingFolderScan scan(1, 100);
    EXPECT_EQ(scan.drawings(m_dir.file("tree")),
              (std::vector<std::string>{path("sub/c.dwg"), path("a.DWG"), path("b.dwg")}));
    EXPECT_TRUE(scan.limitReached());
}

// The limit cuts the list in walking order, so the two drawings of the subfolders are kept and
// a.DWG and b.dwg are lost.
TEST_F(FolderScan, StopsAtItsNumberOfDrawings)
{
    DrawingFolderScan scan(16, 2);
    EXPECT_EQ(scan.drawings(m_dir.file("tree")), (std::vector<std::string>{path("sub/deeper/d.dwg"), path("sub/c.dwg")}));
    EXPECT_TRUE(scan.limitReached());
}

// The third argument limits the folders entered below the start folder, which is not counted
// itself: "sub" uses up the 1, "sub/deeper" is refused, and the files of both entered folders are
// still listed.
TEST_F(FolderScan, EntersNoMoreFoldersThanItsLimitAndStillListsTheDrawingsOfThoseEntered)
{
    DrawingFolderScan scan(16, 100, 1);
    EXPECT_EQ(scan.drawings(m_dir.file("tree")),
              (std::vector<std::string>{path("sub/c.dwg"), path("a.DWG"), path("b.dwg")}));
    EXPECT_TRUE(scan.limitReached());
}

// At its limits a wide folder still gives what comes first by name, whatever
// order the system lists it in.
TEST(WideFolderScan, AtItsLimitsListsTheFirstByName)
{
    kelto::testing::TempDir dir;
    char name[32];
    for (int i = 0; i < 200; ++i) {
        // Zero padding makes the order by name equal the order by number; without it d10 would
        // sort before d2.
        std::snprintf(name, sizeof name, "flat/d%03d.dwg", i);
        dir.write(name, "x");
        std::snprintf(name, sizeof name, "nested/f%03d/e.dwg", i);
        dir.write(name, "x");
    }
    DrawingFolderScan fewDrawings(16, 3);
    EXPECT_EQ(fewDrawings.drawings(dir.file("flat")),
              (std::vector<std::string>{dir.file("flat/d000.dwg"), dir.file("flat/d001.dwg"), dir.file("flat/d002.dwg")}));
    EXPECT_TRUE(fewDrawings.limitReached());
    // Only two drawings come back against a limit of 100, so it is the folder limit of 2 that ends
    // this walk.
    DrawingFolderScan fewFolders(16, 100, 2);
    EXPECT_EQ(fewFolders.drawings(dir.file("nested")),
              (std::vector<std::string>{dir.file("nested/f000/e.dwg"), dir.file("nested/f001/e.dwg")}));
    EXPECT_TRUE(fewFolders.limitReached());
}

// An empty list without the limit flag means there was nothing to read, as opposed to a walk cut
// short.
TEST_F(FolderScan, AMissingFolderHasNoDrawings)
{
    DrawingFolderScan scan;
    EXPECT_TRUE(scan.drawings(m_dir.file("missing")).empty());
    EXPECT_FALSE(scan.limitReached());
}

} // namespace
