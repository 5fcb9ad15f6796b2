/*
 * Checks the journal's text form in both directions: a complete text is read and written back byte
 * for byte, and texts with a single defect are refused as a whole.
 */
#include "Freshet/commit/UpdateJournal.h"

#include "testing/TableRow.h"

#include <gtest/gtest.h>

namespace {

using kelto::testing::operator<<;

// The fields of an entry are separated by tabs: whether the target existed, then the target, its
// staged file and its backup. The entries with 0 are files that the update adds.
const std::string whole = "kelto-update-journal 1\nstate committing\nplace /o\nfolder /x/new\n"
                          "entry 1\t/x/a.dll\t/x/w/Staged/tree/a.dll\t/x/w/Backup/tree/a.dll\n"
                          "entry 0\t/x/new/b\t/x/w/Staged/tree/new/b\t/x/w/Backup/tree/new/b\n"
                          "entry 0\t/o/s.tcl\t/x/w/Staged/orcad/s.tcl\t/x/w/Backup/orcad/s.tcl\n";

TEST(UpdateJournal, ReadsWhatItWrites)
{
    const auto journal = UpdateJournal::parse(whole);
    ASSERT_TRUE(journal);
    EXPECT_EQ(journal->state, UpdateJournal::State::Committing);
    EXPECT_EQ(journal->places, QStringList{QStringLiteral("/o")});
    EXPECT_EQ(journal->folders, QStringList{QStringLiteral("/x/new")});
    ASSERT_EQ(journal->entries.size(), 3u);
    EXPECT_TRUE(journal->entries[0].existed);
    EXPECT_EQ(journal->entries[1].backup, QStringLiteral("/x/w/Backup/tree/new/b"));
    // Order and spacing must survive too, since the text is compared as a whole.
    EXPECT_EQ(journal->text(), whole);
}

struct BrokenRow {
    const char* name;
    std::string text;
};

class BrokenJournal : public ::testing::TestWithParam<BrokenRow> {};

TEST_P(BrokenJournal, DoesNotRead)
{
    EXPECT_FALSE(UpdateJournal::parse(GetParam().text));
}

// "CutShort" lacks just the final line break, so even a last line that looks complete is refused
// without it. Targets and places must be absolute paths, and an unknown keyword fails the text
// instead of being skipped.
INSTANTIATE_TEST_SUITE_P(
    Texts, BrokenJournal,
    ::testing::Values(BrokenRow{"Empty", ""}, BrokenRow{"CutShort", whole.substr(0, whole.size() - 1)},
                      BrokenRow{"OtherHeader", "kelto-update-journal 2\nstate committing\n"},
                      BrokenRow{"UnknownState", "kelto-update-journal 1\nstate half\n"},
                      BrokenRow{"RelativePath", "kelto-update-journal 1\nstate committing\nentry 1\tx\t/s\t/b\n"},
                      BrokenRow{"RelativePlace", "kelto-update-journal 1\nstate committing\nplace o\n"},
                      BrokenRow{"MissingField", "kelto-update-journal 1\nstate committing\nentry 1\t/x\t/s\n"},
                      BrokenRow{"UnknownLine", "kelto-update-journal 1\nstate committed\nremove /x\n"}),
    kelto::testing::CaseName());

} // namespace
