#include "DrawkitFixtures.h"

#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/text/FontResolver.h"
#include "platform/drawkit/text/TextMetrics.h"
#include "testing/TableRow.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace kelto::drawkit;
using namespace kelto::drawkit::test;
using kelto::testing::CaseName;
using kelto::testing::operator<<;

namespace {

constexpr const char* kFonts = "/usr/share/fonts/truetype";
constexpr const char* kFallback = "wqy-zenhei.ttc";
constexpr const char* kSans = "DejaVuSans.ttf";
constexpr const char* kSerif = "DejaVuSerif.ttf";

using Request = std::pair<std::string, FontFileHint>;

// A host search that answers from a table and writes down what it is asked.
struct RecordingHost {
    std::map<std::string, std::string> answers;
    // Kept in the order of asking, repeats included, so a test can check both the sequence and
    // that nothing is asked twice.
    std::vector<Request> requests;

    FontResolver::FileFinder finder()
    {
        // Captures this, so the host must stay alive and in place for as long as the resolver may
        // search.
        return [this](const std::string& name, FontFileHint hint) {
            requests.emplace_back(name, hint);
            const auto answer = answers.find(name);
            // An empty string tells the resolver that the host doesn't have the file.
            return answer == answers.end() ? std::string() : answer->second;
        };
    }
};

struct ResolveCase {
    const char* name;
    // Prepares the resolver before the lookup; the folder is a temporary one for files that the
    // case writes.
    std::function<void(FontResolver&, const std::string& folder)> setUp;
    const char* font;
    bool bigFont;
    const char* expectedFile;  // empty: nothing
};

const ResolveCase kResolveCases[] = {
    {"WithoutHostATrueTypeNameIsFoundInTheFolders", [](FontResolver&, const std::string&) {}, "dejavusans", false,
     kSans},
    {"WithoutHostAnShxNameFallsBack", [](FontResolver&, const std::string&) {}, "txt.shx", false, kFallback},
    {"AnShxNameEndsOnTheSubstitutesStandIn",
     [](FontResolver& fonts, const std::string&) {
         // Two steps: txt.shx gives way to the substitute simsun.ttc, and the font map then turns
         // that name into DejaVuSerif.ttf.
         fonts.setSubstitute("simsun.ttc");
         fonts.addFontMapEntries({{"simsun.ttc", kSerif}});
     },
     "txt.shx", false, kSerif},
    {"TheFontMapRenamesBeforeTheSearch",
     [](FontResolver& fonts, const std::string&) { fonts.addFontMapEntries({{"romans", kSans}}); }, "ROMANS.SHX",
     false, kSans},
    {"AFontMapFileBesideTheNamesIsRead",
     [](FontResolver& fonts, const std::string& folder) {
         // The temporary stream closes at the end of this statement, so the file is complete
         // before the resolver can read it. Of its three lines only the middle one has a name on
         // both sides of the semicolon.
         std::ofstream(folder + "/kelto.fmp") << "; comment line\r\nromans.shx;DejaVuSerif.ttf\r\nbroken line\r\n";
         fonts.setFontMapFile(folder + "/kelto.fmp");
     },
     "romans.shx", false, kSerif},
    {"AMissingBigFontIsNone", [](FontResolver&, const std::string&) {}, "gbcbig.shx", true, ""},
    {"TheHostsShxAnswerCannotBeDrawnSoTheSubstituteIs",
     [](FontResolver& fonts, const std::string& folder) {
         // The file has to exist, so that the case turns on its being a shape font and not on a
         // missing path.
         std::ofstream(folder + "/txt.shx") << "AutoCAD-86 shapes 1.0";
         fonts.setFileFinder([folder](const std::string& name, FontFileHint) {
             return name == "txt.shx" ? folder + "/txt.shx" : std::string();
         });
         fonts.setSubstitute(kSans);
     },
     "txt.shx", false, kSans},
    {"AHostAnswerOfAMissingFileIsPassedBy",
     [](FontResolver& fonts, const std::string& folder) {
         // Answers any name with a path where no file was made. The search has to go on to the
         // font folders, where the serif font is found.
         fonts.setFileFinder([folder](const std::string&, FontFileHint) { return folder + "/gone.ttf"; });
     },
     kSerif, false, kSerif},
};

class FontResolution : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(FontResolution, NamesEndOnTheExpectedFile)
{
    const ResolveCase& row = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A new resolver per case keeps maps, substitutes and host searches from carrying over.
    FontResolver fonts({kFonts}, kFallback);
    row.setUp(fonts, folder.path().toStdString());
    const std::string path = fonts.resolve(row.font, row.bigFont);
    if (*row.expectedFile == '\0')
        EXPECT_EQ(path, "");
    else
        EXPECT_EQ(path, fonts.folderPath(row.expectedFile));
}

INSTANTIATE_TEST_SUITE_P(Cases, FontResolution, ::testing::ValuesIn(kResolveCases), CaseName());

// Shares its suite name with the parameterized tests, which GoogleTest lists apart under the
// prefix "Cases/".
TEST(FontResolution, TheHostIsAskedMapFontSubstituteBigFontAndItsAnswerIsUsed)
{
    DrawingError error;
    const auto drawing = Database::readFile(fixturePath("title_blocks_r2018.dxf"), &error);
    ASSERT_TRUE(drawing) << error.message;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string map = folder.path().toStdString() + "/acad.fmp";
    // The map names neither of the style's fonts nor the substitute, so it is read without
    // changing the names asked for later.
    std::ofstream(map) << "hztxt.shx;DejaVuSans.ttf\n";

    TextMetrics fonts({kFonts}, kFallback);
    RecordingHost host;
    // Only the map and the substitute have answers. txt.shx and gbcbig.shx come back empty, which
    // is what leads the search on to simsun.ttc.
    host.answers = {{"acad.fmp", map}, {"simsun.ttc", fonts.fontPath(kSerif)}};
    fonts.resolver().setFileFinder(host.finder());
    fonts.resolver().setFontMapFile("acad.fmp");
    fonts.resolver().setSubstitute("simsun.ttc");

    // Style "HZ": txt.shx with the big font gbcbig.shx. The font map comes
    // first, then the style's font, its substitute, then the big font.
    const double width = fonts.textWidth(*drawing, "HZ", "AXLE", 3.5, 1.0);
    const std::vector<Request> expected = {{"acad.fmp", FontFileHint::FontMap},
                                           {"txt.shx", FontFileHint::Font},
                                           {"simsun.ttc", FontFileHint::TrueType},
                                           {"gbcbig.shx", FontFileHint::CompiledShape}};
    EXPECT_EQ(host.requests, expected);
    // The host gave the serif file for simsun.ttc, so measuring with that font directly must give
    // exactly the same width. The next check rules out that the fallback was used instead.
    EXPECT_EQ(width, fonts.textWidth("AXLE", kSerif, 3.5, 1.0));
    EXPECT_NE(width, fonts.textWidth("AXLE", kFallback, 3.5, 1.0));

    // Each name is asked once; a TrueType name is asked as one.
    const std::size_t asked = host.requests.size();
    fonts.textWidth(*drawing, "HZ", "B", 3.5, 1.0);
    fonts.textWidth(*drawing, "BomFont", "B", 3.5, 1.0);
    // Measuring with "HZ" again adds no request. The one new request is for simsun.ttf of style
    // "BomFont", a different name from simsun.ttc.
    EXPECT_EQ(host.requests.size(), asked + 1);
    EXPECT_EQ(host.requests.back(), Request("simsun.ttf", FontFileHint::TrueType));
}

TEST(FontResolution, CharactersTheFontLacksComeFromTheBigFontThenTheFallback)
{
    TextMetrics fonts({kFonts}, kFallback);
    // Stands the serif font in for the big font and finds nothing else, so the two fonts of the
    // style stay distinguishable by their widths.
    fonts.resolver().setFileFinder([&](const std::string& name, FontFileHint) {
        return name == "gbcbig.shx" ? fonts.fontPath(kSerif) : std::string();
    });
    const TextMetrics::FontSet style{kSans, "gbcbig.shx"};
    // "轴" is in neither DejaVu font; "é" is in both, so the style's font measures it.
    EXPECT_EQ(fonts.advance(U'\u00E9', style, 3.5), fonts.textWidth("\u00E9", kSans, 3.5, 1.0));
    // The fallback draws "轴" in the big font's place, as high as the text:
    // its ideographs are one em wide, and the em is the text height.
    EXPECT_DOUBLE_EQ(fonts.advance(U'\u8F74', style, 3.5), 3.5);
    // As a main font the fallback is scaled differently and gives a wider glyph, so the same file
    // must be measured according to the place it fills.
    EXPECT_LT(fonts.advance(U'\u8F74', style, 3.5), fonts.textWidth("\u8F74", kFallback, 3.5, 1.0));
}

struct FontMapCase {
    const char* name;
    const char* text;
    std::map<std::string, std::string> entries;
};

// Blanks and the carriage return around a name are cut off, so "  txt.shx ; wqy-zenhei.ttc \r\n"
// yields the bare names. A line needs text on both sides of the semicolon: ";arial.ttf" and
// "romans.shx;" add no entry, and neither stops the reading.
const FontMapCase kFontMapCases[] = {
    {"Lines", "romans.shx;arial.ttf\nsimplex;simsun.ttc\n", {{"romans.shx", "arial.ttf"}, {"simplex", "simsun.ttc"}}},
    {"BlanksAndWindowsLineEnds", "  txt.shx ; wqy-zenhei.ttc \r\n", {{"txt.shx", "wqy-zenhei.ttc"}}},
    {"LinesWithoutBothNamesAreSkipped", "no separator\n;arial.ttf\nromans.shx;\n\n", {}},
    {"Empty", "", {}},
};

class FontMapFiles : public ::testing::TestWithParam<FontMapCase> {};

TEST_P(FontMapFiles, ReadAsExpected)
{
    // The parser takes the text itself, so these cases need neither a file nor a resolver.
    EXPECT_EQ(FontResolver::parseFontMap(GetParam().text), GetParam().entries);
}

INSTANTIATE_TEST_SUITE_P(Cases, FontMapFiles, ::testing::ValuesIn(kFontMapCases), CaseName());

} // namespace
