/*
 * Checks ResourceFile in two ways: on small JSON texts built in the test, and on the resource
 * files kept in the source tree. The first part covers lookup by id and a table of damaged inputs,
 * each of which must be refused with a fitting reason. The second part loads the Draftlink and
 * Solidbridge files through one helper and checks that the ids, texts and toolbar bitmaps the
 * tests name are there. Lookups return pointers that are null for an unknown id.
 */
#include "shared/locale/ResourceFile.h"

#include "testing/TableRow.h"
#include "testing/TestPaths.h"

#include <gtest/gtest.h>

namespace kelto::locale {
namespace {

using kelto::testing::operator<<;

// Members are pasted straight after the format entry, so a non-empty argument has to start with a
// comma. An empty one gives the smallest text with a valid format entry.
std::string resources(const std::string& members)
{
    return "{\"format\": \"KeltoResources 1\"" + members + "}";
}

TEST(ResourceFile, ReadsStringsMenusAndBitmapsById)
{
    // Ids 0 and 65535 are the two ends of the accepted range. The menu holds one plain item and
    // one popup with an empty list, which shows that the presence of "items" makes a popup, not
    // its length.
    const auto file = ResourceFile::parse(resources(
        ", \"strings\": {\"0\": \"zero\", \"829\": \"\\n%s\", \"65535\": \"last\"},"
        " \"menus\": {\"241\": [{\"text\": \"top\", \"items\": [{\"id\": 32773, \"text\": \"item\"},"
        " {\"text\": \"sub\", \"items\": []}]}]},"
        " \"bitmaps\": {\"113\": \"Qk0=\", \"112\": \"QkxNTg==\"}"));
    ASSERT_TRUE(file);
    EXPECT_EQ(*file->string(829), "\n%s");
    EXPECT_EQ(*file->string(0), "zero");
    EXPECT_EQ(*file->string(65535), "last");
    EXPECT_EQ(file->string(830), nullptr);
    const ResourceMenu* menu = file->menu(241);
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->size(), 1u);
    EXPECT_TRUE(menu->at(0).popup);
    EXPECT_EQ(menu->at(0).text, "top");
    ASSERT_EQ(menu->at(0).items.size(), 2u);
    EXPECT_EQ(menu->at(0).items[0].id, 32773u);
    EXPECT_FALSE(menu->at(0).items[0].popup);
    EXPECT_TRUE(menu->at(0).items[1].popup);
    // "Qk0=" has one padding sign and decodes to two bytes, while "QkxNTg==" has two and decodes
    // to four, so both padded endings of Base64 are covered.
    EXPECT_EQ(*file->bitmap(113), "BM");
    EXPECT_EQ(*file->bitmap(112), "BLMN");
    EXPECT_EQ(file->menu(1), nullptr);
}

// The reason is a part of the expected message, not all of it, so a row can leave out details such
// as the parser's offset.
struct DamagedRow {
    std::string name;
    std::string text;
    std::string reason;
};

class DamagedResourceFile : public ::testing::TestWithParam<DamagedRow> {};

TEST_P(DamagedResourceFile, IsRefusedWithTheReason)
{
    std::string error;
    EXPECT_FALSE(ResourceFile::parse(GetParam().text, &error));
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

// Most rows break one rule and leave the rest of the text valid, so the reason points at that
// rule. 65536 is the first id past the range. The zero byte is inserted into a std::string because
// a literal would be cut short at it. In the UTF-8 row, C3 opens a two-byte character but 28
// cannot continue it. The nesting row goes far past the limit of 32 levels. The Base64 rows have a
// length of three, a character outside the alphabet, and padding before the end.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedResourceFile,
    ::testing::Values(
        DamagedRow{"NotJson", "strings", "not a resource file: Invalid value. at offset 0"},
        DamagedRow{"Empty", "", "not a resource file"},
        DamagedRow{"TrailingText", resources("") + "x", "not a resource file"},
        DamagedRow{"NulByte", std::string(resources("")).insert(3, 1, '\0'), "Invalid value. at offset 3"},
        DamagedRow{"InvalidUtf8", resources(", \"strings\": {\"1\": \"\xC3\x28\"}"), "not a resource file"},
        DamagedRow{"NestedTooDeep", std::string(100000, '[') + std::string(100000, ']'), "nest deeper than 32 levels"},
        DamagedRow{"NotAnObject", "[]", "the file is not a JSON object"},
        DamagedRow{"NoFormat", "{}", "\"format\" is not \"KeltoResources 1\""},
        DamagedRow{"OtherFormat", "{\"format\": \"KeltoResources 2\"}", "\"format\" is not"},
        DamagedRow{"UnknownMember", resources(", \"dialogs\": {}"), "unknown member \"dialogs\""},
        DamagedRow{"StringsNotAnObject", resources(", \"strings\": []"), "\"strings\" is not an object"},
        DamagedRow{"IdNotANumber", resources(", \"strings\": {\"x1\": \"a\"}"), "the id \"x1\""},
        DamagedRow{"IdNegative", resources(", \"strings\": {\"-1\": \"a\"}"), "the id \"-1\""},
        DamagedRow{"IdTooLarge", resources(", \"strings\": {\"65536\": \"a\"}"), "the id \"65536\""},
        DamagedRow{"StringNotText", resources(", \"strings\": {\"1\": 5}"), "strings 1 is not a string"},
        DamagedRow{"MenuNotAList", resources(", \"menus\": {\"1\": {}}"), "menus 1 is not a list"},
        DamagedRow{"MenuItemWithoutText", resources(", \"menus\": {\"1\": [{\"id\": 2}]}"), "has no \"text\""},
        DamagedRow{"MenuItemWithIdAndItems",
                   resources(", \"menus\": {\"1\": [{\"text\": \"a\", \"id\": 2, \"items\": []}]}"),
                   "needs either an \"id\" or \"items\""},
        DamagedRow{"MenuItemWithNeither", resources(", \"menus\": {\"1\": [{\"text\": \"a\"}]}"),
                   "needs either an \"id\" or \"items\""},
        DamagedRow{"MenuItemWithMore", resources(", \"menus\": {\"1\": [{\"text\": \"a\", \"id\": 2, \"x\": 1}]}"),
                   "members besides"},
        DamagedRow{"MenuIdTooLarge", resources(", \"menus\": {\"1\": [{\"text\": \"a\", \"id\": 70000}]}"),
                   "not a number from 0 to 65535"},
        DamagedRow{"BitmapNotBase64", resources(", \"bitmaps\": {\"1\": \"Qk0\"}"), "bitmaps 1 is not Base64"},
        DamagedRow{"BitmapBadCharacter", resources(", \"bitmaps\": {\"1\": \"Qk*=\"}"), "is not Base64"},
        DamagedRow{"BitmapPaddingInside", resources(", \"bitmaps\": {\"1\": \"Qk==Qk0=\"}"), "is not Base64"}),
    kelto::testing::CaseName());

// The whole message is compared here, so a change to its wording or to the way the path is written
// breaks this test.
TEST(ResourceFile, LoadNamesTheFile)
{
    std::string error;
    EXPECT_FALSE(ResourceFile::load("/nonexistent/kelto/res.json", &error));
    EXPECT_EQ(error, "there is no file /nonexistent/kelto/res.json");
}

// The pixel size of a BMP file's image.
std::pair<int, int> bitmapSize(const std::string& bytes)
{
    // Puts four bytes together with the lowest first, so 60 00 00 00 in hex gives 96. The casts to
    // unsigned char keep bytes from 80 up from turning negative, and at() throws if the data is
    // too short.
    const auto word = [&bytes](std::size_t at) {
        return static_cast<int>(static_cast<unsigned char>(bytes.at(at)) | static_cast<unsigned char>(bytes.at(at + 1)) << 8
                                | static_cast<unsigned char>(bytes.at(at + 2)) << 16
                                | static_cast<unsigned char>(bytes.at(at + 3)) << 24);
    };
    // The file header takes 14 bytes and the info header's size field 4 more, which puts the width
    // at 18 and the height at 22.
    return {word(18), word(22)};
}

// Uses EXPECT because ASSERT returns without a value and so does not compile in a function that
// returns one. A failed load is recorded here and comes back empty, so callers must check the
// result before using it.
std::optional<ResourceFile> committed(const std::string& relative)
{
    std::string error;
    auto file = ResourceFile::load(kelto::testing::sourceDir() + "/" + relative, &error);
    EXPECT_TRUE(file) << error;
    return file;
}

TEST(CommittedResources, DraftlinkOwnAndEnglishCarryTheSameIds)
{
    const auto own = committed("KeltoPlatform/Draftlink/resources/Draftlink.json");
    const auto english = committed("KeltoPlatform/Draftlink/resources/Draftlink.en.json");
    ASSERT_TRUE(own && english);
    // ASSERT stops at the first missing id, which keeps the dereferences of string 829 below from
    // meeting a null pointer.
    for (const unsigned id : {820u, 826u, 829u, 890u, 891u}) {
        ASSERT_TRUE(own->string(id)) << id;
        ASSERT_TRUE(english->string(id)) << id;
    }
    EXPECT_EQ(*own->string(829), "\n没有找到名称为%s的块引用");
    EXPECT_EQ(*english->string(829), "\nNo block reference named %s was found");
    ASSERT_TRUE(own->menu(241) && english->menu(241));
    EXPECT_EQ(own->menu(241)->at(0).text, "QOXPLM常用命令");
    EXPECT_EQ(own->menu(241)->at(0).items.at(0).id, 32773u);
    EXPECT_EQ(own->menu(241)->at(0).items.at(0).text, "读取明细信息");
    // The texts differ by language but the item id must not: 32773 has to name the same entry in
    // both files.
    EXPECT_EQ(english->menu(241)->at(0).items.at(0).id, 32773u);
}

TEST(CommittedResources, SolidbridgeOwnHoldsTextsAndToolbarBitmaps)
{
    const auto own = committed("solidworks/resources/Solidbridge.json");
    const auto english = committed("solidworks/resources/Solidbridge.en.json");
    ASSERT_TRUE(own && english);
    // The own file is checked for more ids than the English one. Those from 103 to 182, and 264,
    // are asked of the own file only, so this test does not notice whether the English file has
    // them.
    for (const unsigned id : {103u, 107u, 109u, 111u, 140u, 141u, 142u, 143u, 144u, 145u, 146u, 151u, 152u,
                              176u, 178u, 180u, 181u, 182u, 210u, 232u, 233u, 234u, 235u, 236u, 237u, 239u,
                              240u, 241u, 247u, 248u, 259u, 264u, 266u, 267u})
        EXPECT_TRUE(own->string(id)) << id;
    for (const unsigned id : {210u, 232u, 233u, 234u, 235u, 236u, 237u, 239u, 240u, 241u, 247u, 248u, 259u,
                              266u, 267u})
        EXPECT_TRUE(english->string(id)) << id;
    // The trailing space here and the line break at the end of the next text are part of the
    // stored strings and have to survive an edit of the file.
    EXPECT_EQ(*own->string(236), "获取装配模型文档失败 ");
    EXPECT_EQ(*own->string(247), "获取当前图纸环境信息失败，无法提取图纸数据！\n");
    EXPECT_EQ(*own->string(141), "用户登录(&O)@系统管理(&A)@研发管理(&M)");
    // Both bitmaps are dereferenced below, so a missing one has to end the test here.
    ASSERT_TRUE(own->bitmap(113) && own->bitmap(112));
    EXPECT_EQ(own->bitmap(113)->substr(0, 2), "BM");
    EXPECT_EQ(bitmapSize(*own->bitmap(113)), std::make_pair(96, 16));
    EXPECT_EQ(bitmapSize(*own->bitmap(112)), std::make_pair(156, 26));
}

} // namespace
} // namespace kelto::locale
