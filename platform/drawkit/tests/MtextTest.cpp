/*
 * Checks how MTEXT strings are parsed and how the result is broken into lines. Parsing gives
 * paragraphs of characters, where each character holds an index into the content's list of
 * formats, and the layout turns that content into lines made of pieces of text. The tests flatten
 * either result to UTF-8 strings or look at single formats and baselines. Two tests use very large
 * input to show that time and stack use stay bounded.
 */
#include "platform/drawkit/text/MtextContent.h"
#include "platform/drawkit/text/MtextLayout.h"
#include "testing/TableRow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kelto::drawkit;
using kelto::testing::CaseName;
using kelto::testing::operator<<;

namespace {

// The paragraphs' characters, joined by "|".
std::string shown(const MtextContent& content)
{
    std::u32string all;
    for (const MtextContent::Paragraph& paragraph : content.paragraphs()) {
        // Comparing addresses as well as the text so far keeps an empty first paragraph visible:
        // "\Pa" gives "|a", although nothing has been collected when the second paragraph begins.
        if (!all.empty() || &paragraph != &content.paragraphs().front())
            all.push_back(U'|');
        for (const MtextContent::Character& character : paragraph)
            all.push_back(character.code);
    }
    return TextMetrics::utf8Of(all);
}

struct ContentCase {
    const char* name;
    const char* text;
    const char* shown;
};

// An argument ends at its semicolon, and without one it takes the rest of the text, so "a\fArial"
// shows only "a". An unknown code loses just its backslash. Both the "/" and the "^" of a stack
// are shown as "/".
const ContentCase kContentCases[] = {
    {"Paragraphs", "1. 未注圆角R2\\P2. 去毛刺", "1. 未注圆角R2|2. 去毛刺"},
    {"FormatCodesTakeNoRoom", "{\\fSimSun|b0|i0|c134|p2;\\H2.5x;\\W0.8;\\Q15;\\C1;\\T1.1;\\A1;A}B", "AB"},
    {"EscapedBracesAndBackslash", "\\{a\\}\\\\b", "{a}\\b"},
    {"NonBreakingSpace", "a\\~b", "a\u00A0b"},
    {"StackedFractionInline", "\\S1/2;\\S+0.1^-0.2;", "1/2+0.1/-0.2"},
    {"RulesSwitch", "\\La\\lb\\Oc\\od\\Ke\\kf", "abcdef"},
    {"PercentCodes", "45%%d %%p0.1 %%c20", "45\u00B0 \u00B10.1 \u230020"},
    {"UnclosedArgumentRunsToTheEnd", "a\\fArial", "a"},
    {"UnknownCodeShowsItsLetter", "\\Za", "Za"},
    {"UnbalancedBracesAreHarmless", "}}a{{b", "ab"},
    {"TrailingBackslash", "a\\", "a\\"},
};

class MtextContents : public ::testing::TestWithParam<ContentCase> {};

TEST_P(MtextContents, ShowTheirCharacters)
{
    EXPECT_EQ(shown(MtextContent::parse(GetParam().text)), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, MtextContents, ::testing::ValuesIn(kContentCases), CaseName());

TEST(MtextContent, FormatsFollowTheCodesAndTheBraces)
{
    // "\H2x;" scales the height while "\H3;" sets it, so they land in different fields. The
    // closing brace brings back the format from before the opening one: B has scale 1, no
    // underline and the colour index -1 again.
    const MtextContent content = MtextContent::parse("{\\H2x;\\C1;\\LA}B\\H3;C");
    const auto& characters = content.paragraphs().front();
    ASSERT_EQ(characters.size(), 3u);
    const MtextFormat& a = content.formats()[characters[0].format];
    const MtextFormat& b = content.formats()[characters[1].format];
    const MtextFormat& c = content.formats()[characters[2].format];
    EXPECT_EQ(a.heightScale, 2.0);
    EXPECT_EQ(a.colorIndex, 1);
    EXPECT_TRUE(a.underline);
    EXPECT_EQ(b.heightScale, 1.0);
    EXPECT_EQ(b.colorIndex, -1);
    EXPECT_FALSE(b.underline);
    EXPECT_EQ(c.height, 3.0);
}

TEST(MtextContent, DeepBracesReadInBoundedTime)
{
    // With 200,000 open braces, a parser that used a stack frame per level or did work in
    // proportion to the depth at each brace would crash or take far too long.
    const std::string deep = std::string(200000, '{') + "\\H2x;a" + std::string(200000, '}') + "b";
    const MtextContent content = MtextContent::parse(deep);
    ASSERT_EQ(content.paragraphs().front().size(), 2u);
    // "b" stands after the last closing brace, so the scale of 2 set at the innermost level must
    // be gone.
    EXPECT_EQ(content.formats()[content.paragraphs().front()[1].format].heightScale, 1.0);
}

// Without metrics each character is 0.7 of the height wide: 0.7 at height 1.
struct WrapCase {
    const char* name;
    const char* text;
    // Zero means no limit, so lines then end only where paragraphs do.
    double width;
    std::vector<std::string> lines;
};

// At width 4, "aa bb" takes 5 x 0.7 = 3.5 and fits, while "aaa bbb" takes 4.9 and is broken. At
// width 2.2, three characters take 2.1 and a fourth would make 2.8. The blank at which a line is
// broken is not part of either line.
const WrapCase kWrapCases[] = {
    {"NoWidthWrapsOnlyAtParagraphs", "aaa bbb\\Pccc", 0.0, {"aaa bbb", "ccc"}},
    {"WrapsAfterABlank", "aaa bbb ccc", 4.0, {"aaa", "bbb", "ccc"}},
    {"TwoWordsFit", "aa bb cc", 4.0, {"aa bb", "cc"}},
    {"ALongWordBreaksWhereItOverflows", "abcdefgh", 2.2, {"abc", "def", "gh"}},
    {"ChineseBreaksBesideAnyCharacter", "未注圆角去毛刺", 2.2, {"未注圆", "角去毛", "刺"}},
    {"NonBreakingSpaceHolds", "aa\\~bb cc", 4.0, {"aa\u00A0bb", "cc"}},
};

class MtextWrapping : public ::testing::TestWithParam<WrapCase> {};

TEST_P(MtextWrapping, LinesAsExpected)
{
    MtextLayout layout(nullptr, {}, 1.0);
    const MtextLayout::Result result = layout.lay(MtextContent::parse(GetParam().text), GetParam().width);
    std::vector<std::string> lines;
    for (const MtextLayout::Line& line : result.lines) {
        std::u32string text;
        // A line may come in several pieces, so they are joined before the comparison.
        for (const MtextLayout::Piece& piece : line.pieces)
            text += piece.text;
        lines.push_back(TextMetrics::utf8Of(text));
    }
    EXPECT_EQ(lines, GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Cases, MtextWrapping, ::testing::ValuesIn(kWrapCases), CaseName());

TEST(MtextLayout, BaselinesAreFiveThirdsOfTheHeightApartTimesTheSpacing)
{
    MtextLayout layout(nullptr, {}, 3.0);
    // The height is 3 and the spacing factor 1.5, so baselines lie 3 x 5/3 x 1.5 = 7.5 apart. They
    // run downwards from the top: -3, then -10.5. The whole height is one text height plus two
    // steps, 3 + 15 = 18.
    const MtextLayout::Result result = layout.lay(MtextContent::parse("a\\Pb\\Pc"), 0.0, 1.5);
    ASSERT_EQ(result.lines.size(), 3u);
    EXPECT_DOUBLE_EQ(result.lines[0].baseline, -3.0);
    EXPECT_DOUBLE_EQ(result.lines[1].baseline, -3.0 - 3.0 * 5.0 / 3.0 * 1.5);
    EXPECT_DOUBLE_EQ(result.height, 3.0 + 2 * 3.0 * 5.0 / 3.0 * 1.5);
}

TEST(MtextLayout, AWordOfAMillionCharactersWrapsInBoundedTime)
{
    MtextLayout layout(nullptr, {}, 1.0);
    // 70.35 / 0.7 is 100.5, so 100 characters fit on a line and a million make 10,000 lines. The
    // spare half character keeps rounding in the summed widths from moving a break.
    const MtextLayout::Result result = layout.lay(MtextContent::parse(std::string(1000000, 'a')), 70.35);
    EXPECT_EQ(result.lines.size(), 10000u);
}

} // namespace
