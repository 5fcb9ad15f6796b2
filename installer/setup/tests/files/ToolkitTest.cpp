/*
 * Tests the file helpers of QToolkit: splitting paths, searching a tree, filling templates,
 * copying, deleting and measuring folders. Nearly every test builds its files in a temporary
 * folder, calls one helper and compares bytes, modes and messages afterwards, so a failing call is
 * also checked for what it left behind. The three copy jobs share one signature and run through
 * the same parameterized test by member pointer.
 */
#include "installer/setup/files/QToolkit.h"
#include "installer/setup/tests/QtPath.h"
#include "platform/win/TextCodec.h"
#include "testing/TableRow.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

using kelto::testing::readFile;
using kelto::testing::TempDir;

namespace {

// The result is dereferenced unchecked, so the text passed in must consist of characters GBK can
// write.
std::string gbk(const char* utf8)
{
    return *kelto::win::encodeText(utf8, kelto::win::TextCodec::Gbk);
}

// Shared by the tests below; being const, it can only be used for calls that do not change it.
const QToolkit toolkit("/pkg/common/platform/bin");

// Paths are appended to what the list already holds. Both kinds of separator count and are kept as
// found: "C:\A/b.txt" has them after "C:" and after "A", giving "C:\" and "C:\A/", and the rest
// without a closing separator is dropped.
TEST(QToolkit, AncestorPathsEndAtEachSeparatorShortestFirst)
{
    QStringList paths{"kept"};
    QToolkit::ancestorPaths(paths, "C:/A/B/");
    EXPECT_EQ(paths, (QStringList{"kept", "C:/", "C:/A/", "C:/A/B/"}));
    paths.clear();
    QToolkit::ancestorPaths(paths, "C:\\A/b.txt");
    EXPECT_EQ(paths, (QStringList{"C:\\", "C:\\A/"}));
    paths.clear();
    QToolkit::ancestorPaths(paths, "plain");
    EXPECT_TRUE(paths.isEmpty());
}

TEST(QToolkit, FileNameIsWhatFollowsTheLastSeparator)
{
    QString name;
    QToolkit::fileNameOf(name, "/pkg/common/platform/bin/Setwise");
    EXPECT_EQ(name, "Setwise");
    QToolkit::fileNameOf(name, "C:\\bin\\Setwise.exe");
    EXPECT_EQ(name, "Setwise.exe");
    QToolkit::fileNameOf(name, "Setwise");
    EXPECT_EQ(name, "Setwise");
}

TEST(QToolkit, FindInTreeLooksTwoDeepAndNeverIntoSvn)
{
    TempDir dir;
    dir.write("pkg/a/.svn/menu.tpl", "stale copy");
    // Lies as deep as the wanted file and is spelled in capitals, so it would be found if the
    // folder were skipped only as ".svn".
    dir.write("pkg/.SVN/deep/menu.tpl", "stale copy");
    dir.write("pkg/a/b/Menu.TPL", "template");
    dir.write("pkg/c/fonts/x.shx", "font");
    const QString root = q(dir.file("pkg"));

    QString found = "unchanged";
    ASSERT_TRUE(toolkit.findInTree(found, root, "menu.tpl"));
    // For a file the result is the folder that holds it, with a closing slash. "menu.tpl" matches
    // "Menu.TPL", so case does not count.
    EXPECT_EQ(found, root + "/a/b/");
    // For a folder the result is the folder itself. The root may end in a slash without doubling
    // it in the answer.
    ASSERT_TRUE(toolkit.findInTree(found, root + "/", "FONTS"));
    EXPECT_EQ(found, root + "/c/fonts/");

    found = "unchanged";
    // Neither a missing name nor a missing root may touch the output.
    EXPECT_FALSE(toolkit.findInTree(found, root, "missing.tpl"));
    EXPECT_FALSE(toolkit.findInTree(found, root + "/nowhere", "menu.tpl"));
    EXPECT_EQ(found, "unchanged");
}

TEST(QToolkit, FillTemplateWritesGbkWithCrlfBesideTheTemplate)
{
    TempDir dir;
    // A UTF-8 template with mixed line ends: the first line already has CRLF and must not get a
    // second CR, the last has a bare LF that must gain one. "$(name)" differs from the placeholder
    // in case and has to stay.
    dir.write("pkg/menu/qox.mnu.tpl", "菜单 $(NAME)\r\n$(NAME) 第二行 $(name)\n");
    QString out;
    // The template is searched for below the given root, and the output goes into the folder where
    // it was found. Plain text such as "第二行" can be replaced just like a "$(...)" name.
    ASSERT_TRUE(toolkit.fillTemplate(out, "qox.mnu", "qox.mnu.tpl", q(dir.file("pkg")),
                                     {{"$(NAME)", "图纸"}, {"第二行", "second"}}));
    EXPECT_EQ(out, q(dir.file("pkg/menu/qox.mnu")));
    EXPECT_EQ(readFile(out.toStdString()), gbk("菜单 图纸\r\n图纸 second $(name)\r\n"));
}

TEST(QToolkit, FillTemplateKeepsAGbkTemplateAsItIs)
{
    TempDir dir;
    const std::string bytes = gbk("中文 $(PATH)\r\n结束\r\n");
    // Proves that the bytes are not valid UTF-8. Were they valid, the test would pass through the
    // same decoding as the one above and show nothing about GBK input.
    ASSERT_FALSE(kelto::win::decodeText(bytes, kelto::win::TextCodec::Utf8));
    dir.write("pkg/lsp/qox.lsp.tpl", bytes);
    QString out;
    ASSERT_TRUE(toolkit.fillTemplate(out, "lsp_tmp.tmp", "qox.lsp.tpl", q(dir.file("pkg")), {{"$(PATH)", "C:/A"}}));
    EXPECT_EQ(readFile(out.toStdString()), gbk("中文 C:/A\r\n结束\r\n"));
}

TEST(QToolkit, FillTemplateFailsWithoutTemplateAndWritesNothing)
{
    TempDir dir;
    dir.write("pkg/menu/other.tpl", "x");
    QString out = "unchanged";
    const QString outputName = "kelto-fill-template-missing.out";
    EXPECT_FALSE(toolkit.fillTemplate(out, outputName, "qox.mnu.tpl", q(dir.file("pkg")), {}));
    EXPECT_EQ(out, "unchanged");
    // With no template there is no folder to put the output in, and a bare file name would end up
    // in the current folder; hence the look there as well as beside the other template.
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(outputName)));
    EXPECT_FALSE(QFileInfo::exists(q(dir.file("pkg/menu/")) + outputName));
}

TEST(QToolkit, CopyAndAppendKeepsBothFilesBytes)
{
    TempDir dir;
    const std::string base = gbk("基础\r\n");
    const std::string extra = gbk("附加 (load \"qox\")\r\n");
    const QString basePath = q(dir.write("acad.lsp", base));
    const QString extraPath = q(dir.write("lsp_tmp.tmp", extra));
    const QString target = q(dir.write("out/acad.lsp", "old content"));
    // The target is made read-only, so the helper has to get past that to replace it.
    QFile::setPermissions(target, QFileDevice::ReadOwner);

    // The argument order is target, appended part, base, while the result holds the base first.
    ASSERT_TRUE(toolkit.copyAndAppend(target, extraPath, basePath));
    EXPECT_EQ(readFile(target.toStdString()), base + extra);

    // A missing base counts as empty: the target then holds the appended part alone, and nothing
    // of its earlier content.
    ASSERT_TRUE(toolkit.copyAndAppend(target, extraPath, q(dir.file("no-base.lsp"))));
    EXPECT_EQ(readFile(target.toStdString()), extra);

    // A missing appended part or an empty target path is a failure, unlike a missing base.
    EXPECT_FALSE(toolkit.copyAndAppend("", extraPath, q(dir.file("no-base.lsp"))));
    EXPECT_FALSE(toolkit.copyAndAppend(target, q(dir.file("no-extra.tmp")), basePath));
}

// Files and folders are relative to the folder under test; removed says whether that folder is
// gone afterwards.
struct RemoveRow {
    const char* name;
    std::vector<const char*> files;
    std::vector<const char*> folders;
    bool removed;
};
using kelto::testing::operator<<;

class RemoveEmptyDirTree : public ::testing::TestWithParam<RemoveRow> {};

TEST_P(RemoveEmptyDirTree, RemovesOnlyAFolderThatHoldsNothing)
{
    TempDir dir;
    const QString folder = q(dir.file("target"));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const char* file : GetParam().files)
        dir.write(std::string("target/") + file, "x");
    for (const char* sub : GetParam().folders)
        ASSERT_TRUE(QDir(folder).mkpath(sub));
    // The call answers true even when it leaves the folder in place, so the result does not tell
    // whether anything was removed.
    EXPECT_TRUE(toolkit.removeEmptyDirTree(folder));
    EXPECT_EQ(QFileInfo::exists(folder), !GetParam().removed);
}

// An empty subfolder is enough to keep the folder, as is a hidden file.
INSTANTIATE_TEST_SUITE_P(Folders, RemoveEmptyDirTree,
                         ::testing::Values(RemoveRow{"Empty", {}, {}, true},
                                           RemoveRow{"HiddenFile", {".keep"}, {}, false},
                                           RemoveRow{"EmptySubfolder", {}, {"sub"}, false},
                                           RemoveRow{"File", {"a.dll"}, {}, false}),
                         kelto::testing::CaseName());

TEST(QToolkit, PlaceFileReplacesAReadOnlyTargetAndLeavesItsSourceAlone)
{
    TempDir dir;
    const QString source = q(dir.write("new.dll", "new bytes"));
    const QString target = q(dir.write("old.dll", "old bytes"));
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QFile::setPermissions(source, readOnly);
    // The target's mode differs from the source's, so the check below shows that the source's mode
    // replaces it instead of the old one surviving.
    QFile::setPermissions(target, QFileDevice::ReadOwner);
    QString error;
    ASSERT_TRUE(toolkit.placeFile(source, target, &error)) << error.toStdString();
    EXPECT_EQ(readFile(target.toStdString()), "new bytes");
    EXPECT_EQ(QToolkit::modeOf(source), readOnly);
    EXPECT_EQ(QToolkit::modeOf(target), readOnly);
    // The source is checked before the target is touched: the bytes placed by the first call are
    // still there.
    EXPECT_FALSE(toolkit.placeFile(q(dir.file("missing.dll")), target, &error));
    EXPECT_EQ(error.toStdString(), dir.file("missing.dll") + ": not a file");
    EXPECT_EQ(readFile(target.toStdString()), "new bytes");
}

// Each copy job leaves its source's bytes and mode as they were, gives the
// copy the source's mode, and says why when it fails.
struct CopyJobRow {
    const char* name;
    QToolkit::CopyJob job;
    // A row that is to fail needs a target, because the failing branch compares the target's old
    // bytes.
    bool targetThere;
    bool succeeds;
    // The part of the message that follows the target's path; it is not looked at when the job
    // succeeds.
    const char* cause;
};

class CopyJob : public ::testing::TestWithParam<CopyJobRow> {};

TEST_P(CopyJob, NeverChangesItsSource)
{
    const CopyJobRow& row = GetParam();
    TempDir dir;
    const QString source = q(dir.write("source.dll", "source bytes"));
    const QString target = q(dir.file("target.dll"));
    if (row.targetThere)
        dir.write("target.dll", "target bytes");
    // Readable for owner and others but not for the group, an unusual mode that a copy would
    // hardly get without taking it over.
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ReadOther;
    QFile::setPermissions(source, readOnly);
    QString error;
    EXPECT_EQ((toolkit.*row.job)(source, target, &error), row.succeeds) << error.toStdString();
    EXPECT_EQ(QToolkit::modeOf(source), readOnly);
    EXPECT_EQ(readFile(source.toStdString()), "source bytes");
    if (row.succeeds) {
        EXPECT_EQ(readFile(target.toStdString()), "source bytes");
        EXPECT_EQ(QToolkit::modeOf(target), readOnly);
    } else {
        EXPECT_EQ(error, target + row.cause);
        EXPECT_EQ(readFile(target.toStdString()), "target bytes");
    }
}

// Place and restore write over an existing target, while keepCopy refuses, so the first kept copy
// is not lost to a later one.
INSTANTIATE_TEST_SUITE_P(
    Jobs, CopyJob,
    ::testing::Values(CopyJobRow{"Place", &QToolkit::placeFile, false, true, ""},
                      CopyJobRow{"PlaceOver", &QToolkit::placeFile, true, true, ""},
                      CopyJobRow{"Keep", &QToolkit::keepCopy, false, true, ""},
                      CopyJobRow{"KeepNeverOverAKeptCopy", &QToolkit::keepCopy, true, false,
                                 ": a kept copy is already there"},
                      CopyJobRow{"Restore", &QToolkit::restoreCopy, true, true, ""}),
    kelto::testing::CaseName());

TEST(QToolkit, ACopyThatCannotBeWrittenNamesTheCauseAndLeavesTheTargetAsItWas)
{
    TempDir dir;
    const QString source = q(dir.write("source.dll", "source bytes"));
    const QString target = q(dir.write("target.dll", "target bytes"));
    dir.write("blocked", "a file where a folder must be");
    QString error;
    // The folder of the target is a plain file, so no copy can be made there; the message must
    // begin with the target's path.
    EXPECT_FALSE(toolkit.placeFile(source, q(dir.file("blocked/target.dll")), &error));
    EXPECT_TRUE(error.startsWith(q(dir.file("blocked/target.dll")) + ": ")) << error.toStdString();
    EXPECT_FALSE(toolkit.placeFile(source, q(dir.file("")), &error));
    EXPECT_EQ(readFile(target.toStdString()), "target bytes");
}

TEST(QToolkit, RestoringOverTheSameBytesAndModeChangesNothing)
{
    TempDir dir;
    const QString copy = q(dir.write("kept/file.dll", "same"));
    const QString target = q(dir.write("file.dll", "same"));
    // A second name of the same file: a rewrite of the target would part them.
    ASSERT_EQ(::link(dir.file("file.dll").c_str(), dir.file("alias.dll").c_str()), 0);
    EXPECT_TRUE(toolkit.restoreCopy(copy, target));
    // The write reaches the target only while both names still lead to one file, which shows that
    // restoreCopy did not put a new file in its place.
    dir.write("alias.dll", "changed through the second name");
    EXPECT_EQ(readFile(target.toStdString()), "changed through the second name");
}

TEST(QToolkit, DeleteFileSaysWhyAFileStays)
{
    TempDir dir;
    QString error;
    // A file that is not there counts as deleted.
    EXPECT_TRUE(toolkit.deleteFile(q(dir.file("never-there")), &error));
    const QString folder = q(dir.write("folder/inside", "x"));
    // A folder is not a file to this helper: it fails with a reason and the content stays.
    EXPECT_FALSE(toolkit.deleteFile(q(dir.file("folder")), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(folder));
}

// Names starting with "." are the hidden entries here, ".svn" among them.
TEST(QToolkit, DirSizeAddsTheVisibleFilesAtAnyDepth)
{
    TempDir dir;
    dir.write("tree/a", "12345");
    dir.write("tree/sub/deeper/b", "123");
    dir.write("tree/.svn/c", "12");
    dir.write("tree/.hidden", "1234567");
    // Links back to the top of the tree; following it would count the files again and again.
    ASSERT_TRUE(QFile::link(q(dir.file("tree")), q(dir.file("tree/sub/loop"))));
    // Starts above zero to show that the size is added to the counter rather than assigned.
    qint64 counter = 100;
    toolkit.dirSize(q(dir.file("tree")), &counter);
    // Only "12345" and "123" count, 8 bytes; the 2 in ".svn" and the 7 in ".hidden" are left out,
    // so the counter ends at 108.
    EXPECT_EQ(counter, 100 + 5 + 3);
}

} // namespace
