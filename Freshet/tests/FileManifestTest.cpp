/*
 * Checks how FileManifest loads, edits and numbers the entries of an update manifest. In such an
 * ini file the "Summary" section counts and names the groups, and a section per group counts its
 * items, which have a path and a time. Loading is tested with tables of short texts, and writing
 * by comparing a whole edited file with a fixture. The missing file is the case that opens a
 * message box, so it needs a scripted answer.
 */
#include "Freshet/manifest/FileManifest.h"

#include "shared/modal/testsupport/ScriptedAnswerer.h"
#include "testing/TableRow.h"
#include "testing/TempDir.h"
#include "testing/TestPaths.h"

#include <gtest/gtest.h>

#include <QMessageBox>

using kelto::testing::readFile;
using kelto::testing::TempDir;
using kelto::testing::operator<<;

namespace {

std::string fixture(const std::string& name)
{
    return kelto::testing::sourceDir() + "/Freshet/tests/fixtures/" + name;
}

// `groups` and `acadItems` are compared for a refused manifest too, so a row also states what
// stays loaded after a failure.
struct LoadRow {
    const char* name;
    const char* text;
    bool loads;
    QStringList groups;
    QStringList acadItems;   // the items of group "Acad"
};

class ManifestLoad : public ::testing::TestWithParam<LoadRow> {};

TEST_P(ManifestLoad, ReadsGroupsAndItems)
{
    const LoadRow& row = GetParam();
    TempDir dir;
    FileManifest manifest;
    EXPECT_EQ(manifest.LoadManifest(QString::fromStdString(dir.write("settings.ini", row.text))), row.loads);
    EXPECT_EQ(manifest.groups(), row.groups);
    EXPECT_EQ(manifest.groupItems(QStringLiteral("Acad")), row.acadItems);
}

// In the first row the summary counts 3 groups but names 2: loading fails, yet both names are
// kept. In the second, item 003 has no time, so reading the group stops there; the complete item
// 004 is dropped as well, and the count of 5 does not make loading fail. Paths that climb out with
// ".." or start with two separators are refused, as are group names containing "]" or "=". An
// empty file is a valid manifest without groups.
INSTANTIATE_TEST_SUITE_P(
    Manifests, ManifestLoad,
    ::testing::Values(
        LoadRow{"SummaryCountsAMissingGroup",
                "[Summary]\nItemNum=3\nFileGroup_001=Acad\nFileGroup_002=Word\n[Acad]\nItemNum=0\n", false,
                {"Acad", "Word"}, {}},
        LoadRow{"ItemWithoutTimeEndsItsGroup",
                "[Summary]\nItemNum=1\nFileGroup_001=Acad\n[Acad]\nItemNum=5\n"
                "Acad_File_001=\\a.dll\nAcad_File_001_Time=2018-03-07/14:05\n"
                "Acad_File_002=\\b.dll\nAcad_File_002_Time=2018-03-07/14:06\nAcad_File_003=\\c.dll\n"
                "Acad_File_004=\\d.dll\nAcad_File_004_Time=2018-03-07/14:07\n",
                true, {"Acad"}, {"Acad_File_001", "Acad_File_002"}},
        LoadRow{"GroupsThatShareAPrefix",
                "[Summary]\nItemNum=2\nFileGroup_001=Acad\nFileGroup_002=Acad_2018\n"
                "[Acad]\nItemNum=1\nAcad_File_001=\\a.dll\nAcad_File_001_Time=t\n"
                "[Acad_2018]\nItemNum=1\nAcad_2018_File_001=\\b.dll\nAcad_2018_File_001_Time=t\n",
                true, {"Acad", "Acad_2018"}, {"Acad_File_001"}},
        LoadRow{"NamesCompareWithoutCase",
                "[summary]\nitemnum=1\nfilegroup_001=Acad\n[ACAD]\nITEMNUM=1\nacad_file_001=\\a.dll\n"
                "ACAD_FILE_001_TIME=t\n",
                true, {"Acad"}, {"Acad_File_001"}},
        LoadRow{"PathLeavingTheRoot",
                "[Summary]\nItemNum=1\nFileGroup_001=Acad\n[Acad]\nItemNum=1\nAcad_File_001=\\..\\x.dll\n"
                "Acad_File_001_Time=t\n",
                false, {"Acad"}, {}},
        LoadRow{"PathWithTwoLeadingSeparators",
                "[Summary]\nItemNum=1\nFileGroup_001=Acad\n[Acad]\nItemNum=1\nAcad_File_001=\\\\srv\\x.dll\n"
                "Acad_File_001_Time=t\n",
                false, {"Acad"}, {}},
        LoadRow{"GroupNameWithABracket", "[Summary]\nItemNum=1\nFileGroup_001=Summary]x\n", false, {}, {}},
        LoadRow{"GroupNameWithAnEqualsSign", "[Summary]\nItemNum=1\nFileGroup_001=a=b\n", false, {}, {}},
        LoadRow{"Empty", "", true, {}, {}}),
    kelto::testing::CaseName());

// A missing file counts as loaded, with no groups, after the user was told. The return value
// therefore does not tell it from an empty manifest.
TEST(ManifestLoad, MissingFileIsReportedAndLoadsEmpty)
{
    TempDir dir;
    ScriptedAnswerer answers;
    answers.push([](QDialog&) { return int(QMessageBox::Ok); });
    FileManifest manifest;
    const QString path = QString::fromStdString(dir.file("settings.ini"));
    EXPECT_TRUE(manifest.LoadManifest(path));
    ASSERT_EQ(answers.records().size(), 1);
    // The message names the path on a line of its own.
    EXPECT_TRUE(answers.records().at(0).texts.join('\n').contains(QStringLiteral("文件路径无效！\n") + path))
        << answers.records().at(0).texts.join('|').toStdString();
    EXPECT_TRUE(manifest.groups().isEmpty());
}

TEST(ManifestLoad, FileLargerThanTheLimitIsNotRead)
{
    TempDir dir;
    const std::string head = "[Summary]\r\nItemNum=0\r\n";
    // The padding alone is as long as the limit, so the file exceeds it by the length of `head`.
    // The same `head` loads without the padding, which leaves the size as the reason for the
    // refusal.
    const std::string path = dir.write("settings.ini", head + std::string(FileManifest::kLargestManifest, ';'));
    FileManifest manifest;
    EXPECT_FALSE(manifest.LoadManifest(QString::fromStdString(path)));
    const std::string fits = dir.write("fits.ini", head);
    EXPECT_TRUE(manifest.LoadManifest(QString::fromStdString(fits)));
}

TEST(ManifestWrite, KeepsTheFilesLayout)
{
    TempDir dir;
    // Works on a copy, as the edits go straight into the file and the fixture has to keep its
    // content.
    const QString path = QString::fromStdString(dir.write("settings.ini", readFile(fixture("layout_before.ini"))));
    FileManifest manifest;
    ASSERT_TRUE(manifest.LoadManifest(path));
    EXPECT_TRUE(manifest.writeItemPath(QStringLiteral("AutoCAD_Common_File_001"), QStringLiteral("\\Draftlink\\new.arx")));
    // A path with a character outside ASCII, so that the comparison of bytes below covers the
    // encoding too.
    EXPECT_TRUE(manifest.writeItemPath(QStringLiteral("AutoCAD_Common_File_002"), QStringLiteral("\\Draftlink\\两.arx")));
    EXPECT_TRUE(manifest.writeItemTime(QStringLiteral("AutoCAD_Common_File_002"), QStringLiteral("2026-12-17/11:05")));
    EXPECT_TRUE(manifest.writeGroupCount(QStringLiteral("AutoCAD_Common"), QStringLiteral("2")));
    EXPECT_TRUE(manifest.AddGroupToSummary(QStringLiteral("AutoCAD_2018")));
    EXPECT_TRUE(manifest.writeGroupCount(QStringLiteral("AutoCAD_2018"), QStringLiteral("0")));
    // A key without "_File_" belongs to no group, so there is no section to write it to.
    EXPECT_FALSE(manifest.writeItemTime(QStringLiteral("NoMarker"), QStringLiteral("t")));
    // Compares the whole file, so a change to the order, spacing or line ends of untouched lines
    // would show.
    EXPECT_EQ(readFile(path.toStdString()), readFile(fixture("layout_after.ini")));
    // The object still reports no count for the new group, although writing that count succeeded.
    EXPECT_EQ(manifest.groupCount(QStringLiteral("AutoCAD_2018")), QString());
}

// Three digits are the least, not a limit: 7 becomes "007" and 1234 stays whole.
TEST(ManifestKeys, AreNumberedWithThreeDigitsOrMore)
{
    EXPECT_EQ(FileManifest::itemKey(QStringLiteral("Acad"), 7), QStringLiteral("Acad_File_007"));
    EXPECT_EQ(FileManifest::itemKey(QStringLiteral("Acad"), 1234), QStringLiteral("Acad_File_1234"));
    EXPECT_EQ(FileManifest::summaryKey(12), QStringLiteral("FileGroup_012"));
    // The group ends at the first "_File_", not the last, and may contain underscores itself.
    EXPECT_EQ(FileManifest::groupOfKey(QStringLiteral("Acad_2018_File_001_File_002")), QStringLiteral("Acad_2018"));
    EXPECT_EQ(FileManifest::groupOfKey(QStringLiteral("Acad")), QString());
}

} // namespace
