/*
 * Checks the static helpers of SessionStore and the lookup of skin style sheets by number. Pure
 * text helpers run from tables, where a row holds the input and the exact text wanted. Helpers
 * that touch the disk use the ProgramFolder fixture, whose write() puts a file below dir() and
 * returns the path handed to the helper under test. Expected values are fixed texts or are worked
 * out independently with Qt, so a changed output format shows up as a failure.
 */
#include "foundation/SessionStore.h"
#include "foundation/SkinQssPath.h"
#include "testing/TableRow.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QWidget>

#include <gtest/gtest.h>

#include "ProgramFolder.h"

namespace foundation_tests {

using kelto::testing::CaseName;
using kelto::testing::operator<<;

struct SizeCase {
    qint64 bytes;
    const char* text;
};

// SizeCase has no name field, so it brings its own printer; the byte count identifies a failing
// row.
std::ostream& operator<<(std::ostream& out, const SizeCase& row) { return out << row.bytes; }

class FormatFileSizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(FormatFileSizeTest, WritesNumberFractionAndUnit)
{
    EXPECT_EQ(SessionStore::formatFileSize(GetParam().bytes), GetParam().text);
}

// A size moves to the next unit when it is strictly above 1024, so 1024 stays "1024.B" and 1025
// becomes "1.KB". The same holds one unit up: 1048576 / 1024 is exactly 1024 and stays KB, while
// 1049600 / 1024 is 1025 and becomes "1.MB". Trailing zeros of the fraction are dropped but the
// dot stays. The byte counts also serve as test names, which works because they are plain digits
// and differ.
INSTANTIATE_TEST_SUITE_P(SessionHelpers, FormatFileSizeTest,
    ::testing::Values(SizeCase{0, "0.B"}, SizeCase{512, "512.B"}, SizeCase{1024, "1024.B"},
                      SizeCase{1025, "1.KB"}, SizeCase{1536, "1.5KB"}, SizeCase{2048, "2.KB"},
                      SizeCase{1048576, "1024.KB"}, SizeCase{1049600, "1.MB"},
                      SizeCase{1610612736, "1.5GB"}),
    [](const auto& info) { return std::to_string(info.param.bytes); });

struct PathCase {
    const char* name;
    QString path;
    QString dir;
    QString fileName;
    QString suffix;
    QString baseName;
};

class PathHelpersTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathHelpersTest, SplitsOnEitherSeparator)
{
    const PathCase& row = GetParam();
    EXPECT_EQ(SessionStore::getFileDir(row.path), row.dir);
    EXPECT_EQ(SessionStore::getFileName(row.path), row.fileName);
    EXPECT_EQ(SessionStore::getFileSuffix(row.path), row.suffix);
    EXPECT_EQ(SessionStore::getFileBaseName(row.path), row.baseName);
}

// Where a part is absent the helpers return their input: "b.dwg" without a folder is its own
// directory, and a path without a suffix comes back whole as the suffix. A dot in a folder name
// does not count, as "/data/v1.2/readme" shows. With two dots the last one splits, giving "gz" and
// "b.tar".
INSTANTIATE_TEST_SUITE_P(SessionHelpers, PathHelpersTest,
    ::testing::Values(
        PathCase{"windows", "C:\\a\\b.dwg", "C:\\a", "b.dwg", "dwg", "b"},
        PathCase{"unix", "/home/a/b.dwg", "/home/a", "b.dwg", "dwg", "b"},
        PathCase{"mixed", "C:\\a/b\\c.sldprt", "C:\\a/b", "c.sldprt", "sldprt", "c"},
        PathCase{"bareName", "b.dwg", "b.dwg", "b.dwg", "dwg", "b"},
        PathCase{"noSuffix", "C:\\a\\b", "C:\\a", "b", "C:\\a\\b", "b"},
        PathCase{"dottedFolder", "/data/v1.2/readme", "/data/v1.2", "readme", "/data/v1.2/readme", "readme"},
        PathCase{"twoDots", "C:\\a\\b.tar.gz", "C:\\a", "b.tar.gz", "gz", "b.tar"}),
    CaseName());

TEST(SessionHelpers, NewUuidIsThirtyTwoLowerHexDigits)
{
    const QString first = SessionStore::newUuid();
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(first).hasMatch()) << first.toStdString();
    // A second call must give another value; a constant of the right shape would pass the pattern
    // alone.
    EXPECT_NE(first, SessionStore::newUuid());
}

TEST(SessionHelpers, Base64RoundTripsAndRefusesGarbage)
{
    // The text mixes ASCII, a space and two Chinese characters in UTF-8, so a conversion through a
    // narrower encoding would lose characters on the way back.
    const QString text = QString::fromUtf8("pa55 w\xE5\xAF\x86\xE7\xA0\x81");
    const QString encoded = SessionStore::encodeBase64(text);
    EXPECT_EQ(SessionStore::encodeBase64("abc"), "YWJj");
    EXPECT_EQ(SessionStore::encodeBase64("ab"), "YWI=");
    EXPECT_EQ(SessionStore::decodeBase64(encoded), text);
    // Input outside the Base64 alphabet yields an empty text, not a partly decoded one. QString
    // treats null and empty as equal, so this does not tell them apart.
    EXPECT_EQ(SessionStore::decodeBase64("not*base64!"), QString());
}

TEST_F(ProgramFolder, SkinPathsLieBelowTheProgramFolder)
{
    EXPECT_EQ(getSkinQssPath(0),
              dir() + "/Skins/Vellumhub/Blue/CommonView/CMyMultiPageBottom1/QSS/CMyMultiPageBottom1.qss");
    EXPECT_EQ(getSkinQssPath(31), dir() + "/Skins/Vellumhub/Blue/CommonDlg/DlgAbout/QSS/DlgAbout.qss");
    EXPECT_EQ(getSkinQssPath(34),
              dir() + "/Skins/Vellumhub/Blue/CommonDlg/DlgMessageBox/QSS/DlgMessageBox.qss");
    // One past the entry at 34, and a negative number, give the text "error" instead of a path.
    EXPECT_EQ(getSkinQssPath(35), "error");
    EXPECT_EQ(getSkinQssPath(-1), "error");
}

TEST_F(ProgramFolder, LoadQssPointsImagesIntoTheProgramFolder)
{
    // The sheet names its image from "/Skins"; loading puts the program folder in front, so the
    // widget gets an absolute path.
    const QString sheet = write("Skins/a.qss", "QWidget { border-image:url(/Skins/x.png); }");
    QWidget widget;
    SessionStore::loadQss(&widget, sheet);
    EXPECT_EQ(widget.styleSheet(), "QWidget { border-image:url(" + dir() + "/Skins/x.png); }");

    // A missing sheet leaves the style already set on the widget in place.
    SessionStore::loadQss(&widget, dir() + "/Skins/missing.qss");
    EXPECT_EQ(widget.styleSheet(), "QWidget { border-image:url(" + dir() + "/Skins/x.png); }");
    // A null widget has to be tolerated; the check is that the call returns.
    SessionStore::loadQss(nullptr, sheet);
}

TEST_F(ProgramFolder, ReadsTextFilesWithOrWithoutByteOrderMark)
{
    const QByteArray chinese("\xE8\xAE\xB8\xE5\x8F\xAF");
    QString content;
    // The bytes are UTF-8 and must be decoded as such, despite the helper's name.
    EXPECT_TRUE(SessionStore::readGbkTextFile(write("plain.txt", "licence " + chinese), content));
    EXPECT_EQ(content, QString::fromUtf8("licence " + chinese));
    // The three mark bytes must not appear as a character at the start of the content.
    EXPECT_TRUE(SessionStore::readGbkTextFile(write("bom.txt", "\xEF\xBB\xBF" + chinese), content));
    EXPECT_EQ(content, QString::fromUtf8(chinese));

    // On failure the caller's text stays as it was, unlike getFileInfo, which empties its outputs.
    content = "kept";
    EXPECT_FALSE(SessionStore::readGbkTextFile(dir() + "/missing.txt", content));
    EXPECT_EQ(content, "kept");
}

TEST_F(ProgramFolder, FileMd5CoversEveryChunk)
{
    EXPECT_EQ(SessionStore::fileMd5Hex(write("abc.bin", "abc")), "900150983cd24fb0d6963f7d28e17f72");
    // 25000 bytes give the digest a longer input than the three-byte file, and Qt's one-shot hash
    // of the same bytes is the reference. A part skipped or hashed twice would change the result.
    QByteArray large;
    for (int i = 0; i < 25000; ++i)
        large.append(static_cast<char>(i * 7));
    const QString path = write("large.bin", large);
    EXPECT_EQ(SessionStore::fileMd5Hex(path),
              QString::fromLatin1(QCryptographicHash::hash(large, QCryptographicHash::Md5).toHex()));
    EXPECT_EQ(SessionStore::fileMd5Hex(dir() + "/missing.bin"), QString());
}

TEST_F(ProgramFolder, FileInfoOfPresentAndMissingFiles)
{
    const QString path = write("part.dwg", QByteArray(1536, 'x'));
    QString size;
    QString modified;
    QString md5;
    ASSERT_TRUE(SessionStore::getFileInfo(path, size, modified, md5));
    EXPECT_EQ(size, "1.5KB");
    EXPECT_EQ(modified, QFileInfo(path).lastModified().toString("yyyy-MM-dd hh:mm:ss"));
    EXPECT_EQ(md5, SessionStore::fileMd5Hex(path));

    // The three outputs still hold the values of part.dwg here, so finding them empty proves that
    // a failed call clears them.
    EXPECT_FALSE(SessionStore::getFileInfo(dir() + "/gone.dwg", size, modified, md5));
    EXPECT_TRUE(size.isEmpty());
    EXPECT_TRUE(modified.isEmpty());
    EXPECT_TRUE(md5.isEmpty());
}

struct DateCase {
    const char* name;
    QString format;
    QString value;
    QDateTime expected;  // invalid: the empty text
};

class ConvertDateTimeTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(ConvertDateTimeTest, ReadsServerValues)
{
    const DateCase& row = GetParam();
    // The expected text is Qt's default rendering of the date, not the row's format, which
    // describes how the value is read.
    const QString expected = row.expected.isValid() ? row.expected.toString() : QString();
    EXPECT_EQ(SessionStore::convertDateTimeText(row.format, row.value), expected);
}

const QDate kDay(2023, 5, 6);

// A fraction and zone are cut off without shifting the time: 12:34:56.000+0800 stays 12:34:56. A
// missing or unreadable time becomes midnight, while an unreadable date gives an empty text.
INSTANTIATE_TEST_SUITE_P(SessionHelpers, ConvertDateTimeTest,
    ::testing::Values(
        DateCase{"empty", "yyyy-MM-dd HH:mm:ss", "", QDateTime()},
        DateCase{"dateAndTime", "yyyy-MM-dd HH:mm:ss", "2023-05-06T12:34:56",
                 QDateTime(kDay, QTime(12, 34, 56))},
        DateCase{"fractionAndZone", "yyyy-MM-dd HH:mm:ss", "2023-05-06T12:34:56.000+0800",
                 QDateTime(kDay, QTime(12, 34, 56))},
        DateCase{"dateOnlyValue", "yyyy-MM-dd HH:mm:ss", "2023-05-06", QDateTime(kDay, QTime(0, 0))},
        DateCase{"dateOnlyFormat", "yyyy-MM-dd", "2023-05-06T12:34:56", QDateTime(kDay, QTime(0, 0))},
        DateCase{"unreadableTime", "yyyy-MM-dd HH:mm:ss", "2023-05-06Tnoon", QDateTime(kDay, QTime(0, 0))},
        DateCase{"unreadableDate", "yyyy-MM-dd HH:mm:ss", "yesterday", QDateTime()}),
    CaseName());

} // namespace foundation_tests
