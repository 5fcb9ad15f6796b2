/*
 * Measures text widths with a real installed font and checks how they relate, not what their
 * absolute values are. Each test builds its own TextMetrics from the same font folder and fallback
 * font. Font lookup comes first, then a table of width ratios, then repeatability and rough size,
 * and last the path from a drawing's text style to the font that measures it. The font has to be
 * present in the configured folder for the tests to pass.
 */
#include "DrawkitFixtures.h"

#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/text/TextMetrics.h"
#include "testing/TableRow.h"

#include <gtest/gtest.h>

using namespace kelto::drawkit;
using namespace kelto::drawkit::test;
using kelto::testing::CaseName;
using kelto::testing::operator<<;

namespace {
constexpr const char* kFonts = "/usr/share/fonts/truetype/wqy";
constexpr const char* kFallback = "wqy-zenhei.ttc";

TextMetrics metrics()
{
    return TextMetrics({kFonts}, kFallback);
}
} // namespace

// The lookup ignores case and accepts a name without its extension. A font that is not in the
// folders gives an empty path, not the fallback's path.
TEST(DrawkitTextMetrics, FindsFontsInTheConfiguredFoldersWithoutRegardToCase)
{
    TextMetrics fonts = metrics();
    EXPECT_NE(fonts.fontPath("WQY-ZenHei.TTC").find("wqy-zenhei.ttc"), std::string::npos);
    EXPECT_NE(fonts.fontPath("wqy-zenhei").find("wqy-zenhei.ttc"), std::string::npos);
    EXPECT_EQ(fonts.fontPath("simsun.ttf"), "");
}

// Pairs of texts and sizes whose widths must relate as stated.
struct WidthCase {
    const char* name;
    const char* text;
    const char* font;
    double height;
    double factor;
    const char* otherText;
    const char* otherFont;
    double otherHeight;
    double otherFactor;
    double ratio;  // width / other width
};

// Rows with ratio 1.0 state that two spellings measure the same: %%d counts as the degree sign,
// %%u only switches underlining and adds no width, and \U+8F74 counts as the one character 轴. The
// "中中" row also shows that nothing is added between characters, since two are exactly twice as
// wide as one.
const WidthCase kWidthCases[] = {
    {"TwiceTheHeightIsTwiceAsWide", "图号 A-100", kFallback, 7.0, 1.0, "图号 A-100", kFallback, 3.5, 1.0, 2.0},
    {"WidthFactorScalesTheWidth", "轴承座", kFallback, 3.5, 0.63, "轴承座", kFallback, 3.5, 1.0, 0.63},
    {"ChineseCharactersAreEqualWidth", "中中", kFallback, 3.5, 1.0, "中", kFallback, 3.5, 1.0, 2.0},
    {"MissingFontUsesTheFallback", "Shaft 轴", "txt.shx", 2.5, 1.0, "Shaft 轴", kFallback, 2.5, 1.0, 1.0},
    {"DegreeCodeIsTheDegreeSign", "45%%d", kFallback, 2.5, 1.0, "45\u00B0", kFallback, 2.5, 1.0, 1.0},
    {"UnderlineSwitchTakesNoRoom", "%%uA%%u", kFallback, 2.5, 1.0, "A", kFallback, 2.5, 1.0, 1.0},
    {"EscapedCharacterIsTheCharacter", "\\U+8F74", kFallback, 2.5, 1.0, "轴", kFallback, 2.5, 1.0, 1.0},
};

class DrawkitTextWidth : public ::testing::TestWithParam<WidthCase> {};

TEST_P(DrawkitTextWidth, RelatesAsExpected)
{
    TextMetrics fonts = metrics();
    const WidthCase& c = GetParam();
    const double width = fonts.textWidth(c.text, c.font, c.height, c.factor);
    const double other = fonts.textWidth(c.otherText, c.otherFont, c.otherHeight, c.otherFactor);
    // The ratio below divides by this width. Two texts that both measured zero must not count as
    // related either.
    ASSERT_GT(other, 0.0);
    // The tolerance leaves room for floating-point rounding only; a ratio such as 0.63 need not
    // come out exact.
    EXPECT_NEAR(width / other, c.ratio, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Cases, DrawkitTextWidth, ::testing::ValuesIn(kWidthCases), CaseName());

// Two separate objects must agree to the last bit, hence EXPECT_EQ on doubles. The size check is
// loose: at height 3.5 a full-width character has to measure between 3.5 and 7.0.
TEST(DrawkitTextMetrics, WidthIsDeterministicAndPlausible)
{
    TextMetrics first = metrics();
    TextMetrics second = metrics();
    const double width = first.textWidth("KP-100-001 轴承座", kFallback, 3.5, 0.63);
    EXPECT_EQ(width, second.textWidth("KP-100-001 轴承座", kFallback, 3.5, 0.63));
    // A full-width character is about as wide as a capital is high / its share of the em.
    const double one = first.textWidth("轴", kFallback, 3.5, 1.0);
    EXPECT_GT(one, 3.5);
    EXPECT_LT(one, 3.5 * 2.0);
    EXPECT_EQ(first.textWidth("", kFallback, 3.5, 1.0), 0.0);
}

// The overload that takes a drawing finds the font through the style's name. A style whose font is
// missing and a style that does not exist both end at the fallback, so the widths must equal a
// direct measurement with it.
TEST(DrawkitTextMetrics, StyleOfTheDrawingNamesTheFont)
{
    DrawingError error;
    const auto drawing = Database::readFile(fixturePath("title_blocks_r2018.dxf"), &error);
    ASSERT_TRUE(drawing) << error.message;
    TextMetrics fonts = metrics();
    // "BomFont" names simsun.ttf, which is not installed: the fallback measures it.
    EXPECT_EQ(fonts.textWidth(*drawing, "BomFont", "轴承座", 3.5, 0.63), fonts.textWidth("轴承座", kFallback, 3.5, 0.63));
    EXPECT_EQ(fonts.textWidth(*drawing, "NoSuchStyle", "A", 2.5, 1.0), fonts.textWidth("A", kFallback, 2.5, 1.0));
}
