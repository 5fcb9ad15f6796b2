/*
 * Checks how the drawing reader treats text that is damaged or merely unusual. Damage must be
 * refused with a message that names the cause and the file and, where one applies, the line;
 * unusual but readable input must be written back byte for byte. The cases are small functions
 * that edit the text of a good fixture by line number, using the helpers at the top. The refusal
 * cases go through a temporary file because the message must name its path, while the kept inputs
 * and the cuts go straight to readText.
 */
#include "DrawkitFixtures.h"

#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/db/DbObject.h"
#include "testing/TableRow.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <functional>

using kelto::drawkit::Database;
using kelto::drawkit::DrawingError;
using namespace kelto::drawkit::test;

namespace {

using kelto::testing::CaseName;
using kelto::testing::operator<<;

// The 1-based line number of the first line equal to `text` at or after line `from`.
long lineOf(const std::string& content, const std::string& text, long from = 1)
{
    long line = 1;
    std::size_t start = 0;
    while (start < content.size()) {
        const std::size_t end = content.find('\n', start);
        // The whole line has to match, padding included. On a last line without a line end, end is
        // npos and the length runs past the text, which compare cuts to what is there.
        if (line >= from && content.compare(start, end - start, text) == 0)
            return line;
        start = end == std::string::npos ? content.size() : end + 1;
        ++line;
    }
    // Lines count from 1, so 0 means not found. Given as the start of another search, it makes
    // that search begin at the top.
    return 0;
}

// Offset of the start of a 1-based line.
std::size_t offsetOf(const std::string& content, long line)
{
    std::size_t offset = 0;
    for (long i = 1; i < line; ++i)
        offset = content.find('\n', offset) + 1;
    return offset;
}

std::string replaceLine(const std::string& content, long line, const std::string& text)
{
    const std::size_t start = offsetOf(content, line);
    // The old line end is kept, so later line numbers do not move. The line must have one, because
    // substr throws when it starts at npos.
    const std::size_t end = content.find('\n', start);
    return content.substr(0, start) + text + content.substr(end);
}

struct BadInput {
    const char* name;
    // Makes the damaged file from the good one; says on which line reading must stop.
    std::function<std::string(const std::string& good, long* line)> damage;
    const char* message;
};

// The handle of the first model-space entity of a type (the line after "  5").
std::string handleOfFirst(const std::string& good, const std::string& type)
{
    const std::size_t start = offsetOf(good, lineOf(good, type, lineOf(good, "ENTITIES")) + 2);
    return good.substr(start, good.find('\n', start) - start);
}

const BadInput kBadInputs[] = {
    {"TruncatedInTheEntities",
     [](const std::string& good, long* line) {
         const long cut = lineOf(good, "CIRCLE", lineOf(good, "ENTITIES")) + 2;
         *line = cut;
         // Keeps the text up to and including line cut, the circle's handle. The last pair is
         // whole, but the entity and its section are left open.
         return good.substr(0, offsetOf(good, cut + 1));
     },
     "truncated"},
    {"TruncatedAfterACodeLine",
     [](const std::string& good, long* line) {
         *line = 7;
         return good.substr(0, offsetOf(good, 8));
     },
     "before its value"},
    {"WrongGroupCode",
     [](const std::string& good, long* line) {
         *line = lineOf(good, "CIRCLE", lineOf(good, "ENTITIES")) + 1;
         return replaceLine(good, *line, "  X5");
     },
     "expected a group code, found \"  X5\""},
    {"GroupCodeThatDoesNotExist",
     [](const std::string& good, long* line) {
         *line = lineOf(good, "CIRCLE", lineOf(good, "ENTITIES")) + 1;
         return replaceLine(good, *line, "5000");
     },
     "group code 5000 does not exist"},
    {"HandleUsedTwice",
     [](const std::string& good, long* line) {
         const std::string reused = handleOfFirst(good, "LINE");
         *line = lineOf(good, "CIRCLE", lineOf(good, "ENTITIES")) + 2;
         // The second user of a handle is the one reported, so the fixture must have this LINE
         // before the CIRCLE.
         return replaceLine(good, *line, reused);
     },
     "is already used by the LINE"},
    {"SectionNotClosed",
     [](const std::string& good, long* line) {
         const long endsec = lineOf(good, "ENDSEC", lineOf(good, "ENTITIES"));
         *line = endsec + 1;
         // The pair stays well formed, so the filler passes for one more entity. The open section
         // shows only at the next object, whose code line is the one after, endsec + 1.
         return replaceLine(good, endsec, "ACME_FILLER");
     },
     "ENTITIES section of line"},
    {"VersionOlderThanAutoCad2000",
     [](const std::string& good, long* line) {
         *line = 0;
         return replaceLine(good, lineOf(good, "AC1032"), "AC1009");
     },
     "older than AutoCAD 2000"},
    {"EmptyFile", [](const std::string&, long* line) { *line = 0; return std::string(); }, "the file is empty"},
    {"BinaryDxf",
     [](const std::string&, long* line) {
         *line = 0;
         // The 21 bytes are the marker text of 18 characters, CR, LF and 0x1A. The length is given
         // explicitly, and the zero bytes behind them continue the file as binary content.
         return std::string("AutoCAD Binary DXF\r\n\x1a", 21) + std::string(64, '\0');
     },
     "binary DXF"},
};

class DrawkitBadInput : public ::testing::TestWithParam<BadInput> {};

} // namespace

TEST_P(DrawkitBadInput, IsRefusedWithTheLineWhereReadingStopped)
{
    const std::string good = readBytes(fixturePath("title_blocks_r2018.dxf"));
    long expectedLine = -1;
    const std::string damaged = GetParam().damage(good, &expectedLine);
    kelto::testing::TempDir folder;
    const std::string path = folder.write("damaged.dwg", damaged);

    DrawingError error;
    EXPECT_FALSE(Database::readFile(path, &error));
    EXPECT_NE(error.message.find(GetParam().message), std::string::npos) << error.message;
    EXPECT_NE(error.message.find(path), std::string::npos) << error.message;
    // Cases about the file as a whole set the line to 0, so only the message and the path are
    // checked for them.
    if (expectedLine > 0) {
        EXPECT_EQ(error.line, expectedLine) << error.message;
        EXPECT_NE(error.message.find("line " + std::to_string(expectedLine) + ":"), std::string::npos)
            << error.message;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DrawkitBadInput, ::testing::ValuesIn(kBadInputs), CaseName());

TEST(DrawkitBadInputFiles, MissingFileSaysSo)
{
    kelto::testing::TempDir folder;
    DrawingError error;
    EXPECT_FALSE(Database::readFile(folder.file("absent.dwg"), &error));
    EXPECT_NE(error.message.find("cannot open the drawing"), std::string::npos) << error.message;
}

namespace {

// Objects this library has no name for, odd line layouts and bytes after the
// end marker are kept exactly as they are.
struct KeptInput {
    const char* name;
    std::function<std::string(const std::string& good)> change;
};

// The unknown entity must stay first, because a later test takes it by index 0.
const KeptInput kKeptInputs[] = {
    {"UnknownEntityType",
     [](const std::string& good) {
         // One line before ENDSEC is its code line, so the new entity goes in as a whole and
         // becomes the last of the section. Its handle FFF0 must be free in the fixture, since a
         // handle used twice is refused.
         const std::size_t at = offsetOf(good, lineOf(good, "ENDSEC", lineOf(good, "ENTITIES")) - 1);
         return good.substr(0, at) +
                "  0\nACME_WIDGET\n  5\nFFF0\n330\n1F\n100\nAcDbEntity\n  8\n0\n100\nAcmeWidget\n 10\n1.5\n" +
                good.substr(at);
     }},
    {"WindowsLineEnds",
     [](const std::string& good) {
         std::string crlf;
         for (char c : good)
             crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
         return crlf;
     }},
    {"MixedLineEnds",
     [](const std::string& good) {
         const std::size_t at = offsetOf(good, 9) - 1;
         return good.substr(0, at) + "\r" + good.substr(at);
     }},
    {"UnpaddedAndPaddedCodeLines",
     [](const std::string& good) { return replaceLine(replaceLine(good, 1, "0"), 3, "2 "); }},
    {"BytesAfterTheEndMarker", [](const std::string& good) { return good + "trailing notes\n"; }},
    {"NoFinalLineEnd", [](const std::string& good) { return good.substr(0, good.size() - 1); }},
};

class DrawkitKeptInput : public ::testing::TestWithParam<KeptInput> {};

} // namespace

TEST_P(DrawkitKeptInput, IsReadAndWrittenBackUnchanged)
{
    const std::string input = GetParam().change(readBytes(fixturePath("title_blocks_r2018.dxf")));
    DrawingError error;
    const auto database = Database::readText(input, &error);
    ASSERT_TRUE(database) << error.message;
    EXPECT_TRUE(database->writeText() == input);
}

INSTANTIATE_TEST_SUITE_P(Cases, DrawkitKeptInput, ::testing::ValuesIn(kKeptInputs), CaseName());

TEST(DrawkitKeptInputObjects, UnknownEntityIsIteratedWithItsOwnType)
{
    const std::string good = readBytes(fixturePath("title_blocks_r2018.dxf"));
    const std::string input = kKeptInputs[0].change(good);
    const auto database = Database::readText(input, nullptr);
    ASSERT_TRUE(database);
    const auto entities = database->entities(database->modelSpace());
    ASSERT_FALSE(entities.empty());
    // The entity was put in just before ENDSEC, so it comes last in the order of iteration.
    const auto* widget = database->object(entities.back());
    EXPECT_EQ(widget->type(), "ACME_WIDGET");
    // The pair stands behind the AcmeWidget marker. If it were not found, value_or would give 0
    // and the comparison would fail instead of reading an empty optional.
    EXPECT_EQ(widget->real(10, "AcmeWidget").value_or(0), 1.5);
}

// A file cut anywhere is either read (cut after the end marker) or refused
// with a line; it never brings the reader down.
TEST(DrawkitBadInputFiles, EveryCutIsReadOrRefusedCleanly)
{
    const std::string good = readBytes(fixturePath("title_blocks_r2000_gbk.dxf"));
    // Starts with the empty text and goes on in steps of 487 bytes without regard to line ends, so
    // a cut may fall inside a code, a value or a character. Each cut is expected to be refused, so
    // no step may land behind the end marker: a text that lacks only its final line end does read.
    for (std::size_t cut = 0; cut < good.size(); cut += 487) {
        DrawingError error;
        const auto database = Database::readText(good.substr(0, cut), &error);
        EXPECT_FALSE(database) << cut;
        EXPECT_FALSE(error.message.empty()) << cut;
    }
}
