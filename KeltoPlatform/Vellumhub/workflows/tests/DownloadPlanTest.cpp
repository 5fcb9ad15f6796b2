// Where the files of a download go, and which server names are refused.
#include "workflows/DownloadPlan.h"

#include "testing/TableRow.h"

#include <gtest/gtest.h>

namespace workflows_tests {
namespace {

using kelto::testing::CaseName;
using kelto::testing::operator<<;

// The url is built from link and name alone, so format never shows up in it. Calls that differ
// only in link give different files that compete for one local path.
DocFileMap serverFile(const QString& name, const QString& format, const QString& link = QStringLiteral("link"))
{
    return {{"name", name}, {"format", format}, {"attachmentId", "att"}, {"shadowLinkCode", link},
            {"url", "group1/M00/" + link + "/" + name}, {"IsLocalFile", "false"}};
}

struct NameCase {
    const char* name;
    QString fileName;
    QString format;
    QString localPath;  // empty: refused
    QString remoteName;
};

// The name is judged before the format is joined on: ".." with "dwg" would become "...dwg", yet it
// must be refused, while "part..v2" passes because its dots are only part of a longer name. The
// NUL row is joined from pieces with QChar(0), since a plain C string would end at the NUL and
// test just "part".
const NameCase kNameCases[] = {
    {"PlainName", "part", "dwg", "/out/part.dwg", "att/link/part.dwg"},
    {"DotsInsideTheName", "part..v2", "dwg", "/out/part..v2.dwg", "att/link/part..v2.dwg"},
    {"EmptyFormatAddsNoDot", "notes", "", "/out/notes", "att/link/notes"},
    {"SlashInTheName", "a/b", "dwg", {}, {}},
    {"BackslashClimbingOut", "..\\x", "dwg", {}, {}},
    {"ParentFolder", "..", "dwg", {}, {}},
    {"CurrentFolder", ".", "", {}, {}},
    {"EmptyName", "", "dwg", {}, {}},
    {"SlashInTheFormat", "part", "d/../../x", {}, {}},
    {"NulInTheName", QStringLiteral("part") + QChar(0) + QStringLiteral("x"), "dwg", {}, {}},
};

class DownloadPlanNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(DownloadPlanNames, KeepsEveryLocalPathInsideTheFolder)
{
    DownloadPlan plan(QStringLiteral("/out"), false);
    const DocFileMap file = serverFile(GetParam().fileName, GetParam().format);
    plan.add(file);
    // Rows with {} for the path take this branch; a refused file must come back unchanged in
    // refused() and leave no item behind.
    if (GetParam().localPath.isEmpty()) {
        EXPECT_TRUE(plan.items().isEmpty());
        EXPECT_EQ(plan.refused(), DocFileList{file});
        EXPECT_FALSE(plan.holds(file));
        return;
    }
    // ASSERT stops the test here if the list is empty, so the [0] lookups below stay in range.
    ASSERT_EQ(plan.items().size(), 1);
    EXPECT_EQ(plan.items()[0].localPath, GetParam().localPath);
    EXPECT_EQ(plan.items()[0].remoteName, GetParam().remoteName);
    EXPECT_TRUE(plan.refused().isEmpty());
    EXPECT_TRUE(plan.holds(file));
}

INSTANTIATE_TEST_SUITE_P(Cases, DownloadPlanNames, ::testing::ValuesIn(kNameCases), CaseName());

TEST(DownloadPlan, FastDfsStorageFetchesByTheFilesUrl)
{
    // With true as the second argument the remote name is the file's url as it stands, not
    // attachmentId/link/name.format.
    DownloadPlan plan(QStringLiteral("/out"), true);
    plan.add(serverFile("part", "dwg", "ab"));
    ASSERT_EQ(plan.items().size(), 1);
    EXPECT_EQ(plan.items()[0].remoteName, "group1/M00/ab/part");
    EXPECT_EQ(plan.items()[0].localPath, "/out/part.dwg");
}

TEST(DownloadPlan, OneLocalPathTakesOneFile)
{
    DownloadPlan plan(QStringLiteral("/out"), false);
    plan.add(serverFile("part", "dwg", "one"));
    plan.add(serverFile("notes", "txt", "one"));
    plan.add(serverFile("part", "dwg", "one"));
    EXPECT_EQ(plan.items().size(), 2) << "the same file listed twice is fetched once";
    EXPECT_TRUE(plan.clashes().isEmpty());

    // Same name and format but a new link: the first file keeps /out/part.dwg, and the second
    // clash on that path adds no further entry.
    plan.add(serverFile("part", "dwg", "two"));
    plan.add(serverFile("part", "dwg", "three"));
    EXPECT_EQ(plan.clashes(), QStringList{"/out/part.dwg"}) << "another file for that path clashes, listed once";
    // holds() goes by the file, not by its local path, which both of these share.
    EXPECT_FALSE(plan.holds(serverFile("part", "dwg", "two")));
    EXPECT_TRUE(plan.holds(serverFile("part", "dwg", "one")));
}

} // namespace
} // namespace workflows_tests
