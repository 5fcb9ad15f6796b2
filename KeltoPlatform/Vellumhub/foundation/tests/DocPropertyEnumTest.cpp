/*
 * Exercises the file lists that CDocPropertyEnum keeps beside its properties: merging two lists,
 * finding files by their fields, and clearing them. Small helpers build file maps and reduce a
 * list to its URLs, so most checks compare the order and identity of files through the URL alone.
 * The merge table fills two collections, merges the second into the first and then checks both.
 * The remaining tests cover a merge with a plain property collection, a document that has no main
 * file, and a reset that must leave the properties in place.
 */
#include "foundation/CDocPropertyEnum.h"
#include "testing/TableRow.h"

#include <gtest/gtest.h>

namespace foundation_tests {

using kelto::testing::CaseName;
using kelto::testing::operator<<;

// The default type "3" is an ordinary file; the tests pass "2" where they want the main file. The
// format is the same throughout, so it never tells two files apart.
DocFileMap fileOf(const QString& name, const QString& url, const QString& fileType = "3",
                  const QString& isLocal = "true")
{
    return {{"name", name}, {"format", "dwg"}, {"fileType", fileType}, {"IsLocalFile", isLocal}, {"url", url}};
}

// The map is taken by value, so the caller's file stays as it was. An empty full name still adds
// the key, and the merge treats that differently from a file without the key.
DocFileMap withFullName(DocFileMap file, const QString& fullName)
{
    file.insert("fileFullName", fullName);
    return file;
}

QStringList urlsOf(const DocFileList& files)
{
    QStringList urls;
    for (const DocFileMap& file : files)
        urls << file.value("url");
    return urls;
}

// One merge: the files on each side and the URLs expected afterwards, in order.
struct FileMergeCase {
    const char* name;
    DocFileList mine;
    DocFileList incoming;
    QStringList urls; // of this collection after the merge
};

class FileMergeTest : public ::testing::TestWithParam<FileMergeCase> {};

TEST_P(FileMergeTest, MergesFileLists)
{
    CDocPropertyEnum mine;
    for (const DocFileMap& file : GetParam().mine)
        mine.addFile(file);
    // One deleted file is present beforehand; the merge must neither lose it nor add to it.
    mine.addDeletedFile(fileOf("gone", "u-gone"));
    CDocPropertyEnum other;
    for (const DocFileMap& file : GetParam().incoming)
        other.addFile(file);
    // The incoming flag is false while this collection's stays true after the merge, so the flag
    // is not carried over.
    other.setFlag(false);

    // The options let missing properties in and give this side no preference. A file twin still
    // keeps this side's entry, so the options do not decide between files.
    mine.merge(other, {true, false, false});

    EXPECT_EQ(urlsOf(mine.getFiles()), GetParam().urls);
    EXPECT_EQ(mine.getDeletedFiles().size(), 1);
    EXPECT_TRUE(mine.flag());
    // Twins are skipped without being taken out of the source, whose list keeps its length.
    EXPECT_EQ(other.getFiles().size(), GetParam().incoming.size());
}

// A twin has the same name and type, whatever its URL. Each present file absorbs one twin: with
// "mine" against "t1" and "t2", "t1" is dropped and "t2" appended. Present files without a
// location go only after the matching, so an entry with an empty URL still takes its twin with it
// and just "keep" remains. Two such entries in a row must both go. Where fileFullName exists it
// decides instead of the URL, so an empty full name drops "has-url", while "C:/a.dwg" keeps a file
// whose URL is empty.
INSTANTIATE_TEST_SUITE_P(DocPropertyEnum, FileMergeTest,
    ::testing::Values(
        FileMergeCase{"intoEmpty", {}, {fileOf("a", "u1"), fileOf("b", "u2")}, {"u1", "u2"}},
        FileMergeCase{"twinNotAppended", {fileOf("a", "mine")}, {fileOf("a", "theirs"), fileOf("b", "u2")},
                      {"mine", "u2"}},
        FileMergeCase{"onlyFirstTwinDropped", {fileOf("a", "mine")}, {fileOf("a", "t1"), fileOf("a", "t2")},
                      {"mine", "t2"}},
        FileMergeCase{"otherTypeIsNoTwin", {fileOf("a", "mine", "2")}, {fileOf("a", "theirs", "3")},
                      {"mine", "theirs"}},
        FileMergeCase{"emptyUrlDroppedAfterRemovingItsTwin", {fileOf("a", ""), fileOf("b", "keep")},
                      {fileOf("a", "theirs")}, {"keep"}},
        FileMergeCase{"twoEmptyInARowBothDropped", {fileOf("a", ""), fileOf("b", ""), fileOf("c", "u3")}, {},
                      {"u3"}},
        FileMergeCase{"allDropped", {fileOf("a", ""), fileOf("b", "")}, {fileOf("c", "u3")}, {"u3"}},
        FileMergeCase{"fullNameWinsOverUrl", {withFullName(fileOf("a", "has-url"), ""), fileOf("b", "u2")}, {},
                      {"u2"}},
        FileMergeCase{"fullNameKeepsFileWithoutUrl", {withFullName(fileOf("a", ""), "C:/a.dwg")}, {}, {""}}),
    CaseName());

TEST(DocPropertyEnum, PlainCollectionMergesOnlyProperties)
{
    CDocPropertyEnum mine;
    // A merge of file lists would drop this file for its empty URL. It survives because the other
    // side is a plain property collection, so only the property "code" comes across.
    mine.addFile(fileOf("a", ""));
    CBasePropertyEnum plain;
    plain.unitRef("code") = CBasePropertyUnit("D1");
    mine.merge(plain, {true, false, false});
    EXPECT_EQ(mine.getFiles().size(), 1);
    EXPECT_EQ(mine.group(1).value("code").getValue(), "D1");
}

TEST(DocPropertyEnum, FileQueries)
{
    CDocPropertyEnum document;
    // "FALSE" here and "false" below both count as cloud files, so the flag is read without regard
    // to case.
    document.addFile(fileOf("a", "cloud-1", "3", "FALSE"));
    document.addFile(fileOf("main", "main-url", "2", "true"));
    // Without the IsLocalFile key a file is in neither the cloud list nor the local one.
    document.addFile({{"name", "no-flag"}, {"url", "loose"}});
    document.addFile(fileOf("b", "cloud-1", "3", "false"));

    // The out parameter is replaced, not appended to, so the stale entry must vanish.
    DocFileList cloud{fileOf("stale", "stale")};
    document.getCloudFiles(cloud);
    EXPECT_EQ(urlsOf(cloud), (QStringList{"cloud-1", "cloud-1"}));
    EXPECT_EQ(urlsOf(document.getCloudFiles()), (QStringList{"cloud-1", "cloud-1"}));
    DocFileList local;
    document.getLocalFiles(local);
    EXPECT_EQ(urlsOf(local), QStringList{"main-url"});

    EXPECT_EQ(document.mainFileUrl(), "main-url");
    EXPECT_EQ(document.mainFile().value("name"), "main");
    // Values are compared without regard to case: "MAIN" finds "main".
    EXPECT_TRUE(document.hasFileWith("name", "MAIN"));
    EXPECT_FALSE(document.hasFileWith("name", "other"));

    // Only the first match goes. Files "a" and "b" share the URL "cloud-1", and one entry with it
    // remains at the end.
    document.removeFile({{"url", "cloud-1"}});
    EXPECT_EQ(urlsOf(document.getFiles()), (QStringList{"main-url", "loose", "cloud-1"}));
}

TEST(DocPropertyEnum, WithoutMainFile)
{
    CDocPropertyEnum document;
    document.addFile(fileOf("a", "u1"));
    EXPECT_EQ(document.mainFileUrl(), QString());
    // When there is no main file the out parameter keeps its old content, unlike the returning
    // overload, which gives an empty map.
    DocFileMap out{{"kept", "yes"}};
    document.mainFile(out);
    EXPECT_EQ(out.value("kept"), "yes");
    EXPECT_TRUE(document.mainFile().isEmpty());

    CDocPropertyEnum noUrl;
    // A main file that lacks the url key gives the same empty result as no main file at all.
    noUrl.addFile({{"fileType", "2"}});
    EXPECT_EQ(noUrl.mainFileUrl(), QString());
}

TEST(DocPropertyEnum, ResetFilesKeepsProperties)
{
    CDocPropertyEnum document;
    document.unitRef("code") = CBasePropertyUnit("D1");
    document.setFlags(CBasePropertyEnum::FlagOnServer);
    document.setMode(2);
    document.addFile(fileOf("a", "u1"));
    document.addDeletedFile(fileOf("b", "u2"));

    CDocPropertyEnum copy = document;
    EXPECT_EQ(copy.getFiles().size(), 1);
    EXPECT_EQ(copy.getDeletedFiles().size(), 1);

    // Both file lists are emptied, but the property, the modified state and mode 2 survive.
    document.resetFiles();
    EXPECT_TRUE(document.getFiles().isEmpty());
    EXPECT_TRUE(document.getDeletedFiles().isEmpty());
    EXPECT_FALSE(document.isEmpty());
    EXPECT_TRUE(document.isModified());
    EXPECT_EQ(document.mode(), 2);
}

} // namespace foundation_tests
