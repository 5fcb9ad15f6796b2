/*
 * Checks reading and editing of ini files through IniProfile against the exact bytes on disk. Most
 * tests write a file or let the first write create it, call the profile, and then compare the raw
 * content, because a write may touch nothing beyond its own entry. Lookups are checked for letter
 * case, duplicates and fallbacks, and refused writes for leaving the file as it was. The fixture
 * supplies a temporary folder and a path in it at which no file exists yet.
 */
#include "platform/win/IniProfile.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace kelto::win;
using kelto::testing::TempDir;
using kelto::testing::readFile;

namespace {

// Holds the awkward cases together: an entry before any section, spaces around a name and its
// value, a quoted value, an empty one, the same key twice in different case, a commented entry and
// a section name that comes back later. Several tests below depend on the exact spelling and
// spacing of these lines.
const char* const kSettings =
    "; written by hand\r\n"
    "orphan=before any section\r\n"
    "[Settings]\r\n"
    "  PaperWidth = 210  \r\n"
    "Title=\"  quoted  \"\r\n"
    "Empty=\r\n"
    "paperwidth=second one loses\r\n"
    ";Hidden=comment\r\n"
    "\r\n"
    "[HistoryPrintSettings]\r\n"
    "DeviceName=PDF printer\r\n"
    "[settings]\r\n"
    "Extra=in a second section of the same name\r\n";

class IniProfileTest : public ::testing::Test {
protected:
    TempDir dir;
    // Uses dir, so it has to be declared after it.
    std::string path = dir.file("LookwellPrintSet.ini");
};

} // namespace

TEST_F(IniProfileTest, LooksUpNamesTheWayWindowsProfilesDo)
{
    dir.write("LookwellPrintSet.ini", kSettings);
    const IniProfile profile(path);
    struct Case { const char* section; const char* key; const char* expected; };
    // Spaces around a value are dropped, but those inside quotes stay. An empty value counts as
    // found and does not give the fallback. "Extra" stands in the second [settings] section and is
    // not found, because the lookup stays in the first section of that name.
    const Case cases[] = {
        {"Settings", "PaperWidth", "210"},
        {"SETTINGS", "paperWIDTH", "210"},
        {"settings", "Title", "  quoted  "},
        {"Settings", "Empty", ""},
        {"Settings", "Hidden", "fallback"},
        {"Settings", "Extra", "fallback"},
        {"Settings", "orphan", "fallback"},
        {"Missing", "PaperWidth", "fallback"},
        {"historyprintsettings", "devicename", "PDF printer"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(profile.readString(c.section, c.key, "fallback", &error), c.expected)
            << c.section << "/" << c.key;
        // A name that is not there gives the fallback without an error; the error text is kept for
        // files that cannot be read.
        EXPECT_EQ(error, "");
    }
    // The repeated section is listed once, in the spelling of its first header. The key list
    // likewise leaves out the second paperwidth, the commented entry and "Extra".
    EXPECT_EQ(profile.sectionNames(), (std::vector<std::string>{"Settings", "HistoryPrintSettings"}));
    EXPECT_EQ(profile.keyNames("settings"), (std::vector<std::string>{"PaperWidth", "Title", "Empty"}));
}

TEST_F(IniProfileTest, AMissingFileReadsAsDefaultsAndIsCreatedByTheFirstWrite)
{
    std::string error;
    IniProfile profile(path);
    // A file that does not exist reads like an empty one and is no error.
    EXPECT_EQ(profile.readString("Settings", "Key", "default", &error), "default");
    EXPECT_EQ(error, "");
    EXPECT_TRUE(profile.readSection("Settings").empty());

    ASSERT_TRUE(profile.writeString("Settings", "Key", "value", &error)) << error;
    ASSERT_TRUE(profile.writeString("Other", "A", "1", &error)) << error;
    // A new file gets LF endings, and a blank line goes between one section and the next.
    EXPECT_EQ(readFile(path), "[Settings]\nKey=value\n\n[Other]\nA=1\n");
}

TEST_F(IniProfileTest, AWriteChangesOnlyItsLineAndKeepsTheRestByteForByte)
{
    dir.write("LookwellPrintSet.ini", kSettings);
    IniProfile profile(path);
    std::string error;
    // Both names differ in case from the file, so this must change the existing line rather than
    // add another.
    ASSERT_TRUE(profile.writeString("SETTINGS", "paperwidth", "297", &error)) << error;
    ASSERT_TRUE(profile.writeString("Settings", "New", "added", &error)) << error;
    std::string expected = kSettings;
    // The old line is 20 characters long without its ending. The rewritten one keeps the file's
    // spelling of the key and loses the spaces.
    expected.replace(expected.find("  PaperWidth = 210  "), 20, "PaperWidth=297");
    // Replacing zero characters inserts. A new key goes behind the last entry of its section,
    // ahead of the comment and the blank line that follow.
    expected.replace(expected.find(";Hidden"), 0, "New=added\r\n");
    EXPECT_EQ(readFile(path), expected);
}

// Files edited by hand on both systems mix their line endings; a write keeps
// each line's own ending and gives added lines the first line's.
TEST_F(IniProfileTest, AWriteKeepsEachLinesOwnEnding)
{
    struct Case {
        const char* name;
        const char* before;
        const char* after; // once "Key" of "Settings" is 2 and "New" of "Added" is 1
    };
    // In the first case the changed line keeps its LF, while the added lines take CRLF from the
    // section header at the top. In the last case the unfinished line is given that CRLF as well,
    // or the new section would run into it.
    const Case cases[] = {
        {"one LF line in a CRLF file", "[Settings]\r\nKey=1\nOther=x\r\n",
         "[Settings]\r\nKey=2\nOther=x\r\n\r\n[Added]\r\nNew=1\r\n"},
        {"one CRLF line in an LF file", "[Settings]\nOther=x\r\nKey=1\n",
         "[Settings]\nOther=x\r\nKey=2\n\n[Added]\nNew=1\n"},
        {"no ending after the last line", "[Settings]\r\nKey=1",
         "[Settings]\r\nKey=2\r\n\r\n[Added]\r\nNew=1\r\n"},
    };
    for (const Case& c : cases) {
        // Each round starts from its own text, replacing what the round before left.
        dir.write("LookwellPrintSet.ini", c.before);
        IniProfile profile(path);
        std::string error;
        EXPECT_EQ(profile.readString("Settings", "Key"), "1") << c.name;
        ASSERT_TRUE(profile.writeString("Settings", "Key", "2", &error)) << error;
        ASSERT_TRUE(profile.writeString("Added", "New", "1", &error)) << error;
        EXPECT_EQ(readFile(path), c.after) << c.name;
    }
}

TEST_F(IniProfileTest, SectionsAreReadAndReplacedWhole)
{
    IniProfile profile(path);
    std::vector<std::string> lines;
    for (int i = 0; i < 200; ++i)
        lines.push_back("TAG" + std::to_string(i) + "=value a\\u003db " + std::to_string(i));
    std::string error;
    ASSERT_TRUE(profile.writeString("Before", "A", "1", &error)) << error;
    ASSERT_TRUE(profile.writeSection("CADWriteDwgData", lines, &error)) << error;
    ASSERT_TRUE(profile.writeString("After", "B", "2", &error)) << error;
    // Read under another letter case than written; all 200 lines must return in their order.
    EXPECT_EQ(profile.readSection("cadwritedwgdata"), lines);

    // The shorter list replaces the section, so no old TAG line may remain. A line without "=" is
    // kept as it stands.
    ASSERT_TRUE(profile.writeSection("CADWriteDwgData", {"ONE=1", "no value"}, &error)) << error;
    EXPECT_EQ(profile.readSection("CADWriteDwgData"), (std::vector<std::string>{"ONE=1", "no value"}));
    // The neighbours on both sides show that the replacement ended at the section's borders.
    EXPECT_EQ(profile.readString("After", "B"), "2");
    EXPECT_EQ(profile.readString("Before", "A"), "1");
}

TEST_F(IniProfileTest, DeletesKeysAndSections)
{
    dir.write("LookwellPrintSet.ini", kSettings);
    IniProfile profile(path);
    std::string error;
    // Removes the first match only, although the file holds two entries of that name.
    ASSERT_TRUE(profile.deleteKey("settings", "PAPERWIDTH", &error)) << error;
    // The second, shadowed entry of the same name now counts.
    EXPECT_EQ(profile.readString("Settings", "PaperWidth"), "second one loses");
    ASSERT_TRUE(profile.deleteSection("historyPrintSettings", &error)) << error;
    EXPECT_EQ(profile.readString("HistoryPrintSettings", "DeviceName", "gone"), "gone");

    const std::string before = readFile(path);
    // Deleting what is not there counts as success and must not rewrite the file in any way.
    EXPECT_TRUE(profile.deleteKey("Settings", "NoSuchKey", &error));
    EXPECT_TRUE(profile.deleteSection("NoSuchSection", &error));
    EXPECT_EQ(readFile(path), before);
}

TEST_F(IniProfileTest, GbkFilesAreReadAndWrittenInGbk)
{
    const std::string gbk = "[CADWriteDwgData]\r\n\xCD\xBC\xBA\xC5=A-100\r\n";  // 图号=A-100
    dir.write("drawing.dwg.ini", gbk);
    IniProfile profile(dir.file("drawing.dwg.ini"), TextCodec::Gbk);
    // Names are passed in UTF-8 whatever the codec of the file; the profile does the conversion.
    EXPECT_EQ(profile.readString("CADWriteDwgData", "图号"), "A-100");

    std::string error;
    ASSERT_TRUE(profile.writeString("CADWriteDwgData", "名称", "轴", &error)) << error;
    // The old bytes stay in front, and the added line is in GBK too, with the CRLF of the first
    // line.
    EXPECT_EQ(readFile(profile.path()), gbk + "\xC3\xFB\xB3\xC6=\xD6\xE1\r\n");

    // Read as UTF-8, the same bytes are not text.
    IniProfile asUtf8(profile.path());
    // The first two bytes, CD BC, would pass as one UTF-8 character, but the BA after them cannot
    // begin one, so the file is refused as a whole.
    EXPECT_EQ(asUtf8.readString("CADWriteDwgData", "图号", "none", &error), "none");
    EXPECT_NE(error.find("UTF-8"), std::string::npos) << error;

    // A character that GBK cannot hold is refused and the file stays as it was.
    const std::string before = readFile(profile.path());
    EXPECT_FALSE(profile.writeString("CADWriteDwgData", "note", "\xF0\x9F\x98\x80", &error));
    EXPECT_NE(error.find("GBK"), std::string::npos) << error;
    EXPECT_EQ(readFile(profile.path()), before);
}

TEST_F(IniProfileTest, BinaryJunkIsAClearErrorAndIsNeverOverwritten)
{
    // The length is given because the zero byte would otherwise end the string after 17 of its 29
    // bytes.
    const std::string junk("[Settings]\nKey=v\n\x00\xFF\xFE\x01garbage\xC3", 29);
    dir.write("LookwellPrintSet.ini", junk);
    IniProfile profile(path);
    std::string error;
    // The wanted entry stands in readable text before the junk, yet the whole file is refused
    // rather than read in part.
    EXPECT_EQ(profile.readString("Settings", "Key", "fallback", &error), "fallback");
    EXPECT_NE(error.find("binary"), std::string::npos) << error;
    EXPECT_TRUE(profile.readSection("Settings", &error).empty());

    // An edit rewrites the file from what was read, so a file that cannot be read must not be
    // edited either.
    EXPECT_FALSE(profile.writeString("Settings", "Key", "new", &error));
    EXPECT_FALSE(profile.deleteSection("Settings", &error));
    EXPECT_EQ(readFile(path), junk);
}

TEST_F(IniProfileTest, NamesAndValuesThatWouldBreakTheFileAreRefused)
{
    IniProfile profile(path);
    // Puts a valid entry in place first, so that a refused write has something it could damage.
    ASSERT_TRUE(profile.writeString("Settings", "Key", "safe"));
    const std::string before = readFile(path);
    struct Case { const char* section; const char* key; const char* value; };
    // A line break in the value would start a section of its own. "=" in a key would move the
    // point where name and value part, "]" would end the section name early, and a key beginning
    // with "[" would read as a header.
    const Case cases[] = {
        {"Settings", "Key", "x\n[Injected]\nEvil=1"},
        {"Settings", "Key=Other", "x"},
        {"Set]tings", "Key", "x"},
        {"Settings", "", "x"},
        {"", "Key", "x"},
        {"Settings", "[Key", "x"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(profile.writeString(c.section, c.key, c.value, &error)) << c.key;
        EXPECT_FALSE(error.empty());
    }
    // One bad line refuses the whole list, so the valid "A=1" before it is not written either.
    EXPECT_FALSE(profile.writeSection("Settings", {"A=1", "B=2\r\n[X]"}));
    EXPECT_EQ(readFile(path), before);
}
