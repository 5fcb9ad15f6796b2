/*
 * Puts one text with line breaks in it into a drawing through many different calls, and checks
 * that it stays a single value in the written file. Each table row holds the call to make, the
 * object types it should add and the places that should hold the text. The test reads the fixture
 * drawing, runs the row's call, writes the result and asks ezdxf two things: what was added
 * against the original, and where the one-line form of the text is found. A break that got through
 * would show as an unexpected object or as a missing holder.
 */
#include "DrawkitFixtures.h"
#include "EzdxfCheck.h"

#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/db/Dictionary.h"
#include "platform/drawkit/db/EntityFactory.h"
#include "platform/drawkit/db/RecordFactory.h"
#include "platform/drawkit/db/Xrecord.h"
#include "platform/drawkit/text/TextEntity.h"
#include "testing/TableRow.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>

using namespace kelto::drawkit;
using namespace kelto::drawkit::test;

namespace {

using kelto::testing::CaseName;
using kelto::testing::operator<<;

// Server text that, written as it is, would end its value and add a LINE.
constexpr char kServerText[] = "A-100\r\n  0\nLINE";
// What the drawing holds instead: each line break one blank.
constexpr char kOneLine[] = "A-100   0 LINE";

// The call gets the drawing and the text as arguments, so the test alone decides which text is
// tried, and a row says only where that text goes and what should come of it.
struct LineBreakCase {
    const char* name;
    std::function<void(Database& drawing, const std::string& text)> add;
    // Must be in sorted order with one entry per added object, because the test compares it as a
    // list with the sorted result of addedTypes. Two added objects of one type need two entries.
    std::vector<std::string> added;    // object types ezdxf finds added
    std::vector<std::string> holders;  // where ezdxf finds the text, in handle order
};

// The rows cover new values as well as values replaced later. A header value is no object, so its
// row expects nothing added and finds the text under the variable's name. A block's name is
// expected twice, in its BLOCK_RECORD and in its BLOCK.
const LineBreakCase kLineBreakCases[] = {
    {"NewXrecord",
     [](Database& drawing, const std::string& text) {
         // This line only carries the extension dictionary, so one LINE is expected among the
         // added types. A LINE that came out of the text itself would be a second entry and fail
         // the comparison.
         const ObjectId line = drawing.appendEntity(drawing.modelSpace(), EntityFactory::line({}, {0, 0, 0}, {9, 9, 0}));
         Dictionary(drawing, drawing.ensureExtensionDictionary(line)).setXrecord("MW_NOTE", {GroupPair(1, text)});
     },
     {"DICTIONARY", "LINE", "XRECORD"},
     {"XRECORD"}},
    {"XrecordDataReplaced",
     [](Database& drawing, const std::string& text) {
         const ObjectId line = drawing.appendEntity(drawing.modelSpace(), EntityFactory::line({}, {0, 0, 0}, {9, 9, 0}));
         // The record starts with harmless text, so that the breaks enter through setData alone
         // and not through setXrecord, which the row above covers.
         const ObjectId note = Dictionary(drawing, drawing.ensureExtensionDictionary(line))
                                   .setXrecord("MW_NOTE", {GroupPair(1, "draft")});
         Xrecord(drawing, note).setData({GroupPair(1, text), GroupPair(70, "1")});
     },
     {"DICTIONARY", "LINE", "XRECORD"},
     {"XRECORD"}},
    {"AppendedText",
     [](Database& drawing, const std::string& text) {
         drawing.appendEntity(drawing.modelSpace(), EntityFactory::text({}, text, {5, 5, 0}, 3.5, "Standard"));
     },
     {"TEXT"},
     {"TEXT"}},
    {"AppendedMultilineText",
     [](Database& drawing, const std::string& text) {
         drawing.appendEntity(drawing.modelSpace(),
                              EntityFactory::multilineText({}, text, {5, 5, 0}, 3.5, 40, "Standard"));
     },
     {"MTEXT"},
     {"MTEXT"}},
    {"Attribute",
     [](Database& drawing, const std::string& text) {
         const ObjectId reference = drawing.appendEntity(
             drawing.modelSpace(), EntityFactory::blockReference({}, "MW_BOM", {0, 300, 0}, {1, 1, 1}, 0));
         drawing.appendSubEntity(reference, EntityFactory::attribute({}, "NOTE", text, {2, 302, 0}, 3, 0.63, 0,
                                                                     "Standard", 10));
     },
     {"ATTRIB", "INSERT", "SEQEND"},
     {"ATTRIB"}},
    {"AttributeTextSet",
     [](Database& drawing, const std::string& text) {
         const ObjectId reference = drawing.appendEntity(
             drawing.modelSpace(), EntityFactory::blockReference({}, "MW_BOM", {0, 300, 0}, {1, 1, 1}, 0));
         // As with the replaced xrecord, the attribute is made with plain text first, and only
         // setText brings in the breaks.
         const ObjectId note = drawing.appendSubEntity(
             reference, EntityFactory::attribute({}, "NOTE", "draft", {2, 302, 0}, 3, 0.63, 0, "Standard", 10));
         TextEntity(drawing, note).setText(text);
     },
     {"ATTRIB", "INSERT", "SEQEND"},
     {"ATTRIB"}},
    {"HeaderValue", [](Database& drawing, const std::string& text) { drawing.setHeaderValue("$PROJECTNAME", 1, text); },
     {},
     {"HEADER $PROJECTNAME"}},
    {"Layer", [](Database& drawing, const std::string& text) { drawing.addLayer(text, 1); }, {"LAYER"}, {"LAYER"}},
    {"Record",
     [](Database& drawing, const std::string& text) { drawing.addRecord("APPID", RecordFactory::applicationId(text)); },
     {"APPID"},
     {"APPID"}},
    {"Block",
     [](Database& drawing, const std::string& text) { drawing.createBlock(text, {0, 0, 0}); },
     {"BLOCK", "BLOCK_RECORD", "ENDBLK"},
     {"BLOCK_RECORD", "BLOCK"}},
    {"ReplacedPairs",
     [](Database& drawing, const std::string& text) {
         // The new LINE turns into a TEXT before the drawing is written, so the comparison with
         // the original should find a TEXT added and no LINE.
         const ObjectId line = drawing.appendEntity(drawing.modelSpace(), EntityFactory::line({}, {0, 0, 0}, {9, 9, 0}));
         drawing.replacePairs(line, EntityFactory::text({}, text, {5, 5, 0}, 3.5, "Standard"));
     },
     {"TEXT"},
     {"TEXT"}},
};

// "added TYPE HANDLE" lines give their types, sorted; any other line is
// kept whole, so that it shows in the comparison.
std::vector<std::string> addedTypes(const std::string& comparison)
{
    std::vector<std::string> types;
    for (const std::string& line : linesOf(comparison)) {
        // A line such as "added TEXT 2F" gives "TEXT". The words are split at blanks, and the
        // handle is left unread because the expected lists don't name handles.
        std::istringstream words(line);
        std::string verb;
        std::string type;
        words >> verb >> type;
        types.push_back(verb == "added" ? type : line);
    }
    // Sorting frees the rows from the order in which the objects got their handles.
    std::sort(types.begin(), types.end());
    return types;
}

class DrawkitLineBreakValue : public ::testing::TestWithParam<LineBreakCase> {};

} // namespace

TEST_P(DrawkitLineBreakValue, StaysOneValueAndAddsNothingElse)
{
    const std::string original = fixturePath("title_blocks_r2018.dxf");
    DrawingError error;
    const auto drawing = Database::readFile(original, &error);
    ASSERT_TRUE(drawing) << error.message;
    // The change is made in memory to the drawing just read, so whatever the comparison below
    // reports comes from this one call.
    GetParam().add(*drawing, kServerText);

    kelto::testing::TempDir folder;
    const std::string path = folder.file("written.dwg");
    ASSERT_TRUE(drawing->writeFile(path, &error)) << error.message;
    // Compared against the untouched fixture, which shows objects too many as well as objects too
    // few.
    EXPECT_EQ(addedTypes(ezdxfCheck({"compare", original, path})), GetParam().added);
    // Each break counts as one blank, and "\r\n" is one break: "A-100", a blank, the two blanks
    // before the 0, "0", a blank and "LINE".
    EXPECT_EQ(linesOf(ezdxfCheck({"holding", path, kOneLine})), GetParam().holders);
    const auto reread = Database::readFile(path, &error);
    ASSERT_TRUE(reread) << error.message;
    // Reading the file back and writing it again must give the same bytes, so the kit itself also
    // takes the text as one value and loses nothing on the way.
    EXPECT_TRUE(reread->writeText() == readBytes(path));
}

INSTANTIATE_TEST_SUITE_P(Creators, DrawkitLineBreakValue, ::testing::ValuesIn(kLineBreakCases), CaseName());
