/*
 * Checks two text rules of ManifestPath with tables: which item paths stay below the install root,
 * and which group names can serve as a section of the manifest. Both are pure functions of a
 * string, so no files are needed.
 */
#include "Freshet/manifest/ManifestPath.h"

#include "testing/TableRow.h"

#include <gtest/gtest.h>

using kelto::testing::operator<<;

namespace {

// The group name table uses this row too; there `path` holds the name and `safe` means usable.
struct PathRow {
    const char* name;
    const char* path;
    bool safe;
};

class RelativePath : public ::testing::TestWithParam<PathRow> {};

TEST_P(RelativePath, StaysBelowTheInstallRoot)
{
    EXPECT_EQ(ManifestPath::isSafeRelativePath(QString::fromUtf8(GetParam().path)), GetParam().safe);
}

// A path starts with exactly one backslash and goes on with non-empty components. Later separators
// may be slashes, so \a/b.dll passes while /a fails. In the last two rows \t and \n are a real tab
// and line break, not a backslash and a letter.
INSTANTIATE_TEST_SUITE_P(
    Paths, RelativePath,
    ::testing::Values(PathRow{"UpdaterProgram", "\\common\\Update\\Updater", true},
                      PathRow{"MixedSeparators", "\\a/b.dll", true},
                      PathRow{"ChineseName", "\\插件\\图框.dwg", true},
                      PathRow{"SecondLeadingSeparator", "\\\\x", false},
                      PathRow{"ParentFolder", "\\..\\x", false},
                      PathRow{"ParentFolderInside", "\\a\\..\\..\\x", false},
                      PathRow{"CurrentFolder", "\\a\\.\\x", false},
                      PathRow{"EmptyComponent", "\\a\\\\b", false},
                      PathRow{"TrailingSeparator", "\\a\\", false},
                      PathRow{"Drive", "\\C:\\x", false},
                      PathRow{"NoLeadingSeparator", "a\\b", false},
                      PathRow{"SlashFirst", "/a", false},
                      PathRow{"RootAlone", "\\", false},
                      PathRow{"ControlCharacter", "\\a\tb", false},
                      PathRow{"LineBreak", "\\a\nb", false}),
    kelto::testing::CaseName());

class GroupName : public ::testing::TestWithParam<PathRow> {};

TEST_P(GroupName, IsAUsableSection)
{
    EXPECT_EQ(ManifestPath::isUsableGroupName(QString::fromUtf8(GetParam().path)), GetParam().safe);
}

// Brackets delimit a section header and '=' parts key and value in an ini file: written as
// [Summary]x], the name would end at its first bracket.
INSTANTIATE_TEST_SUITE_P(Names, GroupName,
                         ::testing::Values(PathRow{"Plain", "AutoCAD_2018", true},
                                           PathRow{"Empty", "", false},
                                           PathRow{"EqualsSign", "a=b", false},
                                           PathRow{"OpeningBracket", "a[b", false},
                                           PathRow{"ClosingBracket", "Summary]x", false},
                                           PathRow{"LineBreak", "a\r\nb", false}),
                         kelto::testing::CaseName());

} // namespace
